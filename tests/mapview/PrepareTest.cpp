// Captions made ready while nobody waits: after a paint without captions the painter draws,
// in steps from the event loop, what the same view shows with captions, rendering just the
// captions that paint would render; switching the captions on then renders nothing and shows
// what a fresh painter shows. A change of the world or a paint of another view in between
// never lets a prepared picture show what is no longer so.
#include <QTest>

#include "TestMain.h"
#include "TestWorld.h"

namespace {

// A crowded view of the level, over a picture.
void Crowd(TestScene& s, int level) {
  s.SetLevel(level);
  FillBusyScene(s, level, 400);
  s.View.Zoomed = true;
  s.View.ShowDetails = level >= 7;
  s.Buffer = QImage(200, 200, QImage::Format_RGB32);
  s.Buffer.fill(QColor(40, 90, 60));
}

QImage Paint(TestScene& s, MapPainter& painter) { return s.Paint(painter, false, &s.Doc->Index()); }

}  // namespace

class PrepareTest : public QObject {
  Q_OBJECT
  IconSet Icons;

 private slots:
  void captionsOnShowWhatWasPrepared_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("selected");  // which world item is selected, -1 none
    QTest::addRow("Full tab") << 2 << -1;
    QTest::addRow("Full tab, an item selected") << 2 << 3;
    QTest::addRow("Nearby tab") << 5 << -1;
    QTest::addRow("Detailed tab, with plans") << 7 << -1;
  }
  void captionsOnShowWhatWasPrepared() {
    QFETCH(int, level);
    QFETCH(int, selected);
    TestScene s;
    Crowd(s, level);
    s.SelItem = selected;
    MapPainter painter(Icons);
    painter.Follow(*s.Doc);
    painter.SetPrepareDelay(0);
    Paint(s, painter);
    QVERIFY(painter.Preparing());
    const int before = painter.TextsRendered();
    // The steps run from the event loop until the layer is made.
    QVERIFY(QTest::qWaitFor([&] { return !painter.Preparing(); }));
    const int prepared = painter.TextsRendered() - before;
    QVERIFY(prepared > 20);

    s.Options.ShowCaptions = true;
    const QImage shown = Paint(s, painter);
    QCOMPARE(painter.TextsRendered(), before + prepared);  // nothing left to render
    QCOMPARE(FirstDifference(shown, s.Paint(Icons)), QString());
    // Just what the captions paint itself renders after a paint without them.
    MapPainter direct(Icons);
    direct.SetPrepareDelay(-1);
    s.Options.ShowCaptions = false;
    Paint(s, direct);
    QVERIFY(!direct.Preparing());
    const int withoutCaptions = direct.TextsRendered();
    s.Options.ShowCaptions = true;
    Paint(s, direct);
    QCOMPARE(direct.TextsRendered() - withoutCaptions, prepared);
  }

  // What happens between the paint and the captions switched on, the preparation half done.
  void nothingStaleShows_data() {
    QTest::addColumn<int>("what");
    QTest::addRow("an item in view renamed") << 0;
    QTest::addRow("an item in view removed") << 1;
    QTest::addRow("another view painted") << 2;
    QTest::addRow("the selection changed") << 3;
  }
  void nothingStaleShows() {
    QFETCH(int, what);
    TestScene s;
    Crowd(s, 2);
    const Node* town = s.Add(KindTown, 0, 0, QStringLiteral("Oakvale"));
    MapPainter painter(Icons);
    painter.Follow(*s.Doc);
    painter.SetPrepareDelay(0);
    Paint(s, painter);
    QVERIFY(painter.Preparing());
    switch (what) {
      case 0:
        s.Change(town, [](Node& n) { n.Name = QStringLiteral("Elmstead"); });
        break;
      case 1:
        s.Remove(town);
        break;
      case 2: {
        const ViewState first = s.View;
        ComputeView(s.View, s.View.HPos + 40, s.View.VPos + 25);
        Paint(s, painter);
        painter.FinishPreparing();
        s.View = first;
        break;
      }
      case 3:
        s.SelItem = s.Data().Items.IndexOf(town);
        Paint(s, painter);
        break;
    }
    painter.FinishPreparing();
    s.Options.ShowCaptions = true;
    QCOMPARE(FirstDifference(Paint(s, painter), s.Paint(Icons)), QString());
  }

  // Without the document followed, a change the index was told of still drops it.
  void anUnfollowedChangeDropsIt() {
    TestScene s;
    Crowd(s, 5);
    const Node* tower = s.Add(KindTower, 0, 0, QStringLiteral("Watch"));
    MapPainter painter(Icons);
    painter.SetPrepareDelay(0);
    Paint(s, painter);
    QVERIFY(painter.Preparing());
    s.Change(tower, [](Node& n) { n.Name = QStringLiteral("Lookout"); });
    painter.FinishPreparing();
    QVERIFY(!painter.Preparing());
    s.Options.ShowCaptions = true;
    QCOMPARE(FirstDifference(Paint(s, painter), s.Paint(Icons)), QString());
  }
};

REGISTER_TEST(PrepareTest);
#include "PrepareTest.moc"
