// FindItemAt, the map hint text and the pointer texts.
#include <QTest>

#include "TestMain.h"
#include "TestWorld.h"
#include "mapview/HitTest.h"

// Checks which item a world position picks, and the hint and pointer texts shown for a position.
// Each find row builds a small TestScene by setup number and asks FindItemAt for an item reference
// and the matched point, first directly and then through a ShapeCache; the answers must agree. The
// cache is also tested alone, against shape text that changes between reads. The remaining tests
// cover hint text and placement, the pointer's map pixel and the written form of coordinates.
class HitTestTest : public QObject {
  Q_OBJECT

 private slots:
  // Level 4 view around the origin: view rectangle -1160..1160 on both axes.
  void find_data() {
    QTest::addColumn<int>("setup");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("found");  // ItemRef expected, -1 none
    // Which point of the item matched: -1 its location, -2 its destination, from 2 up its shape
    // points in order. 7 means the call wrote nothing; no shape here has enough points to give 7
    // as a real answer.
    QTest::addColumn<int>("editPoint");
    QTest::newRow("nearest of two") << 0 << QPoint(0, 0) << 1 << -1;
    // The radius at level 4 is 150 and the comparison is strict: the town at x 150 is missed from
    // x 0 but found from x 1, at distance 149.
    QTest::newRow("exactly the radius away is not found") << 1 << QPoint(0, 0) << -1 << 7;
    QTest::newRow("one less than the radius is found") << 1 << QPoint(1, 0) << 0 << -1;
    QTest::newRow("portal found by its destination") << 2 << QPoint(0, 0) << 0 << -2;
    QTest::newRow("hidden kind on Full") << 3 << QPoint(0, 0) << -1 << 7;
    QTest::newRow("every kind when zoomed") << 4 << QPoint(0, 0) << 0 << -1;
    // The shape's second point, 0S,0.1E, is (10, 0) and so lies near the origin; second point
    // gives 3.
    QTest::newRow("road by a shape point, location outside the view")
        << 5 << QPoint(0, 0) << 0 << 3;
    QTest::newRow("detail items hidden") << 6 << QPoint(0, 0) << -1 << 7;
    // References to detail items start at 10000, those to world items at 0.
    QTest::newRow("detail items shown") << 7 << QPoint(0, 0) << 10000 << -1;
    QTest::newRow("tie: world item before detail item") << 8 << QPoint(0, 0) << 0 << -1;
    QTest::newRow("outside the view rectangle") << 9 << QPoint(1150, 0) << -1 << 7;
    // The third corner, 0.4S,0E, is exactly (0, 40) and wins over the location 40 away, hence 4.
    QTest::newRow("building corner") << 10 << QPoint(0, 40) << 0 << 4;
  }
  void find() {
    QFETCH(int, setup);
    QFETCH(QPoint, at);
    QFETCH(int, found);
    QFETCH(int, editPoint);
    TestScene s;
    switch (setup) {
      case 0:
        // Both towns are within the radius and the farther one comes first, so taking the first
        // match would fail.
        s.Add(KindTown, 100, 0);
        s.Add(KindTown, 50, 0);
        break;
      case 1:
        s.Add(KindTown, 150, 0);
        break;
      case 2:
        s.Options.ShowKinds = 1u << KindPortal;
        s.Add(KindPortal, 1000, 0, QStringLiteral("Gate"), 20, 0);
        break;
      case 3:
        s.Add(KindDungeon, 10, 0);
        break;
      case 4:
        s.View.Zoomed = true;
        s.Add(KindDungeon, 10, 0);
        break;
      case 5:
        s.View.Zoomed = true;
        s.Add(KindRoad, 5000, 5000, {}, 0, 0, QStringLiteral("=1N,1E 0S,0.1E"));
        break;
      case 6:
        s.AddTo(s.Plan(), KindTown, 10, 0);
        break;
      case 7:
        s.View.ShowDetails = true;
        s.AddTo(s.Plan(), KindTown, 10, 0);
        break;
      case 8:
        s.View.ShowDetails = true;
        // The detail item is added first, so the order of adding can't be what decides the tie.
        s.AddTo(s.Plan(), KindTown, 10, 0);
        s.Add(KindTown, 10, 0);
        break;
      case 9:  // location and (moved caption) destination both outside the view
        // Only 50 from the asked position, well inside the radius, but x 1200 is past the view's
        // edge at 1160.
        s.Add(KindTown, 1200, 0, {}, 2000, 0);
        break;
      case 10:
        s.View.Zoomed = true;
        s.Add(KindBuilding, 0, 0, {}, 0, 0, QStringLiteral("=0S,0.4E 0.4S,0.4E 0.4S,0E"));
        break;
    }
    int point = 7;  // left alone when nothing is found
    QCOMPARE(FindItemAt(s.Data(), s.View, s.Options, at.x(), at.y(), PickRadius[4], point), found);
    QCOMPARE(point, editPoint);
    // The same answer through a shape cache, asked twice (read, then kept).
    ShapeCache shapes;
    for (int round = 0; round < 2; ++round) {
      // Reset each round, so that the second call must write the point itself and can't pass on
      // the first call's value.
      point = 7;
      QCOMPARE(
          FindItemAt(s.Data(), s.View, s.Options, at.x(), at.y(), PickRadius[4], point, &shapes),
          found);
      QCOMPARE(point, editPoint);
    }
  }

  // A cached shape is read again as soon as the item changes, also in place.
  void shapeCacheFollowsTheNotes() {
    TestScene s;
    const Node* road = s.Add(KindRoad, 0, 0, {}, 0, 0, QStringLiteral("=1N,1E"));
    ShapeCache shapes;
    // Shape text is in whole units, points in hundredths, and north is negative y: 1N,1E becomes
    // (100, -100).
    QCOMPARE(shapes.WorldPoints(*road), (std::vector<QPoint>{{100, -100}}));
    // The node stays at the same address through both changes, so a cache that went by address
    // alone would return the old points.
    s.Change(road, [](Node& n) { n.Desc = QStringLiteral("=2N,1E"); });
    QCOMPARE(shapes.WorldPoints(*road), (std::vector<QPoint>{{100, -200}}));
    s.Change(road, [](Node& n) { n.Desc.append(QStringLiteral(" 3N,1E")); });  // in place
    QCOMPARE(shapes.WorldPoints(*road), (std::vector<QPoint>{{100, -200}, {100, -300}}));
  }

  void hint_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("text");
    QTest::newRow("note shows its notes") << int(KindNote) << "Beware\r\nof the dog"
                                          << "Beware\r\nof the dog";
    QTest::newRow("note without notes shows its name") << int(KindNote) << ""
                                                       << "Sign";
    QTest::newRow("other kinds show the name") << int(KindTown) << "Big town"
                                               << "Sign";
  }
  void hint() {
    QFETCH(int, kind);
    QFETCH(QString, notes);
    QFETCH(QString, text);
    TestScene s;
    s.View.Zoomed = true;
    s.Add(kind, 0, 0, QStringLiteral("Sign"), 0, 0, notes);
    // Neither expected result, so both a hit and a miss must write the reference.
    int ref = -5;
    QCOMPARE(MapHintText(s.Data(), s.View, s.Options, 20, 0, &ref), text);
    QCOMPARE(ref, 0);
    QCOMPARE(MapHintText(s.Data(), s.View, s.Options, 900, 900, &ref), QString());
    QCOMPARE(ref, -1);
  }

  void hintPlace() {
    TestScene s;  // level 4, origin at view pixel (100,100)
    const HintPlace h = MapHintPlace(s.View, 100, -50);
    // Ten world units to a pixel at level 4: 100 + 100/10 = 110 and 100 - 50/10 = 95. The
    // rectangle reaches 4 pixels from there on each side.
    QCOMPARE(h.ViewPixel, QPoint(110, 95));
    QCOMPARE(h.RectTopLeft, QPoint(106, 91));
    QCOMPARE(h.RectBottomRight, QPoint(114, 99));
  }

  void pointer() {
    ViewState v;
    v.HPos = 40;
    v.VPos = 7;
    QCOMPARE(PointerPos(v, QPoint(3, 4)), QPoint(43, 11));
    // Arguments are x then y, but the text puts y first. Zero counts as south and east.
    QCOMPARE(PointerText(4560, -1230), QStringLiteral("12.3N, 45.6E"));
    QCOMPARE(PointerText(0, 0), QStringLiteral("0S, 0E"));
  }
};

REGISTER_TEST(HitTestTest);
#include "HitTestTest.moc"
