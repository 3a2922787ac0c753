// The compass words: bearings in eight and sixteen points from the game's coordinates (east
// and south positive, north up), across the equator and the meridian, along the grid's
// northern and southern edges (its poles), between the corners of the world picture and of
// the record files' range, on both sides of the borders between points; and the distance
// words as the lists write lengths.
#include <QTest>

#include "TestMain.h"
#include "world/Compass.h"

class CompassTest : public QObject {
  Q_OBJECT

 private slots:
  void bearings_data();
  void bearings();
  void distanceWords_data();
  void distanceWords();
};

void CompassTest::bearings_data() {
  QTest::addColumn<int>("fromX");
  QTest::addColumn<int>("fromY");
  QTest::addColumn<int>("toX");
  QTest::addColumn<int>("toY");
  QTest::addColumn<QString>("eight");
  QTest::addColumn<QString>("sixteen");
  // North is negative y: a smaller y lies north.
  QTest::newRow("due north") << 500 << 500 << 500 << -1500 << "N" << "N";
  QTest::newRow("due south") << 500 << -1500 << 500 << 500 << "S" << "S";
  QTest::newRow("due east") << -300 << 20 << 700 << 20 << "E" << "E";
  QTest::newRow("due west") << 700 << 20 << -300 << 20 << "W" << "W";
  QTest::newRow("north-east") << 0 << 0 << 1000 << -1000 << "NE" << "NE";
  QTest::newRow("south-west") << 0 << 0 << -1000 << 1000 << "SW" << "SW";
  QTest::newRow("north-west") << 0 << 0 << -1000 << -1000 << "NW" << "NW";
  QTest::newRow("south-east") << 0 << 0 << 1000 << 1000 << "SE" << "SE";
  QTest::newRow("one hundredth north") << 0 << 0 << 0 << -1 << "N" << "N";
  QTest::newRow("one hundredth west") << 0 << 0 << -1 << 0 << "W" << "W";
  QTest::newRow("across the equator, 0.5S to 0.5N") << 100 << 50 << 100 << -50 << "N" << "N";
  QTest::newRow("across the meridian, 0.5E to 0.5W") << 50 << 100 << -50 << 100 << "W" << "W";
  // The borders: 22.5 degrees from north lies between 414/1000 and 415/1000.
  QTest::newRow("just east of north: still N") << 0 << 0 << 414 << -1000 << "N" << "NNE";
  QTest::newRow("past the border: NE") << 0 << 0 << 415 << -1000 << "NE" << "NNE";
  QTest::newRow("just west of north: still N") << 0 << 0 << -414 << -1000 << "N" << "NNW";
  QTest::newRow("past the border: NW") << 0 << 0 << -415 << -1000 << "NW" << "NNW";
  // 11.25 degrees: tan is 0.19891...
  QTest::newRow("sixteen: N below 11.25 degrees") << 0 << 0 << 198 << -1000 << "N" << "N";
  QTest::newRow("sixteen: NNE above") << 0 << 0 << 199 << -1000 << "N" << "NNE";
  QTest::newRow("sixteen: 78.75 degrees towards E") << 0 << 0 << 1000 << -198 << "E" << "E";
  QTest::newRow("just south of west") << 0 << 0 << -1000 << 414 << "W" << "WSW";
  QTest::newRow("south-south-east") << 0 << 0 << 400 << 1000 << "S" << "SSE";
  // The grid's poles: its northern edge (y -10290) and its southern edge (y 10190).
  QTest::newRow("pole to pole, southwards") << 40 << -10290 << 40 << 10190 << "S" << "S";
  QTest::newRow("pole to pole, northwards") << 40 << 10190 << 40 << -10290 << "N" << "N";
  QTest::newRow("along the northern edge") << -10200 << -10290 << 10280 << -10290 << "E" << "E";
  QTest::newRow("along the southern edge") << 10280 << 10190 << -10200 << 10190 << "W" << "W";
  QTest::newRow("world picture corner to corner")
      << 10280 << 10190 << -10200 << -10290 << "NW" << "NW";
  QTest::newRow("to the world's eastern edge") << 0 << 0 << 10280 << 0 << "E" << "E";
  // The record files' range reaches 999.99 units: differences beyond 32-bit squares.
  QTest::newRow("record range corner to corner")
      << -99999 << 99999 << 99999 << -99999 << "NE" << "NE";
  QTest::newRow("record range, west edge to east edge")
      << -99999 << 0 << 99999 << 1 << "E" << "E";
  QTest::newRow("the same place has no bearing") << 123 << -45 << 123 << -45 << "" << "";
}

void CompassTest::bearings() {
  QFETCH(int, fromX);
  QFETCH(int, fromY);
  QFETCH(int, toX);
  QFETCH(int, toY);
  QFETCH(QString, eight);
  QFETCH(QString, sixteen);
  QCOMPARE(CompassBearing(fromX, fromY, toX, toY), eight);
  QCOMPARE(CompassBearing(fromX, fromY, toX, toY, CompassPoints::Sixteen), sixteen);
}

void CompassTest::distanceWords_data() {
  QTest::addColumn<int>("length");
  QTest::addColumn<int>("toX");
  QTest::addColumn<int>("toY");
  QTest::addColumn<QString>("words");
  QTest::newRow("hundredths") << 2558 << -1800 << 1800 << "25.58km SW";
  QTest::newRow("whole units") << 1200 << 0 << -1200 << "12km N";
  QTest::newRow("one tenth") << 1240 << 900 << -900 << "12.4km NE";
  QTest::newRow("nothing to walk") << 0 << 0 << 0 << "0km";
}

void CompassTest::distanceWords() {
  QFETCH(int, length);
  QFETCH(int, toX);
  QFETCH(int, toY);
  QFETCH(QString, words);
  QCOMPARE(DistanceAndBearing(length, 0, 0, toX, toY), words);
  QVERIFY(words.startsWith(DistanceText(length)));
}

REGISTER_TEST(CompassTest);
#include "CompassTest.moc"
