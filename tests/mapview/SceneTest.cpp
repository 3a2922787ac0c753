// Busy scenes painted both ways: straight into the image's pixels and through Qt's paint
// engine, each walking every item and through a spatial index. Many overlapping items of every
// kind, captions, labels, shapes and the selected plan item's vertices must come out as the
// very same pixels.
#include <QTest>

#include "TestMain.h"
#include "TestWorld.h"

class SceneTest : public QObject {
  Q_OBJECT
  IconSet Icons;

 private slots:
  void bothWaysAlike_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("captions");
    QTest::addColumn<bool>("editPage");
    QTest::addColumn<bool>("shapes");
    for (const int level : {1, 2, 4, 5, 7, 8, 10})
      for (const bool captions : {false, true})
        QTest::addRow("level %d captions %s", level, captions ? "on" : "off")
            << level << captions << (level >= 8) << true;
    // Without roads, lines and buildings nothing goes through the engine, and the pixel path
    // draws from the topmost item down at every level.
    for (const int level : {4, 7, 10})
      QTest::addRow("level %d captions on, no shapes", level) << level << true << false << false;
  }
  void bothWaysAlike() {
    QFETCH(int, level);
    QFETCH(bool, captions);
    QFETCH(bool, editPage);
    QFETCH(bool, shapes);
    TestScene s;
    s.SetLevel(level);
    FillBusyScene(s, level, 400);
    if (!shapes) {
      auto noShape = [](Node* n) {
        if (n->Kind == KindRoad || n->Kind == KindLines || n->Kind == KindBuilding)
          n->Kind = KindTower;
      };
      s.ChangeAll([&](Node& n) { noShape(&n); });
    }
    s.View.Zoomed = true;
    s.View.ShowDetails = true;
    s.Options.ShowCaptions = captions;
    s.Options.ShowGrid = true;
    s.ShowVertices = editPage;
    s.Selection.CursorX = 0;
    s.Selection.CursorY = 0;
    // A selected plan item with a shape: on the Edit page its vertices are drawn, one lit.
    for (int ref = 0; ref < s.Data().Items.Count(); ++ref)
      if (s.Data().Items.Get(ref)->Kind == KindBuilding) {
        s.SelItem = ref;
        break;
      }
    s.Selection.EditPoint = 3;
    const QImage direct = s.Paint(Icons, false);
    const std::pair<const char*, QImage> others[] = {
        {"through the engine", s.Paint(Icons, true)},
        {"indexed", s.PaintIndexed(Icons, false)},
        {"indexed, engine", s.PaintIndexed(Icons, true)}};
    for (const auto& [how, other] : others)
      for (int y = 0; y < direct.height(); ++y)
        for (int x = 0; x < direct.width(); ++x)
          if (direct.pixel(x, y) != other.pixel(x, y))
            QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 direct, %4 %5")
                                 .arg(x)
                                 .arg(y)
                                 .arg(PixelInt(direct, x, y))
                                 .arg(PixelInt(other, x, y))
                                 .arg(QLatin1String(how))));
  }

  // One painter kept over a walk of the view (by odd steps, half off the edges, back): the
  // wide roads it drew before are put down where the view moved them, pixel for pixel as the
  // engine strokes them there; a road that changes shape between two paints is stroked anew.
  void aMovedViewKeepsTheRoadsExact_data() {
    QTest::addColumn<int>("level");
    for (const int level : {7, 8, 9, 10}) QTest::addRow("level %d", level) << level;
  }
  void aMovedViewKeepsTheRoadsExact() {
    QFETCH(int, level);
    TestScene s;
    s.SetLevel(level);
    FillBusyScene(s, level, 400);
    s.View.Zoomed = true;
    s.View.ShowDetails = true;
    MapPainter kept(Icons);
    const int startH = s.View.HPos;
    const int startV = s.View.VPos;
    const QPoint steps[] = {{0, 0}, {3, 0}, {0, 7}, {-61, 13}, {150, -90}, {-190, 170}, {1, 1}};
    const Node* road = nullptr;
    for (const DetailNode* d : s.Data().DetailFiles)
      for (const Node* n : d->Items)
        if (!road && n->Kind == KindRoad && !n->Desc.isEmpty()) road = n;
    QVERIFY(road);
    int step = 0;
    for (const QPoint d : steps) {
      ComputeView(s.View, startH + d.x(), startV + d.y());
      if (++step == 5) {
        const QPoint bent[] = {{road->SrcX + 40, road->SrcY}, {road->SrcX + 40, road->SrcY + 30}};
        s.Change(road, [&](Node& n) { FormatShape(n.Desc, bent, 2); });
      }
      const QString diff = FirstDifference(s.Paint(kept), s.Paint(Icons, true));
      QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(diff)));
    }
  }
};

REGISTER_TEST(SceneTest);
#include "SceneTest.moc"
