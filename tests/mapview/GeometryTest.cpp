// Zoom tables, the four conversions, ComputeView and the scroll/zoom/tab arithmetic.
#include <QTest>

#include "TestMain.h"
#include "mapview/ViewGeometry.h"

namespace {

// Sets the level and the two scroll positions and nothing else: FitLevel, the box size and the
// call of ComputeView are left to the tests that need them.
ViewState AtLevel(int level, int hpos = 0, int vpos = 0) {
  ViewState v;
  SetZoomLevel(v, level);
  v.HPos = hpos;
  v.VPos = vpos;
  return v;
}

}  // namespace

// The expected numbers share one frame. World coordinates are in hundredths, y growing southwards;
// the picture's west edge is x -10200 and its north edge y -10290, so one pixel number gives a y
// that is 90 less than its x. A map pixel spans 80 hundredths at level 1, 40 at level 2 and 10 at
// level 4, while at level 10 twenty pixels span 3.
class GeometryTest : public QObject {
  Q_OBJECT

 private slots:
  void worldToMap_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QPoint>("map");
    QTest::newRow("origin level 4") << 4 << 0 << 0 << QPoint(1020, 1029);
    // 10200 / 80 is 127.5 and 10290 / 80 is about 128.6; both lose their fraction.
    QTest::newRow("origin level 1") << 1 << 0 << 0 << QPoint(127, 128);
    // 10200 * 20 / 3 is 68000 and 10290 * 20 / 3 is 68600, both exact.
    QTest::newRow("origin level 10") << 10 << 0 << 0 << QPoint(68000, 68600);
    // One hundredth outside the picture: -1 / 10 becomes 0, where rounding down would give -1.
    // Pixel 0 therefore also takes in a few locations beyond the edge.
    QTest::newRow("truncates toward zero") << 4 << -10201 << -10291 << QPoint(0, 0);
    QTest::newRow("far west is negative") << 4 << -10215 << -10305 << QPoint(-1, -1);
    // 20480 / 40 is 512, one past the last of the 512 columns and rows at this level.
    QTest::newRow("picture corner") << 2 << 10280 << 10190 << QPoint(512, 512);
  }
  void worldToMap() {
    QFETCH(int, level);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QPoint, map);
    QCOMPARE(WorldToMap(AtLevel(level), x, y), map);
    // The view pixel is the map pixel minus the scroll positions.
    QCOMPARE(WorldToScreen(AtLevel(level, 30, 7), x, y), map - QPoint(30, 7));
  }

  void screenToWorld_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // The round trip is not exact: x 0 lies on column 127, but the column converts back to its own
    // west edge, 127 * 80 - 10200 = -40.
    QTest::newRow("level 1 column 127 is not x 0") << 1 << 127 << -40 << -130;
    QTest::newRow("level 4 exact") << 4 << 1020 << 0 << -90;
    QTest::newRow("level 9 adds 1") << 9 << 3 << -10199 << -10289;
    // Pixels 3 and 4 lie on either side of a step: (4 + 3) * 3 / 20 gives 1, while (3 + 3) * 3 /
    // 20 in the next row gives 0.
    QTest::newRow("level 10 adds 3") << 10 << 4 << -10199 << -10289;
    QTest::newRow("level 10 below the step") << 10 << 3 << -10200 << -10290;
    QTest::newRow("level 8 adds nothing") << 8 << 1 << -10200 << -10290;
    QTest::newRow("negative truncates toward zero") << 7 << -1 << -10201 << -10291;
  }
  void screenToWorld() {
    QFETCH(int, level);
    QFETCH(int, p);
    QFETCH(int, x);
    QFETCH(int, y);
    QCOMPARE(ScreenToX(AtLevel(level), p), x);
    QCOMPARE(ScreenToY(AtLevel(level), p), y);
  }

  void computeView_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QRect>("src");
    QTest::addColumn<QSize>("buf");
    // The view rectangle reaches 16 pixels beyond the area on every side, so at level 4 it is 160
    // hundredths wider each way.
    QTest::addColumn<QRect>("view");  // left=ViewMinX, top=ViewMinY, right/bottom = max
    // 700 pixels at level 2: the source is cut to the picture, the buffer to 512 columns.
    QTest::newRow("700 wide at level 2")
        << 2 << QSize(700, 512) << QPoint(0, 0) << QRect(0, 0, 2048, 2048) << QSize(512, 512)
        << QRect(QPoint(-10840, -10930), QPoint(18440, 10830));
    // West is (100 - 16) * 10 - 10200 = -9360 and east is (100 + 300 + 16) * 10 - 10200 = -6040.
    QTest::newRow("level 4 inside the picture")
        << 4 << QSize(300, 200) << QPoint(100, 50) << QRect(100, 50, 300, 200) << QSize(300, 200)
        << QRect(QPoint(-9360, -9950), QPoint(-6040, -7630));
    // Only 2048 - 1900 = 148 columns and 48 rows of picture are left. The view rectangle is still
    // reckoned from the full area of 256, so it runs on past the picture.
    QTest::newRow("level 4 past the right and bottom edges")
        << 4 << QSize(256, 256) << QPoint(1900, 2000) << QRect(1900, 2000, 148, 48)
        << QSize(148, 48) << QRect(QPoint(8640, 9550), QPoint(11520, 12430));
    // A picture pixel is 200 / 3 pixels wide here, so 512 pixels hold 7 whole ones, and these are
    // stretched over the whole area. The margin of 16 pixels shrinks to 2 hundredths.
    QTest::newRow("level 10 keeps the area size")
        << 10 << QSize(512, 512) << QPoint(68000, 68600) << QRect(1020, 1029, 7, 7)
        << QSize(512, 512) << QRect(QPoint(-2, -2), QPoint(79, 79));
  }
  void computeView() {
    QFETCH(int, level);
    QFETCH(QSize, area);
    QFETCH(QPoint, scroll);
    QFETCH(QRect, src);
    QFETCH(QSize, buf);
    QFETCH(QRect, view);
    ViewState v = AtLevel(level);
    v.BoxWidth = area.width();
    v.BoxHeight = area.height();
    ComputeView(v, scroll.x(), scroll.y());
    QVERIFY(v.BufferReady);
    QCOMPARE(QPoint(v.HPos, v.VPos), scroll);
    QCOMPARE(QRect(v.SrcLeft, v.SrcTop, v.SrcWidth, v.SrcHeight), src);
    QCOMPARE(QSize(v.BufWidth, v.BufHeight), buf);
    QCOMPARE(QRect(QPoint(v.ViewMinX, v.ViewMinY), QPoint(v.ViewMaxX, v.ViewMaxY)), view);
  }

  void zoomScroll_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QPoint>("max");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("visible");
    QTest::newRow("fit level: hidden, at 0, maximum = area")
        << 2 << QSize(512, 400) << QPoint(50, 60) << QPoint(512, 400) << QPoint(0, 0) << false;
    // The picture is 2048 wide at level 4: 2048 - 512 = 1536 and 2048 - 400 = 1648.
    QTest::newRow("level 4: zoomed size minus area")
        << 4 << QSize(512, 400) << QPoint(50, 60) << QPoint(1536, 1648) << QPoint(50, 60) << true;
    QTest::newRow("position above the maximum is lowered")
        << 4 << QSize(512, 400) << QPoint(5000, 1700) << QPoint(1536, 1648) << QPoint(1536, 1648)
        << true;
    // Level 3 picture is 1024 wide: an area of 1200 would give a negative maximum.
    QTest::newRow("picture smaller than area: maximum 0")
        << 3 << QSize(1200, 1100) << QPoint(30, 40) << QPoint(0, 0) << QPoint(0, 0) << true;
  }
  void zoomScroll() {
    QFETCH(int, level);
    QFETCH(QSize, area);
    QFETCH(QPoint, scroll);
    QFETCH(QPoint, max);
    QFETCH(QPoint, pos);
    QFETCH(bool, visible);
    ViewState v = AtLevel(level);
    v.FitLevel = 2;
    v.BoxWidth = area.width();
    v.BoxHeight = area.height();
    const ScrollSetup s = ZoomScrollSetup(v, scroll.x(), scroll.y());
    QCOMPARE(QPoint(s.HMax, s.VMax), max);
    QCOMPARE(QPoint(s.HPos, s.VPos), pos);
    QCOMPARE(s.Visible, visible);
    // The steps follow the area alone, at the fit level too: half of it for the large step, a
    // twentieth for the small one, so 512 gives 256 and 25.
    QCOMPARE(QPoint(s.HLargeStep, s.VLargeStep), QPoint(area.width() / 2, area.height() / 2));
    QCOMPARE(QPoint(s.HSmallStep, s.VSmallStep), QPoint(area.width() / 20, area.height() / 20));
  }

  void centerOn_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QPoint>("target");
    QTest::addColumn<QPoint>("pos");
    // Level 4, 200x200 area: x' = x - 1000, y' = y - 1000, then to map pixels.
    QTest::newRow("level 4 centres the location") << 4 << QPoint(500, -300) << QPoint(970, 899);
    // Half the area is 1000 hundredths, so the view would start at map pixel -100; it is held at
    // 0.
    QTest::newRow("clamped at the top-left") << 4 << QPoint(-10200, -10290) << QPoint(0, 0);
    // Unclamped this would be 1940 and 1949. The limit 1848 passed in below is 2048 - 200.
    QTest::newRow("clamped at the maximum") << 4 << QPoint(10200, 10200) << QPoint(1848, 1848);
    // At the fit level the world origin is used whatever is asked.
    QTest::newRow("fit level uses the origin") << 2 << QPoint(5000, 5000) << QPoint(155, 157);
  }
  void centerOn() {
    QFETCH(int, level);
    QFETCH(QPoint, target);
    QFETCH(QPoint, pos);
    ViewState v = AtLevel(level);
    v.FitLevel = 2;
    v.BoxWidth = 200;
    v.BoxHeight = 200;
    QCOMPARE(CenterOnTarget(v, target.x(), target.y(), 1848, 1848), pos);
    // The location asked for is recorded as it stands, even where the scroll position was clamped
    // or, at the fit level, did not depend on it.
    RecordCenter(v, target.x(), target.y());
    QCOMPARE(QPoint(v.CenterX, v.CenterY), target);
  }

  // Centring on the middle of the view keeps the view where it is, at every level and scroll
  // position away from the picture's edges: to a map pixel, or to the hundredth a location
  // holds where a hundredth is several pixels.
  void viewCentreIsWhatCenterOnKeeps_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QPoint>("scroll");
    // Starts above the fit level of 2 set in the test, because at that level CenterOnTarget uses
    // the origin and could not return to the scroll position.
    for (int level = 3; level <= MaxZoomLevel; ++level) {
      const ViewState v = AtLevel(level);
      const QPoint size = ZoomedMapSize(v);
      QTest::addRow("level %d, near the top-left", level) << level << QPoint(120, 90);
      QTest::addRow("level %d, in the middle", level)
          << level << QPoint(size.x() / 2 - 37, size.y() / 2 + 11);
    }
  }
  void viewCentreIsWhatCenterOnKeeps() {
    QFETCH(int, level);
    QFETCH(QPoint, scroll);
    ViewState v = AtLevel(level);
    v.FitLevel = 2;
    // An odd width has no exact middle pixel, so the halving's rounding is tested as well.
    v.BoxWidth = 511;
    v.BoxHeight = 300;
    v.HPos = scroll.x();
    v.VPos = scroll.y();
    const QPoint c = ViewCentre(v);
    // The limit is the whole zoomed size, without the area taken off, so clamping at the maximum
    // cannot hide a wrong result.
    const QPoint max = ZoomedMapSize(v);
    const QPoint back = CenterOnTarget(v, c.x(), c.y(), max.x(), max.y());
    // Integer division: above a Scale of 100 the second term is 0 and one pixel of slack remains.
    // As Scale falls below that, a hundredth covers more pixels and the slack grows with it.
    const int slack = 1 + 100 / v.Scale;
    QVERIFY2(qAbs(back.x() - scroll.x()) <= slack && qAbs(back.y() - scroll.y()) <= slack,
             qPrintable(QString("%1,%2").arg(back.x()).arg(back.y())));
  }

  void zoomButtons_data() {
    QTest::addColumn<int>("fit");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::newRow("middle") << 2 << 5 << 6 << 4;
    // Zooming in stops at 10 and zooming out stops at FitLevel, not at 1; the last two rows show
    // that the lower stop moves with it.
    QTest::newRow("top stays at 10") << 2 << 10 << 10 << 9;
    QTest::newRow("fit level stays") << 2 << 2 << 3 << 2;
    QTest::newRow("fit level 1") << 1 << 1 << 2 << 1;
  }
  void zoomButtons() {
    QFETCH(int, fit);
    QFETCH(int, level);
    QFETCH(int, in);
    QFETCH(int, out);
    ViewState v = AtLevel(level);
    v.FitLevel = fit;
    QCOMPARE(ZoomInLevel(v), in);
    QCOMPARE(ZoomOutLevel(v), out);
  }

  void mapPages_data() {
    QTest::addColumn<int>("fit");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("zoomed");
    QTest::addColumn<bool>("details");
    QTest::addColumn<bool>("terrain");
    // Full takes the fit level itself and Nearby lies three above it, 5 for 2 and 4 for 1, so
    // FitLevel must be set before a page is applied. Detailed and Town expect the fixed levels 7
    // and 10.
    QTest::newRow("Full") << 2 << 0 << 2 << false << false << true;
    QTest::newRow("Nearby wide screen") << 2 << 1 << 5 << true << false << true;
    QTest::newRow("Nearby small screen") << 1 << 1 << 4 << true << false << true;
    QTest::newRow("Detailed") << 2 << 2 << 7 << true << true << true;
    QTest::newRow("Town") << 2 << 3 << 10 << true << true << false;
  }
  void mapPages() {
    QFETCH(int, fit);
    QFETCH(int, tab);
    QFETCH(int, level);
    QFETCH(bool, zoomed);
    QFETCH(bool, details);
    QFETCH(bool, terrain);
    ViewState v;
    v.FitLevel = fit;
    ApplyMapPage(v, 3);  // from "Town": every tab must set all three flags again
    ApplyMapPage(v, tab);
    QCOMPARE(v.ZoomLevel, level);
    QCOMPARE(v.Scale, LevelScale[level]);
    QCOMPARE(v.Zoomed, zoomed);
    QCOMPARE(v.ShowDetails, details);
    QCOMPARE(v.ShowTerrain, terrain);
  }

  void fitLevel() {
    // The limit is strict: 700 still counts as the small screen.
    QCOMPARE(FitLevelForScreen(701), 2);
    QCOMPARE(FitLevelForScreen(700), 1);
  }
};

REGISTER_TEST(GeometryTest);
#include "GeometryTest.moc"
