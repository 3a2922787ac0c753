// The rendered texts of the pixel path: a paint never loses what it rendered, however many
// texts it draws; the caches shrink between paints to what the paints need; and the box the
// painter tests before rendering a caption holds every pixel of the caption.
#include <QPainter>
#include <QTest>

#include "TestMain.h"
#include "mapview/MapFonts.h"
#include "mapview/TextCache.h"

class TextCacheTest : public QObject {
  Q_OBJECT

 private slots:
  // More texts in one paint than the cache keeps between paints: each is rendered once.
  void aPaintKeepsWhatItRendered() {
    TextCache cache(MapFont(), 100);
    cache.StartPaint();
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < 300; ++i) (void)cache.Caption(QStringLiteral("Place %1").arg(i));
    QCOMPARE(cache.Rendered(), 300);
    cache.EndPaint();
  }

  // After a paint that needed few texts the next paint starts with the caches trimmed; while
  // the paints need many, they stay.
  void trimmedBetweenPaintsToWhatPaintsNeed() {
    TextCache cache(MapFont(), 100);
    auto paint = [&](int texts) {
      cache.StartPaint();
      for (int i = 0; i < texts; ++i) (void)cache.Caption(QStringLiteral("Place %1").arg(i));
      cache.EndPaint();
    };
    paint(300);
    paint(300);
    QCOMPARE(cache.Rendered(), 300);  // kept: the last paint needed them all
    paint(10);
    QCOMPARE(cache.Rendered(), 300);
    paint(10);  // starts trimmed: 300 entries, the last paint asked for 10
    QCOMPARE(cache.Rendered(), 310);
    cache.StartPaint();
    (void)cache.Caption(QStringLiteral("Place 200"));  // let go of: rendered anew
    cache.EndPaint();
    QCOMPARE(cache.Rendered(), 311);
  }

  void captionBoundsHoldTheCaption_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("Oakvale");
    QTest::newRow("overhangs") << QStringLiteral("fjord jf ff/");
    QTest::newRow("wide letters") << QStringLiteral("WWWWMMMM@@@@");
    QTest::newRow("ligatures") << QStringLiteral("fi fl ffi ffl office");
    QTest::newRow("accents above and below") << QStringLiteral("ÅÉÎÕÜÝ ÿçþ ¸¨´");
    QString latin1;
    for (char16_t c = 0x20; c <= 0xff; ++c)
      if (MeasuredAlone(c)) latin1 += QChar(c);
    QTest::newRow("every printable Latin-1 character") << latin1;
    QTest::newRow("tab") << QStringLiteral("A\tB\t\tC");
    QTest::newRow("beyond Latin-1") << QStringLiteral("Zürich Ωmega ☃ 北");
    QTest::newRow("one letter") << QStringLiteral("i");
    QTest::newRow("longer than a mask") << QString(500, QLatin1Char('m'));
  }
  void captionBoundsHoldTheCaption() {
    QFETCH(QString, text);
    // The text as Qt draws it on an image wide enough for any of the rows, its top-left
    // corner at (Left, Top).
    constexpr int Left = 40;
    constexpr int Top = 30;
    const QFontMetrics metrics(MapFont());
    QImage ink(6000, 100, QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    {
      QPainter p(&ink);
      p.setFont(MapFont());
      p.setPen(Qt::black);
      p.drawText(QPoint(Left, Top + metrics.ascent()), text);
    }
    QRect inked;
    for (int y = 0; y < ink.height(); ++y)
      for (int x = 0; x < ink.width(); ++x)
        if (qAlpha(ink.pixel(x, y)) >= 128) inked |= QRect(x, y, 1, 1);
    QVERIFY(!inked.isEmpty());

    TextCache cache(MapFont());
    cache.StartPaint();
    const std::vector<MaskRun> mask = cache.Mask(text);
    cache.EndPaint();
    // The mask holds those very pixels (cut at 4096 columns, as every mask is)...
    int pixels = 0;
    for (const MaskRun& r : mask)
      for (int x = r.X0; x < r.X1; ++x) {
        QVERIFY(qAlpha(ink.pixel(Left + x, Top + r.Y)) >= 128);
        ++pixels;
      }
    int want = 0;
    for (int y = inked.top(); y <= inked.bottom(); ++y)
      for (int x = inked.left(); x <= std::min(inked.right(), Left + 4091); ++x)
        want += qAlpha(ink.pixel(x, y)) >= 128;
    QCOMPARE(pixels, want);
    // ... and the caption's box, worked out without rendering, holds them and the shadow.
    const TextMeasures& m = cache.Measures();
    const QRect bounds = m.CaptionBox(text, QPoint(Left, Top));
    const QRect shadowed = inked.adjusted(0, 0, 1, 1) & QRect(0, 0, Left + 4092, ink.height());
    QVERIFY2(bounds.contains(shadowed),
             qPrintable(QStringLiteral("ink %1,%2 %3x%4 outside %5,%6 %7x%8")
                            .arg(shadowed.x())
                            .arg(shadowed.y())
                            .arg(shadowed.width())
                            .arg(shadowed.height())
                            .arg(bounds.x())
                            .arg(bounds.y())
                            .arg(bounds.width())
                            .arg(bounds.height())));
  }

  // A caption's sprite, made straight from the rendered pixels, is the one made from the
  // text's mask, however many texts were rendered through the scratch before it.
  void captionSpriteIsTheMasks_data() { captionBoundsHoldTheCaption_data(); }
  void captionSpriteIsTheMasks() {
    QFETCH(QString, text);
    TextCache cache(MapFont());
    cache.StartPaint();
    for (const QString& before :
         {QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"), QString(500, QLatin1Char('m'))})
      (void)cache.Caption(before);
    const CaptionSprite& sprite = cache.Caption(text);
    std::vector<uint64_t> bits;
    const CaptionSprite want = MakeCaptionSprite(cache.Mask(text), bits);
    cache.EndPaint();
    QCOMPARE(sprite.Left, want.Left);
    QCOMPARE(sprite.Top, want.Top);
    QCOMPARE(sprite.Rows, want.Rows);
    QCOMPARE(sprite.Width, want.Width);
    QCOMPARE(sprite.Words, want.Words);
    QVERIFY(sprite.Rows > 0);
    const size_t size = 2 * static_cast<size_t>(want.Words) * static_cast<size_t>(want.Rows);
    for (size_t k = 0; k < size; ++k)
      if (cache.Bits()[sprite.Offset + k] != bits[want.Offset + k])
        QFAIL(qPrintable(QStringLiteral("word %1").arg(k)));
  }
};

REGISTER_TEST(TextCacheTest);
#include "TextCacheTest.moc"
