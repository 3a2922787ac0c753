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
    QTest::addColumn<QRect>("pic");   // the buffer's part the picture covers
    QTest::addColumn<QRect>("view");  // left=ViewMinX, top=ViewMinY, right/bottom = max
    // 700 pixels at level 2: the source is cut to the picture, which covers 512 columns of the
    // buffer; the rest is surround.
    QTest::newRow("700 wide at level 2")
        << 2 << QSize(700, 512) << QPoint(0, 0) << QRect(0, 0, 2048, 2048) << QRect(0, 0, 512, 512)
        << QRect(QPoint(-10840, -10930), QPoint(18440, 10830));
    // The same picture centred: 94 columns of surround on each side.
    QTest::newRow("700 wide at level 2, centred")
        << 2 << QSize(700, 512) << QPoint(-94, 0) << QRect(0, 0, 2048, 2048)
        << QRect(94, 0, 512, 512) << QRect(QPoint(-14600, -10930), QPoint(14680, 10830));
    QTest::newRow("level 4 inside the picture")
        << 4 << QSize(300, 200) << QPoint(100, 50) << QRect(100, 50, 300, 200)
        << QRect(0, 0, 300, 200) << QRect(QPoint(-9360, -9950), QPoint(-6040, -7630));
    QTest::newRow("level 4 past the right and bottom edges")
        << 4 << QSize(256, 256) << QPoint(1900, 2000) << QRect(1900, 2000, 148, 48)
        << QRect(0, 0, 148, 48) << QRect(QPoint(8640, 9550), QPoint(11520, 12430));
    QTest::newRow("level 10 keeps the area size")
        << 10 << QSize(512, 512) << QPoint(68000, 68600) << QRect(1020, 1029, 7, 7)
        << QRect(0, 0, 512, 512) << QRect(QPoint(-2, -2), QPoint(79, 79));
  }
  void computeView() {
    QFETCH(int, level);
    QFETCH(QSize, area);
    QFETCH(QPoint, scroll);
    QFETCH(QRect, src);
    QFETCH(QRect, pic);
    QFETCH(QRect, view);
    ViewState v = AtLevel(level);
    v.BoxWidth = area.width();
    v.BoxHeight = area.height();
    ComputeView(v, scroll.x(), scroll.y());
    QVERIFY(v.BufferReady);
    QCOMPARE(QPoint(v.HPos, v.VPos), scroll);
    QCOMPARE(QRect(v.SrcLeft, v.SrcTop, v.SrcWidth, v.SrcHeight), src);
    QCOMPARE(QSize(v.BufWidth, v.BufHeight), area);  // the buffer always fills the area
    QCOMPARE(PictureRect(v), pic);
    QCOMPARE(QRect(QPoint(v.ViewMinX, v.ViewMinY), QPoint(v.ViewMaxX, v.ViewMaxY)), view);
  }

  // The whole world in view: the largest scale at which the picture fits, preferring a level's
  // own scale where that gives the same size.
  void fitScale_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("scale");
    QTest::newRow("the level-2 size gives level 2") << QSize(2048, 2048) << QSize(512, 512) << 4000;
    QTest::newRow("a wider area: the height decides")
        << QSize(2048, 2048) << QSize(1400, 900) << 2275;
    QTest::newRow("square 700") << QSize(2048, 2048) << QSize(700, 700) << 2925;
    QTest::newRow("smaller than level 1") << QSize(2048, 2048) << QSize(100, 100) << 20480;
    QTest::newRow("a tall picture") << QSize(1000, 3000) << QSize(800, 600) << 5000;
    QTest::newRow("never beyond level 10") << QSize(10, 10) << QSize(5000, 5000) << 15;
    QTest::newRow("an empty area: one pixel") << QSize(2048, 2048) << QSize(0, 0) << 2048000;
  }
  void fitScale() {
    QFETCH(QSize, picture);
    QFETCH(QSize, area);
    QFETCH(int, scale);
    const int s = FitScaleFor(picture.width(), picture.height(), area);
    QCOMPARE(s, scale);
    // It fits; a larger scale makes it smaller; and every scale that makes it larger does not
    // fit (unless held at level 10).
    ViewState v;
    v.MapWidth = picture.width();
    v.MapHeight = picture.height();
    v.Scale = s;
    const QPoint size = ZoomedMapSize(v);
    QVERIFY(size.x() <= std::max(1, area.width()) && size.y() <= std::max(1, area.height()));
    v.Scale = s + 1;
    QVERIFY(ZoomedMapSize(v) != size);
    if (s == LevelScale[MaxZoomLevel]) return;
    int low = s;
    for (v.Scale = s - 1; ZoomedMapSize(v) == size; --v.Scale) low = v.Scale;
    v.Scale = low - 1;
    const QPoint larger = ZoomedMapSize(v);
    QVERIFY(larger.x() > std::max(1, area.width()) || larger.y() > std::max(1, area.height()));
  }

  // Rulers and hit test at a scale between the levels: grid lines no closer than at a level, and
  // the pick radius as many pixels as at the fit level's own scale.
  void tablesAtAnyScale_data() {
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("radius");
    QTest::newRow("level 2 itself") << 4000 << 2000 << 400;
    QTest::newRow("between levels 2 and 3") << 2275 << 2000 << 227;
    QTest::newRow("between levels 3 and 4") << 1500 << 1000 << 150;
    QTest::newRow("smaller than level 1") << 20480 << 2000 << 2048;
  }
  void tablesAtAnyScale() {
    QFETCH(int, scale);
    QFETCH(int, spacing);
    QFETCH(int, radius);
    ViewState v;
    v.FitLevel = 2;
    v.FitScale = scale;
    SetZoomLevel(v, 2);
    QCOMPARE(v.Scale, scale);
    QCOMPARE(GridSpacingAt(v), spacing);
    QCOMPARE(PickRadiusAt(v), radius);
    // The fixed levels keep their tables.
    for (int level = 3; level <= MaxZoomLevel; ++level) {
      SetZoomLevel(v, level);
      QCOMPARE(GridSpacingAt(v), GridSpacing[level]);
      QCOMPARE(PickRadiusAt(v), PickRadius[level]);
    }
  }

  void scrollSetup_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QSize>("area");  // without bars
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QRect>("range");  // from (HMin, VMin) to (HMax, VMax)
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("hbar");
    QTest::addColumn<bool>("vbar");
    // Level 4 (2048 pixels) in 528 x 416: the bars take 16 on each side.
    QTest::newRow("level 4: zoomed size minus the room the bars leave")
        << 4 << QSize(528, 416) << QPoint(50, 60) << QRect(QPoint(0, 0), QPoint(1536, 1648))
        << QPoint(50, 60) << true << true;
    QTest::newRow("position above the maximum is lowered")
        << 4 << QSize(528, 416) << QPoint(5000, 1700) << QRect(QPoint(0, 0), QPoint(1536, 1648))
        << QPoint(1536, 1648) << true << true;
    // Level 3 picture is 1024 pixels: no bar where it fits, and there it is centred.
    QTest::newRow("picture smaller than the area: centred, no bars")
        << 3 << QSize(1200, 1100) << QPoint(30, 40) << QRect(QPoint(-88, -38), QPoint(-88, -38))
        << QPoint(-88, -38) << false << false;
    QTest::newRow("too wide only: one bar, centred across the other way")
        << 3 << QSize(1000, 1200) << QPoint(10, 10) << QRect(QPoint(0, -80), QPoint(24, -80))
        << QPoint(10, -80) << true << false;
    // 1030 high: it fits, until the horizontal bar takes 16 of it.
    QTest::newRow("the one bar makes the other needed")
        << 3 << QSize(1000, 1030) << QPoint(0, 0) << QRect(QPoint(0, 0), QPoint(40, 10))
        << QPoint(0, 0) << true << true;
  }
  void scrollSetup() {
    QFETCH(int, level);
    QFETCH(QSize, area);
    QFETCH(QPoint, scroll);
    QFETCH(QRect, range);
    QFETCH(QPoint, pos);
    QFETCH(bool, hbar);
    QFETCH(bool, vbar);
    ViewState v = AtLevel(level);
    const ScrollSetup s = ScrollSetupFor(v, area, 16, scroll.x(), scroll.y());
    QCOMPARE(ScrollRange(s), range);
    QCOMPARE(QPoint(s.HPos, s.VPos), pos);
    QCOMPARE(s.HVisible, hbar);
    QCOMPARE(s.VVisible, vbar);
    const QSize room = area - QSize(vbar ? 16 : 0, hbar ? 16 : 0);
    QCOMPARE(s.Client, room);
    QCOMPARE(QPoint(s.HLargeStep, s.VLargeStep), QPoint(room.width() / 2, room.height() / 2));
    QCOMPARE(QPoint(s.HSmallStep, s.VSmallStep), QPoint(room.width() / 20, room.height() / 20));
  }

  // The whole world at the fit scale in any area: centred, no bars, every part of it in view.
  void wholeWorldInAnyArea_data() {
    QTest::addColumn<QSize>("area");
    QTest::newRow("800 x 600 window's area") << QSize(560, 500);
    QTest::newRow("maximised") << QSize(1690, 990);
    QTest::newRow("tall and narrow") << QSize(300, 900);
  }
  void wholeWorldInAnyArea() {
    QFETCH(QSize, area);
    ViewState v;
    v.FitLevel = 2;
    v.FitScale = FitScaleFor(v.MapWidth, v.MapHeight, area);
    SetZoomLevel(v, 2);
    const ScrollSetup s = ScrollSetupFor(v, area, 16, 0, 0);
    QVERIFY(!s.HVisible && !s.VVisible);
    v.BoxWidth = area.width();
    v.BoxHeight = area.height();
    ComputeView(v, s.HPos, s.VPos);
    const QRect pic = PictureRect(v);
    QVERIFY(QRect(QPoint(0, 0), area).contains(pic));
    QVERIFY(pic.width() == area.width() || pic.height() == area.height());  // the largest
    QVERIFY(qAbs(pic.left() - (area.width() - pic.right() - 1)) <= 1);      // centred
    QVERIFY(qAbs(pic.top() - (area.height() - pic.bottom() - 1)) <= 1);
    QCOMPARE(WorldToScreen(v, -MapOriginX, -MapOriginY), pic.topLeft());
  }

  void centerOn_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QPoint>("target");
    QTest::addColumn<QPoint>("pos");
    // Level 4, 200x200 area: x' = x - 1000, y' = y - 1000, then to map pixels.
    QTest::newRow("level 4 centres the location") << 4 << QPoint(500, -300) << QPoint(970, 899);
    QTest::newRow("clamped at the top-left") << 4 << QPoint(-10200, -10290) << QPoint(0, 0);
    QTest::newRow("clamped at the maximum") << 4 << QPoint(10200, 10200) << QPoint(1848, 1848);
  }
  void centerOn() {
    QFETCH(int, level);
    QFETCH(QPoint, target);
    QFETCH(QPoint, pos);
    ViewState v = AtLevel(level);
    v.FitLevel = 2;
    v.BoxWidth = 200;
    v.BoxHeight = 200;
    QCOMPARE(CenterOnTarget(v, target.x(), target.y(), QRect(0, 0, 1849, 1849)), pos);
    RecordCenter(v, target.x(), target.y());
    QCOMPARE(QPoint(v.CenterX, v.CenterY), target);
  }

  // Centring on the middle of the view keeps the view where it is, at every level and scroll
  // position away from the picture's edges: to a map pixel, or to the hundredth a location
  // holds where a hundredth is several pixels.
  void viewCentreIsWhatCenterOnKeeps_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QPoint>("scroll");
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
    v.BoxWidth = 511;
    v.BoxHeight = 300;
    v.HPos = scroll.x();
    v.VPos = scroll.y();
    const QPoint c = ViewCentre(v);
    const QPoint max = ZoomedMapSize(v);
    const QPoint back = CenterOnTarget(v, c.x(), c.y(), QRect(QPoint(0, 0), max));
    const int slack = 1 + 100 / v.Scale;
    QVERIFY2(qAbs(back.x() - scroll.x()) <= slack && qAbs(back.y() - scroll.y()) <= slack,
             qPrintable(QString("%1,%2").arg(back.x()).arg(back.y())));
  }

  void zoomButtons_data() {
    QTest::addColumn<int>("fit");
    QTest::addColumn<int>("fitScale");  // 0: the fit level's own
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::newRow("middle") << 2 << 0 << 5 << 6 << 4;
    QTest::newRow("top stays at 10") << 2 << 0 << 10 << 10 << 9;
    QTest::newRow("fit level stays") << 2 << 0 << 2 << 3 << 2;
    QTest::newRow("fit level 1") << 1 << 0 << 1 << 2 << 1;
    QTest::newRow("a larger whole world: in to level 3") << 2 << 2275 << 2 << 3 << 2;
    // On a large area the whole world is larger than level 3's picture: that level is passed.
    QTest::newRow("the whole world larger than level 3") << 2 << 1900 << 2 << 4 << 2;
    QTest::newRow("out from 4 to the whole world") << 2 << 1900 << 4 << 5 << 2;
    QTest::newRow("out from 5 to 4") << 2 << 1900 << 5 << 6 << 4;
  }
  void zoomButtons() {
    QFETCH(int, fit);
    QFETCH(int, fitScale);
    QFETCH(int, level);
    QFETCH(int, in);
    QFETCH(int, out);
    ViewState v;
    v.FitLevel = fit;
    v.FitScale = fitScale;
    SetZoomLevel(v, level);
    QCOMPARE(ZoomInLevel(v), in);
    QCOMPARE(ZoomOutLevel(v), out);
    QCOMPARE(ZoomStepsLevel(v, 1), in);
    QCOMPARE(ZoomStepsLevel(v, -1), out);
    QCOMPARE(ZoomStepsLevel(v, -20), fit);
    QCOMPARE(ZoomStepsLevel(v, 20), MaxZoomLevel);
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
