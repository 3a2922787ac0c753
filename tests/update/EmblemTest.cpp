// The emblem: the SVG icon and the pictures come from one table of shapes.
#include <QTest>
#include <QXmlStreamReader>

#include "TestMain.h"
#include "update/Emblem.h"

class EmblemTest : public QObject {
  Q_OBJECT

 private slots:
  void svgAndPictureShowTheSameShapes();
};

void EmblemTest::svgAndPictureShowTheSameShapes() {
  QXmlStreamReader svg(EmblemSvg());
  int shapes = 0;
  while (!svg.atEnd()) {
    if (svg.readNext() == QXmlStreamReader::StartElement &&
        (svg.name() == QLatin1String("polygon") || svg.name() == QLatin1String("circle")))
      ++shapes;
  }
  QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
  QCOMPARE(shapes, EmblemShapes().size());
  // The north point of the rose is red in every size; the corners stay transparent.
  for (const int size : {16, 48, 256}) {
    const QImage image = EmblemImage(size);
    QCOMPARE(image.size(), QSize(size, size));
    const QColor north = image.pixelColor(size / 2, size * 80 / 256);
    QVERIFY2(north.red() > 150 && north.green() < 120, qPrintable(north.name()));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
  }
}

REGISTER_TEST(EmblemTest);
#include "EmblemTest.moc"
