// The direct pixel drawing never writes outside its image, wherever the shapes lie (the
// image is a window into a larger buffer whose border must stay untouched), drawing a
// sequence backwards with coverage gives the very picture of drawing it forwards, and its
// one-pixel lines are the very pixels the paint engine draws.
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <functional>
#include <vector>

#include "TestMain.h"
#include "mapview/Icons.h"
#include "mapview/ItemGeometry.h"
#include "mapview/PixelCanvas.h"

namespace {

// A text-like mask wider than one 64-pixel word, with a pixel left of its origin.
const std::vector<MaskRun> Runs = {{0, -5, 30}, {3, 2, 4}, {-2, 0, 1}, {1, 60, 75}, {4, 8, 9}};

// One random drawing operation, replayable.
using Op = std::function<void(PixelCanvas&)>;

std::vector<Op> RandomOps(QRandomGenerator& rng, const IconSet& icons, const CaptionSprite& sprite,
                          const std::vector<uint64_t>& bits, int size, int count) {
  auto coord = [&](bool far) {
    return far ? rng.bounded(-200000, 200000) : rng.bounded(-60, size + 60);
  };
  auto point = [&]() {
    const bool far = rng.bounded(8) == 0;
    return QPoint(coord(far), coord(far));
  };
  std::vector<Op> ops;
  for (int i = 0; i < count; ++i) {
    const QPoint a = point();
    const QRgb ink = qRgb(rng.bounded(256), rng.bounded(256), 1 + i % 250);
    const QRgb back = qRgb(i % 200, 7, 9);
    const int w = rng.bounded(-10, 90);
    const int h = rng.bounded(40);
    const int k = rng.bounded(IconCount);
    const QPoint b = rng.bounded(3) == 0 ? a + QPoint(w / 8, h / 4) : point();
    switch (const int op = rng.bounded(7); op) {
      case 0:
        ops.push_back([=](PixelCanvas& c) { c.FillRect(a.x(), a.y(), a.x() + w, a.y() + h, ink); });
        break;
      case 1:
        ops.push_back(
            [=, &icons](PixelCanvas& c) { c.Blit(icons.Image(k), icons.Runs(k), a.x(), a.y()); });
        break;
      case 2:
      case 3: {
        const DotShape dot = DotAt(op == 2 ? 2 : 1, a);
        ops.push_back([=](PixelCanvas& c) { c.Mark(dot.Back, dot.Front, back, ink); });
        break;
      }
      case 4:
        ops.push_back([=](PixelCanvas& c) { c.FillRuns(Runs, a.x(), a.y(), ink); });
        break;
      case 5:
        ops.push_back([=](PixelCanvas& c) {
          const QLine lines[] = {QLine(a, b), QLine(b, a + QPoint(3, 40)), QLine(a, a)};
          c.ThinLines(lines, ink);
        });
        break;
      default:
        ops.push_back(
            [=, &sprite, &bits](PixelCanvas& c) { c.Caption(sprite, bits.data(), a.x(), a.y()); });
        break;
    }
  }
  return ops;
}

}  // namespace

class CanvasTest : public QObject {
  Q_OBJECT
  IconSet Icons;
  std::vector<uint64_t> SpriteBits;
  CaptionSprite Sprite = MakeCaptionSprite(Runs, SpriteBits);

 private slots:
  void staysInsideItsImage_data() {
    QTest::addColumn<bool>("coverage");
    QTest::newRow("plain") << false;
    QTest::newRow("coverage") << true;
  }
  void staysInsideItsImage() {
    QFETCH(bool, coverage);
    constexpr int Outer = 160;
    constexpr int Border = 20;
    constexpr int Inner = Outer - 2 * Border - 3;  // not a multiple of 64 bits
    std::vector<QRgb> memory(Outer * Outer, 0u);
    QImage window(reinterpret_cast<uchar*>(memory.data() + Border * Outer + Border), Inner, Inner,
                  Outer * 4, QImage::Format_RGB32);
    PixelCanvas canvas(window);
    std::vector<uint64_t> store;
    if (coverage) canvas.StartCoverage(store);
    QRandomGenerator rng(99);
    for (const Op& op : RandomOps(rng, Icons, Sprite, SpriteBits, Inner, 20000)) op(canvas);
    int inside = 0;
    for (int y = 0; y < Outer; ++y)
      for (int x = 0; x < Outer; ++x) {
        const bool border = x < Border || y < Border || x >= Border + Inner || y >= Border + Inner;
        const QRgb c = memory[static_cast<size_t>(y * Outer + x)];
        if (border && c != 0u) QFAIL(qPrintable(QStringLiteral("wrote at %1,%2").arg(x).arg(y)));
        if (!border && c != 0u) ++inside;
      }
    QVERIFY(inside > Inner * Inner / 2);  // and it did draw
  }

  // Backwards with coverage = forwards without, for overlapping operations of every kind.
  void coverageKeepsTheTopmost_data() {
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("count");
    QTest::newRow("sparse") << 1 << 30;
    QTest::newRow("dense") << 2 << 400;
    QTest::newRow("crowded") << 3 << 3000;
  }
  void coverageKeepsTheTopmost() {
    QFETCH(int, seed);
    QFETCH(int, count);
    constexpr int Size = 150;
    QRandomGenerator rng(static_cast<quint32>(seed));
    const std::vector<Op> ops = RandomOps(rng, Icons, Sprite, SpriteBits, Size, count);
    QImage forwards(Size, Size, QImage::Format_RGB32);
    forwards.fill(qRgb(24, 126, 24));
    QImage backwards = forwards.copy();
    PixelCanvas f(forwards);
    for (const Op& op : ops) op(f);
    PixelCanvas b(backwards);
    std::vector<uint64_t> store;
    b.StartCoverage(store);
    for (auto op = ops.rbegin(); op != ops.rend(); ++op) (*op)(b);
    b.StopCoverage();
    QCOMPARE(backwards, forwards);
  }

  // Batches of one-pixel lines against QPainter::drawLines with the painter's pen, on both
  // image formats: short lines, lines across the image, lines from far beyond it, lines that
  // turn back on the one before, lines without length, upright and level ones.
  void thinLinesAreTheEnginesLines_data() {
    QTest::addColumn<int>("span");
    QTest::addColumn<bool>("opaque");
    for (const int span : {4, 60, 1000, 300000})
      for (const bool opaque : {false, true})
        QTest::addRow("lines of up to %d pixels, %s", span,
                      opaque ? "RGB32" : "ARGB32 premultiplied")
            << span << opaque;
  }
  void thinLinesAreTheEnginesLines() {
    QFETCH(int, span);
    QFETCH(bool, opaque);
    QRandomGenerator rng(static_cast<quint32>(span) + opaque);
    QPen pen(Qt::white, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setCosmetic(true);
    const auto format = opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    int inked = 0;
    for (int round = 0; round < 150; ++round) {
      const int w = 50 + static_cast<int>(rng.bounded(300));
      const int h = 50 + static_cast<int>(rng.bounded(300));
      auto near = [&](int centre) {
        return centre + static_cast<int>(rng.bounded(2 * span + 1)) - span;
      };
      QList<QLine> lines;
      for (int i = 1 + static_cast<int>(rng.bounded(40)); i > 0; --i) {
        const QPoint a(near(w / 2), near(h / 2));
        QPoint b = rng.bounded(5) == 0 ? a - QPoint(rng.bounded(3), rng.bounded(3))
                                       : QPoint(near(w / 2), near(h / 2));
        // From far beyond, mostly through the image.
        if (span > 1000 && rng.bounded(4) != 0)
          b = QPoint(w, h) - a + QPoint(near(0) / 2000, near(0) / 2000);
        if (rng.bounded(6) == 0) b.setX(a.x());
        if (rng.bounded(6) == 0) b.setY(a.y());
        lines.append(rng.bounded(4) == 0 && !lines.isEmpty()
                         ? QLine(lines.back().p2(), lines.back().p1() + QPoint(1, 0))
                         : QLine(a, b));
      }
      QImage engine(w, h, format);
      engine.fill(qRgb(24, 126, 24));
      QImage direct = engine.copy();
      {
        QPainter p(&engine);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(pen);
        p.drawLines(lines);
      }
      PixelCanvas(direct).ThinLines(lines, qRgb(255, 255, 255));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          if (engine.pixel(x, y) != direct.pixel(x, y))
            QFAIL(qPrintable(QStringLiteral("round %1, pixel %2,%3").arg(round).arg(x).arg(y)));
          inked += engine.pixel(x, y) == qRgb(255, 255, 255);
        }
    }
    QVERIFY(inked > 0);
  }

  // A caption is the text in black with a white copy one pixel to the lower right beneath.
  void captionIsTextOverShadow() {
    QImage img(100, 20, QImage::Format_RGB32);
    img.fill(qRgb(24, 126, 24));
    QImage ref = img.copy();
    PixelCanvas c(img);
    c.Caption(Sprite, SpriteBits.data(), 10, 5);
    PixelCanvas r(ref);
    r.FillRuns(Runs, 11, 6, qRgb(255, 255, 255));
    r.FillRuns(Runs, 10, 5, qRgb(0, 0, 0));
    QCOMPARE(img, ref);
  }
};

REGISTER_TEST(CanvasTest);
#include "CanvasTest.moc"
