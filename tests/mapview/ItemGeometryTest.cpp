// The one item geometry that drawing, culling and the hit test share, held against the pixels:
// for every kind and level the rectangle the painter tests for an item's mark holds every pixel
// of the mark (a dot's is the very box of them); a caption lies at the corner its place gives,
// inside the box the painter tests for it, drawn through the index or by the walk; what is
// picked is what is drawn; and the facts the index keeps of a name say what the measuring rule
// says of its characters.
#include <QTest>
#include <algorithm>

#include "TestMain.h"
#include "TestWorld.h"
#include "mapview/HitTest.h"
#include "mapview/ItemGeometry.h"
#include "mapview/MapFonts.h"

namespace {

// The bounding box of the pixels of img that are not the background colour.
QRect Inked(const QImage& img, int background) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (PixelInt(img, x, y) != background) box |= QRect(x, y, 1, 1);
  return box;
}

// The same of the pixels in which a and b differ.
QRect Differing(const QImage& a, const QImage& b) {
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

QString RectText(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

class ItemGeometryTest : public QObject {
  Q_OBJECT
  IconSet Icons;

 private slots:
  void markRectHoldsTheMark_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("viaEngine");
    for (const int level : {1, 2, 4, 7, 8, 10})
      for (int kind = 0; kind < KindCount; ++kind) {
        ViewState v;
        SetZoomLevel(v, level);
        if (!IsMark(BodyFormOf(v, kind))) continue;  // shapes and labels read the item
        for (const bool selected : {false, true})
          for (const bool engine : {false, true})
            QTest::addRow("level %d, %s%s%s", level, KindNames[static_cast<size_t>(kind)],
                          selected ? ", selected" : "", engine ? " (paint engine)" : "")
                << level << kind << selected << engine;
      }
  }
  void markRectHoldsTheMark() {
    QFETCH(int, level);
    QFETCH(int, kind);
    QFETCH(bool, selected);
    QFETCH(bool, viaEngine);
    TestScene s;
    s.SetLevel(level);
    s.View.Zoomed = true;  // every kind drawn
    s.Add(kind, 0, 0, QStringLiteral("Name"));
    if (selected) s.SelItem = WorldRef(0);
    const QImage img = s.PaintIndexed(Icons, viaEngine);
    const QRect inked = Inked(img, s.Options.TownColor);
    const QRect mark = MarkRect(s.View, kind, 0, 0, WorldToScreen(s.View, 0, 0));
    QVERIFY(!inked.isEmpty());
    QVERIFY2(mark.contains(inked),
             qPrintable(QStringLiteral("drawn %1, mark %2").arg(RectText(inked), RectText(mark))));
    if (BodyFormOf(s.View, kind) == BodyForm::Dot) QCOMPARE(inked, mark);
  }

  void captionLiesAtItsPlace_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPoint>("dest");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("viaEngine");
    QTest::addColumn<bool>("indexed");
    struct Row {
      const char* What;
      int Level;
      int Kind;
      QPoint Dest;
      QString Name;
    };
    const Row rows[] = {
        {"portal: at its location, shifted", 5, KindPortal, {400, 300}, QStringLiteral("Gate")},
        {"town without a caption position", 2, KindTown, {0, 0}, QStringLiteral("Oakvale")},
        {"town with a caption position", 7, KindTown, {-40, 25}, QStringLiteral("Oakvale")},
        {"marker", 4, KindMarker, {0, 0}, QStringLiteral("fjord jf ff/")},
        {"label", 10, KindLabel, {0, 0}, QStringLiteral("Mill Lane")},
        {"name beyond Latin-1", 4, KindShop, {0, 0}, QStringLiteral("Zürich Ωmega")},
        {"name with a tab", 4, KindShop, {0, 0}, QStringLiteral("A\tB")},
        {"caption running off the device", 2, KindDungeon, {0, 0}, QString(60, QLatin1Char('W'))},
    };
    for (const Row& r : rows)
      for (const bool engine : {false, true})
        for (const bool indexed : {false, true})
          QTest::addRow("%s%s%s", r.What, engine ? " (paint engine)" : "",
                        indexed ? " (spatial index)" : "")
              << r.Level << r.Kind << r.Dest << r.Name << engine << indexed;
  }
  void captionLiesAtItsPlace() {
    QFETCH(int, level);
    QFETCH(int, kind);
    QFETCH(QPoint, dest);
    QFETCH(QString, name);
    QFETCH(bool, viaEngine);
    QFETCH(bool, indexed);
    TestScene s;
    s.SetLevel(level);
    s.View.Zoomed = true;
    const Node* n = s.Add(kind, 0, 0, name, dest.x(), dest.y());
    const SpatialIndex* index = indexed ? &s.Doc->Index() : nullptr;
    const QImage without = s.Paint(Icons, viaEngine, index);
    s.Options.ShowCaptions = true;
    const QImage with = s.Paint(Icons, viaEngine, index);

    const TextMeasures m(MapFont());
    auto screen = [&](int x, int y) { return WorldToScreen(s.View, x, y); };
    QPoint corner;
    QVERIFY(CaptionPlace(m, screen, *n, with.size(), corner));
    // The caption is the name in black at its corner over the white name one pixel lower
    // right, drawn over what lies there without captions.
    QImage want = without;
    {
      QPainter p(&want);
      p.setFont(MapFont());
      p.setPen(Qt::white);
      p.drawText(corner + QPoint(1, 1 + m.Ascent()), name);
      p.setPen(Qt::black);
      p.drawText(corner + QPoint(0, m.Ascent()), name);
    }
    const QString difference = FirstDifference(with, want);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Every pixel it changed lies in the box that the painter tests before it makes the
    // caption, and for a name of characters measured alone in the box the index's facts give.
    const QRect changed = Differing(with, without);
    QVERIFY(!changed.isEmpty());
    const QRect box = m.CaptionBox(name, corner);
    QVERIFY2(
        box.contains(changed),
        qPrintable(QStringLiteral("caption %1, box %2").arg(RectText(changed), RectText(box))));
    SpatialIndex::Spots spots;
    QVERIFY(s.Doc->Index().SpotsOf(s.Data().Items, spots));
    const SpatialIndex::Spot& spot = spots.At(0);
    const bool alone =
        std::all_of(name.begin(), name.end(), [](QChar c) { return MeasuredAlone(c.unicode()); });
    QCOMPARE(NameMeasuredAlone(spot), alone);
    if (alone) QVERIFY(m.CaptionReach(spot.NameLength, corner).contains(box));
  }

  // An item is picked where it is drawn and only when it is drawn: by its kind and, unless
  // Zoomed, by ShowKinds.
  void pickedWhatIsDrawn_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("zoomed");
    QTest::addColumn<bool>("shown");
    for (const int kind : {KindTown, KindDungeon, KindMarker, KindRoad})
      for (const bool zoomed : {false, true})
        for (const bool shown : {false, true})
          QTest::addRow("%s%s, %s", KindNames[static_cast<size_t>(kind)], zoomed ? " (zoomed)" : "",
                        shown ? "kind shown" : "kind hidden")
              << kind << zoomed << shown;
  }
  void pickedWhatIsDrawn() {
    QFETCH(int, kind);
    QFETCH(bool, zoomed);
    QFETCH(bool, shown);
    TestScene s;
    s.SetLevel(2);
    s.View.Zoomed = zoomed;
    s.Options.ShowKinds = shown ? (1u << kind) : 0;
    s.Add(kind, 0, 0, QStringLiteral("Name"));
    const bool drawn = !Inked(s.PaintIndexed(Icons), s.Options.TownColor).isEmpty();
    int point = -1;
    const int picked = FindItemAt(s.Data(), s.View, s.Options, 0, 0, PickRadius[2], point, nullptr,
                                  &s.Doc->Index());
    QCOMPARE(picked >= 0, drawn);
    QCOMPARE(drawn, zoomed || shown);
  }

  // For every character up to beyond Latin-1, alone in a name: the index's facts about the
  // name say "measured alone" exactly when the painter's rule says it of the character.
  void nameFactsAgreeWithTheMeasuringRule() {
    TestScene s;
    std::vector<char16_t> codes;
    for (char16_t c = 0; c < 0x180; ++c) codes.push_back(c);
    for (const char16_t c : {0x2603, 0x5317, 0xfffd}) codes.push_back(c);
    for (const char16_t c : codes)
      s.Add(KindTown, 0, 0, QStringLiteral("a") + QChar(c) + QStringLiteral("b"));
    s.Add(KindTown, 0, 0, QString(70000, QLatin1Char('m')));  // longer than a length counts
    SpatialIndex::Spots spots;
    QVERIFY(s.Doc->Index().SpotsOf(s.Data().Items, spots));
    for (size_t i = 0; i < codes.size(); ++i) {
      const SpatialIndex::Spot& spot = spots.At(static_cast<int>(i));
      if (NameMeasuredAlone(spot) != MeasuredAlone(codes[i]))
        QFAIL(qPrintable(QStringLiteral("character %1").arg(int(codes[i]), 0, 16)));
      QCOMPARE(int(spot.NameLength), 3);
    }
    const SpatialIndex::Spot& longest = spots.At(static_cast<int>(codes.size()));
    QVERIFY(NameMeasuredAlone(longest));
    // Its reach holds what is drawn of the name, cut at the widest mask.
    const TextMeasures m(MapFont());
    const QPoint corner(10, 20);
    QVERIFY(m.CaptionReach(longest.NameLength, corner)
                .contains(m.CaptionBox(QString(70000, QLatin1Char('m')), corner)));
  }
};

REGISTER_TEST(ItemGeometryTest);
#include "ItemGeometryTest.moc"
