// The overview inset: the view's rectangle on it at every zoom level (worked out by hand: an
// inset pixel of the 128-pixel picture is 16 picture pixels, so Scale/16000 of a map pixel), its
// place in the map area, the world location under its pixels, and its painting.
#include <QTest>

#include "TestMain.h"
#include "mapview/Colors.h"
#include "mapview/Overview.h"

namespace {

// The view of an 800 x 600 map area at level with the given scroll positions (2048 x 2048
// picture; the Full tab's level 2 at its own scale).
ViewState ViewAt(int level, int hpos, int vpos) {
  ViewState v;
  v.FitLevel = 2;
  v.BoxWidth = 800;
  v.BoxHeight = 600;
  SetZoomLevel(v, level);
  ComputeView(v, hpos, vpos);
  return v;
}

QRgb Pixel(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
QRgb Rgb(int colour) { return ColorFromInt(colour).rgb() & 0xFFFFFF; }

}  // namespace

class OverviewTest : public QObject {
  Q_OBJECT

 private slots:
  void viewBoxAtEveryLevel_data();
  void viewBoxAtEveryLevel();
  void sizeAndPlace_data();
  void sizeAndPlace();
  void worldUnderAPixel_data();
  void worldUnderAPixel();
  void painted();
  void scaledForTheScreen();
};

void OverviewTest::viewBoxAtEveryLevel_data() {
  QTest::addColumn<int>("level");
  QTest::addColumn<int>("hpos");
  QTest::addColumn<int>("vpos");
  QTest::addColumn<QRect>("box");
  // Levels 1 and 2: the picture (256, 512 pixels) is smaller than the area, centred in it; the
  // view holds the whole world.
  QTest::newRow("level 1") << 1 << -272 << -172 << QRect(0, 0, 128, 128);
  QTest::newRow("level 2") << 2 << -144 << -44 << QRect(0, 0, 128, 128);
  // 200/8 = 25 .. 1000/8 = 125; 160/8 = 20 .. 760/8 = 95.
  QTest::newRow("level 3") << 3 << 200 << 160 << QRect(25, 20, 100, 75);
  // 800/16 = 50 .. 100; 480/16 = 30 .. 1080/16 = 67.5, rounded out to 68.
  QTest::newRow("level 4") << 4 << 800 << 480 << QRect(50, 30, 50, 38);
  // /32: 50 .. 75; 100 .. 118.75 (119).
  QTest::newRow("level 5") << 5 << 1600 << 3200 << QRect(50, 100, 25, 19);
  // /64: 50 .. 62.5 (63); the top edge: 0 .. 9.375 (10).
  QTest::newRow("level 6") << 6 << 3200 << 0 << QRect(50, 0, 13, 10);
  // /128: 63 .. 69.25 (70); the bottom edge of the world: 123.31 (123) .. 128.
  QTest::newRow("level 7") << 7 << 8064 << 15784 << QRect(63, 123, 7, 5);
  // 62/16000: the left edge, 0 .. 3.1 (4): too narrow, 5 pixels from the edge; 77.5 (77) ..
  // 79.8 (80): 5 pixels about 78.
  QTest::newRow("level 8") << 8 << 0 << 20000 << QRect(0, 76, 5, 5);
  // 30/16000: 75 .. 76.5 (77), 5 pixels about 76; the top edge, 0 .. 1.1 (2).
  QTest::newRow("level 9") << 9 << 40000 << 0 << QRect(74, 0, 5, 5);
  // 15/16000 at the right edge of the world: 127.25 (127) .. 128, kept inside; 63.99 (63) ..
  // 64.56 (65), 5 pixels about 64.
  QTest::newRow("level 10") << 10 << 135733 << 68266 << QRect(123, 62, 5, 5);
}

void OverviewTest::viewBoxAtEveryLevel() {
  QFETCH(int, level);
  QFETCH(int, hpos);
  QFETCH(int, vpos);
  QFETCH(QRect, box);
  const ViewState v = ViewAt(level, hpos, vpos);
  QCOMPARE(v.Scale, LevelScale[level]);
  QCOMPARE(OverviewViewBox(v, OverviewSize(v.MapWidth, v.MapHeight)), box);
}

void OverviewTest::sizeAndPlace_data() {
  QTest::addColumn<QSize>("map");
  QTest::addColumn<QSize>("area");
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<QRect>("place");  // with the frame
  QTest::newRow("square world, large area")
      << QSize(2048, 2048) << QSize(800, 600) << QSize(128, 128) << QRect(662, 8, 130, 130);
  QTest::newRow("a wide world") << QSize(2048, 1024) << QSize(800, 600) << QSize(128, 64)
                                << QRect(662, 8, 130, 66);
  QTest::newRow("a tall world") << QSize(500, 1000) << QSize(800, 600) << QSize(64, 128)
                                << QRect(726, 8, 66, 130);
  // 130 + 2 * 8 = 146: shown up to half of the area, no further.
  QTest::newRow("just room") << QSize(2048, 2048) << QSize(292, 292) << QSize(128, 128)
                             << QRect(154, 8, 130, 130);
  QTest::newRow("too narrow") << QSize(2048, 2048) << QSize(291, 600) << QSize(128, 128) << QRect();
  QTest::newRow("too low") << QSize(2048, 2048) << QSize(800, 291) << QSize(128, 128) << QRect();
}

void OverviewTest::sizeAndPlace() {
  QFETCH(QSize, map);
  QFETCH(QSize, area);
  QFETCH(QSize, picture);
  QFETCH(QRect, place);
  QCOMPARE(OverviewSize(map.width(), map.height()), picture);
  QCOMPARE(OverviewPlace(area, picture), place);
}

void OverviewTest::worldUnderAPixel_data() {
  QTest::addColumn<QPoint>("pixel");
  QTest::addColumn<QPoint>("world");
  // An inset pixel is 160 hundredths: its middle 80 in from its edges.
  QTest::newRow("top-left pixel") << QPoint(0, 0) << QPoint(-10120, -10210);
  QTest::newRow("bottom-right pixel") << QPoint(127, 127) << QPoint(10200, 10110);
  QTest::newRow("the pixel of the world's origin")
      << QPoint(63, 64) << QPoint(-10200 + 63 * 160 + 80, -10290 + 64 * 160 + 80);
  QTest::newRow("outside: brought in") << QPoint(-5, 500) << QPoint(-10120, 10110);
}

void OverviewTest::worldUnderAPixel() {
  QFETCH(QPoint, pixel);
  QFETCH(QPoint, world);
  const ViewState v = ViewAt(5, 1600, 3200);
  QCOMPARE(OverviewWorldAt(v, QSize(128, 128), pixel), world);
}

void OverviewTest::painted() {
  // A picture of four coloured quarters, scaled to the inset and painted with the view's box.
  QImage world(2048, 2048, QImage::Format_RGB32);
  world.fill(Qt::blue);
  {
    QPainter p(&world);
    p.fillRect(0, 0, 1024, 1024, Qt::green);
  }
  const QImage scaled = ScaleOverview(world, QSize(128, 128));
  QCOMPARE(scaled.size(), QSize(128, 128));
  QImage inset(130, 130, QImage::Format_RGB32);
  inset.fill(Qt::black);
  const QRect box(50, 30, 50, 38);
  {
    QPainter p(&inset);
    PaintOverview(p, scaled, QSize(128, 128), box);
  }
  QCOMPARE(Pixel(inset, 0, 0), Rgb(OverviewFrameColor));
  QCOMPARE(Pixel(inset, 129, 129), Rgb(OverviewFrameColor));
  QCOMPARE(Pixel(inset, 1 + 10, 1 + 10), qRgb(0, 255, 0) & 0xFFFFFF);  // the green quarter
  QCOMPARE(Pixel(inset, 1 + 120, 1 + 120), qRgb(0, 0, 255) & 0xFFFFFF);
  // The box's line on its outermost pixels (one pixel in for the frame), the ring around it.
  for (const QPoint& p : {QPoint(51, 31), QPoint(100, 31), QPoint(51, 68), QPoint(100, 68),
                          QPoint(75, 31), QPoint(51, 50)})
    QCOMPARE(Pixel(inset, p.x(), p.y()), Rgb(OverviewBoxColor));
  for (const QPoint& p : {QPoint(50, 30), QPoint(101, 69), QPoint(75, 30), QPoint(101, 50)})
    QCOMPARE(Pixel(inset, p.x(), p.y()), Rgb(OverviewRingColor));
  // Inside the box the picture shows through.
  QCOMPARE(Pixel(inset, 60, 40), qRgb(0, 255, 0) & 0xFFFFFF);
}

void OverviewTest::scaledForTheScreen() {
  // At a screen of twice the density the scaled picture has its pixels, and paints at the
  // inset's size.
  QImage world(2048, 1024, QImage::Format_RGB32);
  world.fill(Qt::red);
  const QImage twice = ScaleOverview(world, QSize(128, 64), 2.0);
  QCOMPARE(twice.size(), QSize(256, 128));
  QCOMPARE(twice.devicePixelRatio(), 2.0);
  QCOMPARE(twice.pixel(100, 100) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
  QVERIFY(ScaleOverview(QImage(), QSize(128, 64)).isNull());
}

REGISTER_TEST(OverviewTest);
#include "OverviewTest.moc"
