// The stretch of the picture into the back buffer: whole source pixels, the right rows and
// columns, only the visible part.
#include <QTest>

#include "TestMain.h"
#include "mapview/Colors.h"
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
    // A picture centred in a wider area: its first column after the surround.
    QTest::newRow("centred: the first column")
        << 2 << QSize(700, 512) << QPoint(-94, 0) << QPoint(94, 0) << QPoint(0, 0);
    QTest::newRow("centred: the last column")
        << 2 << QSize(700, 512) << QPoint(-94, 0) << QPoint(605, 511) << QPoint(2044, 2044);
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

  // No smoothing anywhere: every buffer pixel is the picture pixel its map pixel holds, where
  // the conversions put the items.
  void wholePixelsOnly() {
    ViewState v;
    SetZoomLevel(v, 6);
    v.BoxWidth = 123;
    v.BoxHeight = 77;
    ComputeView(v, 1001, 2002);
    QImage buffer;
    QVERIFY(StretchBuffer(Picture, v, buffer));  // not prepared: any format is read
    for (int x = 0; x < buffer.width(); ++x)
      QCOMPARE(buffer.pixel(x, 10),
               Code((v.HPos + x) * v.Scale / 1000, (v.VPos + 10) * v.Scale / 1000));
  }

  // Where the picture does not reach (centred in a wider area, or past its edge), the buffer
  // holds the surround's grey.
  void surroundOutsideThePicture_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QRect>("picture");
    QTest::newRow("centred across")
        << 2 << QSize(700, 512) << QPoint(-94, 0) << QRect(94, 0, 512, 512);
    QTest::newRow("centred down") << 2 << QSize(512, 600) << QPoint(0, -44)
                                  << QRect(0, 44, 512, 512);
    QTest::newRow("past the right edge")
        << 4 << QSize(256, 256) << QPoint(1900, 0) << QRect(0, 0, 148, 256);
  }
  void surroundOutsideThePicture() {
    QFETCH(int, level);
    QFETCH(QSize, area);
    QFETCH(QPoint, scroll);
    QFETCH(QRect, picture);
    ViewState v;
    SetZoomLevel(v, level);
    v.BoxWidth = area.width();
    v.BoxHeight = area.height();
    ComputeView(v, scroll.x(), scroll.y());
    QCOMPARE(PictureRect(v), picture);
    QImage buffer;
    QVERIFY(StretchBuffer(Picture, v, buffer));
    QCOMPARE(buffer.size(), area);
    const QRgb grey = ColorFromInt(SurroundColor).rgb();
    for (int y = 0; y < area.height(); y += 7)
      for (int x = 0; x < area.width(); x += 5)
        QCOMPARE(buffer.pixel(x, y), picture.contains(x, y) ? Code((v.HPos + x) * v.Scale / 1000,
                                                                   (v.VPos + y) * v.Scale / 1000)
                                                            : grey);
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
