// Busy scenes painted both ways: straight into the image's pixels and through Qt's paint
// engine. Many overlapping items of every kind, captions, labels, shapes and the selected
// plan item's vertices must come out as the very same pixels.
#include <QRandomGenerator>
#include <QTest>

#include "TestMain.h"
#include "TestWorld.h"

class SceneTest : public QObject {
  Q_OBJECT
  IconSet Icons;

  // World span (hundredths) of the 200x200 test area at each level.
  static int Span(int level) { return 200 * LevelScale[level] / 100; }

  static void Fill(TestScene& s, int level, int count) {
    QRandomGenerator rng(17 + static_cast<quint32>(level));
    const int span = Span(level);
    auto at = [&](int lo, int hi) { return lo + static_cast<int>(rng.bounded(hi - lo + 1)); };
    auto coord = [&]() { return at(-span / 2 - span / 10, span / 2 + span / 10); };
    DetailNode* plan = s.Plan();
    for (int i = 0; i < count; ++i) {
      const int kind = static_cast<int>(rng.bounded(22));
      const int x = coord();
      const int y = coord();
      const QString name = i % 7 == 0 ? QString() : QStringLiteral("Item %1 g").arg(i);
      int dx = 0;
      int dy = 0;
      if (kind == KindPortal || rng.bounded(5) == 0) {
        dx = coord();
        dy = coord();
      }
      QString desc;
      if (kind == KindBuilding || kind == KindRoad || kind == KindLines) {
        QPoint pts[5];
        const int n = 1 + static_cast<int>(rng.bounded(5));
        for (int k = 0; k < n; ++k) pts[k] = QPoint(coord(), coord());
        FormatShape(desc, pts, n);
      }
      if (i % 3 == 0)
        s.AddTo(plan, kind, x, y, name, desc);
      else
        s.Add(kind, x, y, name, dx, dy, desc);
    }
  }

 private slots:
  void bothWaysAlike_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("captions");
    QTest::addColumn<bool>("editPage");
    for (const int level : {1, 2, 4, 5, 7, 8, 10})
      for (const bool captions : {false, true})
        QTest::addRow("level %d captions %s", level, captions ? "on" : "off")
            << level << captions << (level >= 8);
  }
  void bothWaysAlike() {
    QFETCH(int, level);
    QFETCH(bool, captions);
    QFETCH(bool, editPage);
    TestScene s;
    s.SetLevel(level);
    Fill(s, level, 400);
    s.View.Zoomed = true;
    s.View.ShowDetails = true;
    s.Options.ShowCaptions = captions;
    s.Options.ShowGrid = true;
    s.ShowVertices = editPage;
    s.Selection.CursorX = 0;
    s.Selection.CursorY = 0;
    // A selected plan item with a shape: on the Edit page its vertices are drawn, one lit.
    for (int ref = 0; ref < s.Data->Items.Count(); ++ref)
      if (s.Data->Items.Get(ref)->Kind == KindBuilding) {
        s.SelItem = ref;
        break;
      }
    s.Selection.EditPoint = 3;
    const QImage direct = s.Paint(Icons, false);
    const QImage engine = s.Paint(Icons, true);
    for (int y = 0; y < direct.height(); ++y)
      for (int x = 0; x < direct.width(); ++x)
        if (direct.pixel(x, y) != engine.pixel(x, y))
          QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 direct, %4 through the engine")
                               .arg(x)
                               .arg(y)
                               .arg(PixelInt(direct, x, y))
                               .arg(PixelInt(engine, x, y))));
  }
};

REGISTER_TEST(SceneTest);
#include "SceneTest.moc"
