// The stretch of the picture into the back buffer: whole source pixels, the right rows and
// columns, only the visible part.
#include <QTest>

#include "TestMain.h"
#include "mapview/MapBuffer.h"

namespace {

// Every picture pixel tells its own position.
QRgb Code(int x, int y) { return qRgb(x & 255, y & 255, ((x >> 8) << 4) | (y >> 8)); }

QImage CodedPicture() {
  QImage pic(2048, 2048, QImage::Format_RGB32);
  for (int y = 0; y < 2048; ++y)
    for (int x = 0; x < 2048; ++x) pic.setPixel(x, y, Code(x, y));
  return pic;
}

}  // namespace

class BufferTest : public QObject {
  Q_OBJECT
  QImage Picture = CodedPicture();

 private slots:
  void stretch_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QPoint>("bufPixel");
    QTest::addColumn<QPoint>("srcPixel");
    // Level 1 shrinks: buffer column i shows picture column 8i (seven of eight dropped).
    QTest::newRow("level 1 first")
        << 1 << QSize(256, 256) << QPoint(0, 0) << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("level 1 drops")
        << 1 << QSize(256, 256) << QPoint(0, 0) << QPoint(255, 3) << QPoint(2040, 24);
    // Level 4 is one to one.
    QTest::newRow("level 4 one to one")
        << 4 << QSize(200, 100) << QPoint(300, 400) << QPoint(17, 99) << QPoint(317, 499);
    // Level 10, 200 pixels wide: 3 source columns (1020..1022) over 200 buffer columns;
    // column i shows 1020 + i*3 div 200.
    QTest::newRow("level 10 repeats, first block")
        << 10 << QSize(200, 200) << QPoint(68000, 68600) << QPoint(66, 0) << QPoint(1020, 1029);
    QTest::newRow("level 10 repeats, second block")
        << 10 << QSize(200, 200) << QPoint(68000, 68600) << QPoint(67, 67) << QPoint(1021, 1030);
    QTest::newRow("level 10 repeats, last")
        << 10 << QSize(200, 200) << QPoint(68000, 68600) << QPoint(199, 199) << QPoint(1022, 1031);
    // 50 pixels at level 10 cover less than one picture pixel: that one pixel fills them.
    QTest::newRow("level 10, area under one pixel")
        << 10 << QSize(50, 50) << QPoint(68000, 68600) << QPoint(49, 49) << QPoint(1020, 1029);
    // Past the right edge the buffer is narrower and ends with the last picture column.
    QTest::newRow("cut at the right edge")
        << 4 << QSize(256, 256) << QPoint(1900, 0) << QPoint(147, 5) << QPoint(2047, 5);
  }
  void stretch() {
    QFETCH(int, level);
    QFETCH(QSize, area);
    QFETCH(QPoint, scroll);
    QFETCH(QPoint, bufPixel);
    QFETCH(QPoint, srcPixel);
    ViewState v;
    SetZoomLevel(v, level);
    v.BoxWidth = area.width();
    v.BoxHeight = area.height();
    ComputeView(v, scroll.x(), scroll.y());
    QImage buffer;
    QVERIFY(StretchBuffer(PrepareMapImage(Picture), v, buffer));
    QCOMPARE(buffer.size(), QSize(v.BufWidth, v.BufHeight));
    QCOMPARE(buffer.pixel(bufPixel), Code(srcPixel.x(), srcPixel.y()));
  }

  // No smoothing anywhere: every buffer pixel is some picture pixel, and the columns a row
  // shows never go backwards.
  void wholePixelsOnly() {
    ViewState v;
    SetZoomLevel(v, 6);
    v.BoxWidth = 123;
    v.BoxHeight = 77;
    ComputeView(v, 1001, 2002);
    QImage buffer;
    QVERIFY(StretchBuffer(Picture, v, buffer));  // not prepared: any format is read
    int lastX = -1;
    for (int x = 0; x < buffer.width(); ++x) {
      const QRgb c = buffer.pixel(x, 10);
      const int sx = qRed(c) | ((qBlue(c) >> 4) << 8);
      const int sy = qGreen(c) | ((qBlue(c) & 15) << 8);
      QCOMPARE(c, Code(sx, sy));
      QVERIFY(sx >= v.SrcLeft && sx < v.SrcLeft + v.SrcWidth);
      QVERIFY(sx >= lastX);
      lastX = sx;
    }
  }

  void emptyAreaKeepsTheOldBuffer() {
    ViewState v;
    SetZoomLevel(v, 4);
    v.BoxWidth = 0;
    v.BoxHeight = 100;
    ComputeView(v, 0, 0);
    QImage buffer(5, 5, QImage::Format_RGB32);
    buffer.fill(Qt::red);
    QVERIFY(!StretchBuffer(Picture, v, buffer));
    QCOMPARE(buffer.size(), QSize(5, 5));
    QCOMPARE(buffer.pixel(2, 2), qRgb(255, 0, 0));
  }
};

REGISTER_TEST(BufferTest);
#include "BufferTest.moc"
