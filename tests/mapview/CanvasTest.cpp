// The direct pixel drawing never writes outside its image, wherever the shapes lie: the
// image is a window into a larger buffer whose border must stay untouched.
#include <QRandomGenerator>
#include <QTest>
#include <vector>

#include "TestRegistry.h"
#include "mapview/Icons.h"
#include "mapview/PixelCanvas.h"

class CanvasTest : public QObject {
  Q_OBJECT

 private slots:
  void staysInsideItsImage() {
    constexpr int Outer = 160;
    constexpr int Border = 20;
    constexpr int Inner = Outer - 2 * Border;
    std::vector<QRgb> memory(Outer * Outer, 0u);
    QImage window(reinterpret_cast<uchar*>(memory.data() + Border * Outer + Border), Inner, Inner,
                  Outer * 4, QImage::Format_RGB32);
    PixelCanvas canvas(window);
    IconSet icons;
    QRandomGenerator rng(99);
    auto coord = [&](bool far) {
      return far ? rng.bounded(-200000, 200000) : rng.bounded(-60, Inner + 60);
    };
    auto point = [&]() {
      const bool far = rng.bounded(4) == 0;
      return QPoint(coord(far), coord(far));
    };
    const QRgb ink = qRgb(255, 0, 0);
    for (int i = 0; i < 20000; ++i) {
      switch (rng.bounded(7)) {
        case 0:
          canvas.Line(point(), point(), ink);
          break;
        case 1:
          canvas.WideLine(point(), point(), 1 + rng.bounded(25), ink);
          break;
        case 2: {
          const QPoint a = point();
          canvas.FillRect(a.x(), a.y(), a.x() + rng.bounded(-10, 40), a.y() + rng.bounded(40), ink);
          break;
        }
        case 3: {
          QPolygon poly;
          for (int k = 0, n = 3 + rng.bounded(6); k < n; ++k) poly << point();
          canvas.FillPolygon(poly, ink);
          break;
        }
        case 4: {
          const int k = rng.bounded(IconCount);
          const QPoint a = point();
          canvas.Blit(icons.Image(k), icons.Runs(k), a.x(), a.y());
          break;
        }
        case 5: {
          const QPoint a = point();
          canvas.Mark2(a.x(), a.y(), ink, ink);
          canvas.Mark1(a.x(), a.y(), ink, ink);
          break;
        }
        default: {
          const std::vector<MaskRun> runs = {{0, -5, 30}, {3, 2, 4}, {-2, 0, 1}};
          const QPoint a = point();
          canvas.FillRuns(runs, a.x(), a.y(), ink);
          break;
        }
      }
    }
    int inside = 0;
    for (int y = 0; y < Outer; ++y)
      for (int x = 0; x < Outer; ++x) {
        const bool border = x < Border || y < Border || x >= Outer - Border || y >= Outer - Border;
        const QRgb c = memory[static_cast<size_t>(y * Outer + x)];
        if (border && c != 0u) QFAIL(qPrintable(QStringLiteral("wrote at %1,%2").arg(x).arg(y)));
        if (!border && c != 0u) ++inside;
      }
    QVERIFY(inside > Inner * Inner / 2);  // and it did draw
  }

  // Lines cover their start, never their end, and keep to the pixels between.
  void lineEnds_data() {
    QTest::addColumn<QPoint>("a");
    QTest::addColumn<QPoint>("b");
    QTest::addColumn<int>("pixels");
    QTest::newRow("horizontal") << QPoint(2, 5) << QPoint(12, 5) << 10;
    QTest::newRow("vertical up") << QPoint(4, 20) << QPoint(4, 3) << 17;
    QTest::newRow("diagonal") << QPoint(0, 0) << QPoint(9, 9) << 9;
    QTest::newRow("steep") << QPoint(3, 1) << QPoint(6, 21) << 20;
    QTest::newRow("empty") << QPoint(7, 7) << QPoint(7, 7) << 0;
  }
  void lineEnds() {
    QFETCH(QPoint, a);
    QFETCH(QPoint, b);
    QFETCH(int, pixels);
    QImage img(30, 30, QImage::Format_RGB32);
    img.fill(Qt::black);
    PixelCanvas canvas(img);
    canvas.Line(a, b, qRgb(255, 255, 255));
    int count = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x)
        if (img.pixel(x, y) == qRgb(255, 255, 255)) {
          ++count;
          QVERIFY(x >= std::min(a.x(), b.x()) && x <= std::max(a.x(), b.x()));
          QVERIFY(y >= std::min(a.y(), b.y()) && y <= std::max(a.y(), b.y()));
        }
    QCOMPARE(count, pixels);
    if (pixels > 0) {
      QCOMPARE(img.pixel(a), qRgb(255, 255, 255));
      QCOMPARE(img.pixel(b), qRgb(0, 0, 0));
    }
  }
};

static RegisterTest<CanvasTest> registerCanvas;
#include "CanvasTest.moc"
