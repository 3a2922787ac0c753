// The measured way over the map, painted into an image of 200 x 200 with world (0,0) at view
// pixel (100,100) at level 4 (ten hundredths a pixel), checked at the pixels the geometry
// predicts: the legs orange on a black edge, the open leg dashed, the squares at the points
// set, and each label's box beside its leg, the total's beside the last point.
#include <QTest>

#include "TestMain.h"
#include "TestWorld.h"
#include "mapview/Colors.h"
#include "mapview/MapFonts.h"
#include "mapview/MeasureDrawing.h"

namespace {

QRgb Pixel(const QImage& img, QPoint p) { return img.pixel(p) & 0xFFFFFF; }
QRgb Rgb(int colour) { return ColorFromInt(colour).rgb() & 0xFFFFFF; }

QImage Painted(const ViewState& v, const MeasureSketch& s) {
  QImage img(200, 200, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  DrawMeasure(p, v, s, MapFont());
  return img;
}

}  // namespace

class MeasureDrawingTest : public QObject {
  Q_OBJECT

 private slots:
  void legsPointsAndLabels();
  void openLegIsDashedAndHasNoSquare();
  void nothingWithoutPoints();
};

void MeasureDrawingTest::legsPointsAndLabels() {
  TestScene scene;
  // (0,0), 5.0E, then 4.0S of it: view pixels (100,100), (150,100), (150,140).
  MeasureSketch s;
  s.Points = {{0, 0}, {500, 0}, {500, 400}};
  s.Legs = {QStringLiteral("5 km E"), QStringLiteral("4 km S")};
  s.Total = QStringLiteral("Total 9 km");
  const QImage img = Painted(scene.View, s);
  const QRgb orange = Rgb(MeasureLineColor);
  const QRgb edge = Rgb(MeasureEdgeColor);
  // The first leg: orange along y 100 between the squares, black just above and below.
  QCOMPARE(Pixel(img, {110, 100}), orange);
  QCOMPARE(Pixel(img, {110, 99}), edge);
  QCOMPARE(Pixel(img, {110, 101}), edge);
  QCOMPARE(Pixel(img, {110, 103}), qRgb(255, 255, 255) & 0xFFFFFF);
  // The second leg down x 150.
  QCOMPARE(Pixel(img, {150, 120}), orange);
  QCOMPARE(Pixel(img, {149, 120}), edge);
  // A square at each point: a black outline 5 pixels across, orange inside.
  for (const QPoint& at : {QPoint(100, 100), QPoint(150, 100), QPoint(150, 140)}) {
    QCOMPARE(Pixel(img, at + QPoint(-2, -2)), edge);
    QCOMPARE(Pixel(img, at + QPoint(2, 2)), edge);
    QCOMPARE(Pixel(img, at + QPoint(1, -1)), orange);
  }
  // The labels: a black frame with the pale fill inside, where the boxes are said to be.
  const QFontMetrics fm(MapFont());
  const QRect first = MeasureLegLabelBox(fm, {100, 100}, {150, 100}, s.Legs[0]);
  QCOMPARE(first.left(), 125 + 6);
  QCOMPARE(first.bottom(), 100 - 6 - 1);
  const QRect total = MeasureTotalLabelBox(fm, {150, 140}, s.Total);
  QCOMPARE(total.topLeft(), QPoint(158, 148));
  for (const QRect& box :
       {first, MeasureLegLabelBox(fm, {150, 100}, {150, 140}, s.Legs[1]), total}) {
    QCOMPARE(Pixel(img, box.topLeft()), edge);
    QCOMPARE(Pixel(img, box.bottomLeft()), edge);
    QCOMPARE(Pixel(img, box.topLeft() + QPoint(1, 1)), Rgb(MeasureLabelColor));
  }
}

void MeasureDrawingTest::openLegIsDashedAndHasNoSquare() {
  TestScene scene;
  MeasureSketch s;
  s.Points = {{0, 0}, {800, 0}};  // to the pointer at (180,100)
  s.Legs = {QStringLiteral("8 km E")};
  s.OpenEnd = true;
  const QImage img = Painted(scene.View, s);
  int orange = 0;
  int edge = 0;
  for (int x = 110; x < 170; ++x) {
    const QRgb c = Pixel(img, {x, 100});
    orange += c == Rgb(MeasureLineColor);
    edge += c == Rgb(MeasureEdgeColor);
  }
  // Dashes: orange and the black edge between them.
  QVERIFY2(orange > 20 && edge > 10, qPrintable(QStringLiteral("%1 %2").arg(orange).arg(edge)));
  // The first point has its square; the pointer's end has none.
  QCOMPARE(Pixel(img, {98, 98}), Rgb(MeasureEdgeColor));
  QCOMPARE(Pixel(img, {178, 98}), qRgb(255, 255, 255) & 0xFFFFFF);
}

void MeasureDrawingTest::nothingWithoutPoints() {
  TestScene scene;
  QImage blank(200, 200, QImage::Format_RGB32);
  blank.fill(Qt::white);
  QCOMPARE(Painted(scene.View, MeasureSketch{}), blank);
}

REGISTER_TEST(MeasureDrawingTest);
#include "MeasureDrawingTest.moc"
