// The limits of the map picture: what the header check accepts and refuses before anything
// is decoded, the decoder's agreement with it, and the view arithmetic at the extremes of
// every picture it accepts, at every level.
#include <QBuffer>
#include <QTest>
#include <climits>

#include "BmpFiles.h"
#include "TestMain.h"
#include "mapview/MapPicture.h"
#include "mapview/ViewGeometry.h"

namespace {

// Works on its own copy, so the caller's header stays intact, and writes the value lowest byte
// first, as BMP fields are stored: 41 in four bytes becomes 29 00 00 00 in hex. The bytes from at
// to at + bytes must lie inside the array.
QByteArray Patched(QByteArray b, int at, quint32 value, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
  return b;
}

// The height must be positive here, even for a header that stores its rows top down with a
// negative one.
qint64 WholeFile(qint64 w, qint64 h, int bits = 24) {
  return bmp::Header(w, h, bits).size() + bmp::DataBytes(w, h, bits);
}

// Division as the view does it (toward zero), in 64 bits.
qint64 Div(qint64 a, qint64 b) { return a / b; }

}  // namespace

class PictureLimitsTest : public QObject {
  Q_OBJECT

 private slots:
  void headerCheck_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<QString>("problem");  // empty: accepted
    QTest::addColumn<qint64>("fileBytes");
    const QByteArray supplied = bmp::Header(2048, 2048);
    const qint64 suppliedSize = WholeFile(2048, 2048);
    QTest::newRow("the supplied picture") << supplied << suppliedSize << QString() << suppliedSize;
    QTest::newRow("largest, 16384 a side") << bmp::Header(16384, 16384) << WholeFile(16384, 16384)
                                           << QString() << WholeFile(16384, 16384);
    // A negative height marks rows stored from the top, so the sizes are worked out from 50.
    QTest::newRow("rows top down")
        << bmp::Header(100, -50) << WholeFile(100, 50) << QString() << WholeFile(100, 50);
    // The expected size is what the header calls for, not the length on disk.
    QTest::newRow("trailing bytes do not matter")
        << supplied << suppliedSize + 100 << QString() << suppliedSize;
    // 54 bytes of headers, 256 palette entries of 4 bytes, and 10 rows of 10 bytes, each padded to
    // 12.
    QTest::newRow("8 bits with a palette")
        << bmp::Header(10, 10, 8) << WholeFile(10, 10, 8) << QString() << qint64(54 + 1024 + 120);
    // The file size is complete, so that only the width can be the reason for refusal.
    QTest::newRow("one pixel too wide")
        << bmp::Header(16385, 1) << WholeFile(16385, 1) << "16385 x 1 pixels" << qint64(0);
    QTest::newRow("2,200,000 x 1")
        << bmp::Header(2200000, 1) << WholeFile(2200000, 1)
        << "2200000 x 1 pixels; a map picture may have at most 16384" << qint64(0);
    // This file is also far too short, yet the message must name the dimensions: the side limit is
    // reported ahead of missing data.
    QTest::newRow("100,000 x 100,000, header only")
        << bmp::Header(100000, 100000) << qint64(54) << "100000 x 100000" << qint64(0);
    // Negating INT_MIN does not fit in 32 bits, so the height has to be widened before its sign is
    // dropped to give 2147483648.
    QTest::newRow("the smallest height")
        << bmp::Header(10, INT_MIN) << qint64(1 << 20) << "10 x 2147483648" << qint64(0);
    QTest::newRow("no columns") << bmp::Header(0, 10) << qint64(54) << "0 x 10" << qint64(0);
    QTest::newRow("not a BMP") << QByteArray("GIF89a, not a bitmap at all") << qint64(27)
                               << "not a BMP picture" << qint64(0);
    QTest::newRow("file ends in the header")
        << supplied.left(30) << qint64(30) << "ends inside its header" << qint64(0);
    QTest::newRow("one byte short") << supplied << suppliedSize - 1
                                    << QString("incomplete: the file holds %1 of the %2 bytes")
                                           .arg(suppliedSize - 1)
                                           .arg(suppliedSize)
                                    << qint64(0);
    // Offset 14 holds the size of the info header, which tells its kind.
    QTest::newRow("unknown info header")
        << Patched(supplied, 14, 41, 4) << suppliedSize << "known kind" << qint64(0);
    // Offset 28 is the two-byte count of bits per pixel.
    QTest::newRow("7 bits a pixel")
        << Patched(supplied, 28, 7, 2) << suppliedSize << "7 bits" << qint64(0);
    // Offset 30 is the compression field, where 1 means 8-bit run-length coding.
    const QByteArray rle8 = Patched(bmp::Header(64, 64, 8), 30, 1, 4);
    // Offset 34 is the size of the pixel data. With compression it cannot be worked out from width
    // and height, so zero is refused.
    QTest::newRow("compressed without a size")
        << Patched(rle8, 34, 0, 4) << qint64(1 << 20) << "no size" << qint64(0);
    // With one byte of file the picture is incomplete as well, but the message must be about the
    // absurd size.
    QTest::newRow("compressed, absurd size")
        << Patched(rle8, 34, 0xffffffffu, 4) << qint64(1) << "more compressed" << qint64(0);
    QTest::newRow("compressed, whole") << Patched(rle8, 34, 5000, 4) << qint64(54 + 1024 + 5000)
                                       << QString() << qint64(54 + 1024 + 5000);
  }
  // The size is passed apart from the head, so files of hundreds of megabytes are tried without
  // making them.
  void headerCheck() {
    QFETCH(QByteArray, head);
    QFETCH(qint64, fileSize);
    QFETCH(QString, problem);
    QFETCH(qint64, fileBytes);
    const MapPictureCheck c = CheckMapPicture(head.left(MapPictureHeadBytes), fileSize);
    QCOMPARE(c.Ok, problem.isEmpty());
    if (c.Ok) {
      QCOMPARE(c.FileBytes, fileBytes);
      QCOMPARE(c.ImageBytes, qint64(c.Width) * c.Height * 4);
    } else {
      // A fragment of the message is enough; the full text is printed when it does not match.
      QVERIFY2(c.Problem.contains(problem), qPrintable(c.Problem));
    }
  }

  // Pictures as an image program writes them pass the check and decode to what it declares.
  void checkedPicturesDecode_data() {
    QTest::addColumn<QImage>("image");
    // A row of 37 pixels takes 111 bytes at 24 bits and is padded to 112.
    QImage rgb(37, 5, QImage::Format_RGB32);  // rows padded to four bytes
    for (int y = 0; y < rgb.height(); ++y)
      for (int x = 0; x < rgb.width(); ++x) rgb.setPixel(x, y, qRgb(x * 6, y * 50, 7));
    QTest::newRow("24 bits") << rgb;
    // Colours lost in this conversion are gone before the picture is saved, so the decoded one can
    // still be compared exactly.
    QTest::newRow("8 bits") << rgb.convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("1 bit") << rgb.convertToFormat(QImage::Format_Mono);
  }
  void checkedPicturesDecode() {
    QFETCH(QImage, image);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&out, "BMP"));
    const MapPictureCheck c = CheckMapPicture(bytes.left(MapPictureHeadBytes), bytes.size());
    QVERIFY2(c.Ok, qPrintable(c.Problem));
    QCOMPARE(c.FileBytes, bytes.size());
    QString problem;
    const QImage decoded = DecodeMapPicture(bytes, c, problem);
    QVERIFY2(!decoded.isNull(), qPrintable(problem));
    // The decoder may return another pixel format than the one saved, so both sides are brought to
    // RGB32 first.
    QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32),
             image.convertToFormat(QImage::Format_RGB32));
    // Cut by one byte, the same file is incomplete.
    QVERIFY(!CheckMapPicture(bytes.left(MapPictureHeadBytes), bytes.size() - 1).Ok);
  }

  // Every conversion of the view, for the smallest and largest pictures accepted, at every
  // level (the whole world at its fit scale), with map areas up to the largest window (32767
  // pixels), scrolled to both ends and centred on the picture's corners and on far-off locations:
  // the 32-bit results equal the exact ones.
  void viewArithmeticStaysIn32Bits() {
    const QSize pictures[] = {{1, 1},
                              {2048, 2048},
                              {MaxMapPictureSide, MaxMapPictureSide},
                              {MaxMapPictureSide, 1},
                              {1, MaxMapPictureSide}};
    const int areas[] = {0, 1, 512, 32767};
    int checked = 0;
    for (const QSize pic : pictures)
      for (int fit = 1; fit <= 2; ++fit)
        for (int level = fit; level <= MaxZoomLevel; ++level)
          for (int area : areas) {
            ViewState v;
            v.MapWidth = pic.width();
            v.MapHeight = pic.height();
            v.FitLevel = fit;
            // The whole world takes the scale that fits the area, as the window gives it.
            v.FitScale = FitScaleFor(pic.width(), pic.height(), QSize(area, area));
            // The fit level and fit scale are filled in before this call, and the scale is read
            // only after it.
            SetZoomLevel(v, level);
            v.BoxWidth = v.BoxHeight = area;
            // Held in 64 bits so that the products below are exact.
            const qint64 s = v.Scale;
            const QString where = QStringLiteral("picture %1x%2, level %3 (fit %4), area %5")
                                      .arg(pic.width())
                                      .arg(pic.height())
                                      .arg(level)
                                      .arg(fit)
                                      .arg(area);
            // QFAIL returns from this lambda only, so the loops go on after a mismatch has been
            // recorded.
            const auto same = [&](qint64 got, qint64 exact, const char* what) {
              ++checked;
              if (got != exact)
                QFAIL(qPrintable(
                    QStringLiteral("%1: %2 is %3, not %4").arg(where, what).arg(got).arg(exact)));
            };
            const QPoint zoomed = ZoomedMapSize(v);
            same(zoomed.x(), Div(qint64(pic.width()) * 1000, s), "zoomed width");
            same(zoomed.y(), Div(qint64(pic.height()) * 1000, s), "zoomed height");
            const ScrollSetup bars = ScrollSetupFor(v, QSize(area, area), 0, INT_MAX, INT_MAX);
            // A picture narrower than the area has one scroll position, a negative one that
            // centres it: 100 pixels in an area of 512 give -206.
            const qint64 centred = -Div(area - zoomed.x(), 2);
            same(bars.HMax, zoomed.x() > area ? zoomed.x() - area : centred, "scroll maximum");
            same(bars.HMin, zoomed.x() > area ? 0 : centred, "scroll minimum");
            for (const int hpos : {bars.HMin, bars.HMax}) {
              const int vpos = hpos == bars.HMin ? bars.VMin : bars.VMax;
              ComputeView(v, hpos, vpos);
              // A rounding term in whole pixels: 2 at scale 20, and 0 once the scale is above 50.
              const qint64 r = 100 / (2 * s);
              same(v.ViewMinX, Div(s * (hpos - ViewMargin + r), 100) - MapOriginX, "ViewMinX");
              // Widened before the additions, which would otherwise begin in 32 bits.
              same(v.ViewMaxX, Div(s * (qint64(hpos) + area + ViewMargin + r), 100) - MapOriginX,
                   "ViewMaxX");
              same(v.ViewMaxY, Div(s * (qint64(vpos) + area + ViewMargin + r), 100) - MapOriginY,
                   "ViewMaxY");
              // A negative scroll position is the blank strip left of the picture, so -206 puts
              // its left edge at 206.
              const qint64 picLeft = std::clamp<qint64>(-qint64(hpos), 0, area);
              const qint64 srcLeft = Div(std::max<qint64>(0, hpos) * s, 1000);
              qint64 srcWidth = Div((area - picLeft) * s, 1000);
              qint64 picWidth = area - picLeft;
              // The source is cut at the picture's right edge and the drawn width follows from
              // what remains. At scale 1000, a 100-pixel picture centred in 512 first asks for 306
              // columns, then gets 100 columns drawn 100 wide.
              if (pic.width() - srcLeft < srcWidth) {
                srcWidth = pic.width() - srcLeft;
                picWidth = Div(srcWidth * 1000, s);
              }
              same(v.SrcLeft, srcLeft, "SrcLeft");
              same(v.SrcWidth, srcWidth, "SrcWidth");
              same(v.PicLeft, picLeft, "PicLeft");
              same(v.PicWidth, picWidth, "PicWidth");
              same(v.BufWidth, area, "BufWidth");
              same(v.SrcTop, Div(std::max<qint64>(0, vpos) * s, 1000), "SrcTop");
            }
            // The picture's corners and locations far beyond any the readers give.
            for (const qint64 x : {qint64(-MapOriginX), qint64(-MapOriginX) + 10 * pic.width(),
                                   qint64(-1000000), qint64(1000000)}) {
              // A picture pixel covers ten world units (1000 / s screen pixels against 100 / s for
              // a unit), which is why the loop reaches the right edge at 10 times the width.
              const QPoint m = WorldToMap(v, static_cast<int>(x), static_cast<int>(x));
              same(m.x(), Div((x + MapOriginX) * 100, s), "WorldToMap x");
              same(m.y(), Div((x + MapOriginY) * 100, s), "WorldToMap y");
              const QPoint c =
                  CenterOnTarget(v, static_cast<int>(x), static_cast<int>(x), ScrollRange(bars));
              // Half the area is turned into world units and truncated before the location is
              // converted, and that order affects the result. An area of 512 at scale 500 takes
              // off 1280 units.
              const qint64 px = Div((x - Div(qint64(area) * s, 200) + MapOriginX) * 100, s);
              // Far-off locations end at a limit of the scroll range. HMin never exceeds HMax, as
              // std::clamp requires.
              same(c.x(), std::clamp<qint64>(px, bars.HMin, bars.HMax), "CenterOn column");
            }
          }
    // Guards against loops that hardly run. Each combination makes 34 comparisons: 4 for sizes and
    // scroll limits, 18 for two scroll positions and 12 for four locations. Five pictures and four
    // areas make that 680 for each pair of fit and level, so at least 15 such pairs are needed.
    QVERIFY(checked > 10000);
  }
};

REGISTER_TEST(PictureLimitsTest);
#include "PictureLimitsTest.moc"
