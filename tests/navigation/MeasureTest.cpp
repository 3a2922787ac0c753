// The words of a measure: the way from the cursor to the pointer as the status bar reads it out
// (length in the coordinates' number form, bearing in eight points, north up), the legs and the
// total of a measured line (each leg rounded to the hundredth, as the routes' walks are), and
// the line's points (a point that repeats the last is no leg).
#include <QTest>

#include "TestMain.h"
#include "navigation/MeasureLine.h"

class MeasureTest : public QObject {
  Q_OBJECT

 private slots:
  void fromTheCursor_data();
  void fromTheCursor();
  void lineLengths_data();
  void lineLengths();
  void pointsOfTheLine();
};

void MeasureTest::fromTheCursor_data() {
  QTest::addColumn<QPoint>("cursor");
  QTest::addColumn<QPoint>("pointer");
  QTest::addColumn<QString>("words");
  // North is negative y. 900 east and 900 north: 1272.79..., rounded to 1273 hundredths.
  QTest::newRow("north-east") << QPoint(0, 0) << QPoint(900, -900) << "12.73 km NE of the cursor";
  QTest::newRow("whole units due north")
      << QPoint(0, 0) << QPoint(0, -1200) << "12 km N of the cursor";
  QTest::newRow("one tenth, due south")
      << QPoint(500, 500) << QPoint(500, 1740) << "12.4 km S of the cursor";
  // 3-4-5: 300 west and 400 south is 500.
  QTest::newRow("south-west, a right triangle")
      << QPoint(-100, 100) << QPoint(-400, 500) << "5 km SW of the cursor";
  QTest::newRow("east") << QPoint(-2000, 10) << QPoint(3000, 10) << "50 km E of the cursor";
  QTest::newRow("west across the meridian")
      << QPoint(50, 0) << QPoint(-50, 0) << "1 km W of the cursor";
  QTest::newRow("north-west") << QPoint(0, 0) << QPoint(-707, -707) << "10 km NW of the cursor";
  QTest::newRow("south-east") << QPoint(0, 0) << QPoint(707, 707) << "10 km SE of the cursor";
  QTest::newRow("one hundredth") << QPoint(0, 0) << QPoint(0, 1) << "0.01 km S of the cursor";
  QTest::newRow("on the cursor") << QPoint(123, -45) << QPoint(123, -45) << "At the cursor";
  // The record files' range, corner to corner: 282839.88..., beyond 32-bit squares.
  QTest::newRow("across the record range")
      << QPoint(-99999, 99999) << QPoint(99999, -99999) << "2828.4 km NE of the cursor";
}

void MeasureTest::fromTheCursor() {
  QFETCH(QPoint, cursor);
  QFETCH(QPoint, pointer);
  QFETCH(QString, words);
  QCOMPARE(FromCursorText(cursor, pointer), words);
}

void MeasureTest::lineLengths_data() {
  QTest::addColumn<QList<QPoint>>("points");
  QTest::addColumn<int>("length");
  QTest::addColumn<QStringList>("legs");
  QTest::newRow("one leg") << QList<QPoint>{{0, 0}, {300, -400}} << 500 << QStringList{"5 km NE"};
  // Each leg is rounded on its own: 141.42 and 141.42 make 141 + 141.
  QTest::newRow("two legs, each rounded") << QList<QPoint>{{0, 0}, {100, 100}, {200, 0}} << 282
                                          << QStringList{"1.41 km SE", "1.41 km NE"};
  QTest::newRow("there and back") << QList<QPoint>{{0, 0}, {0, 1000}, {0, 0}} << 2000
                                  << QStringList{"10 km S", "10 km N"};
  QTest::newRow("a single point") << QList<QPoint>{{5, 5}} << 0 << QStringList{};
}

void MeasureTest::lineLengths() {
  QFETCH(QList<QPoint>, points);
  QFETCH(int, length);
  QFETCH(QStringList, legs);
  MeasureLine line;
  for (const QPoint& p : points) QVERIFY(line.Add(p));
  QCOMPARE(line.Length(), length);
  QStringList words;
  for (qsizetype i = 1; i < points.size(); ++i) words << MeasuredWay(points[i - 1], points[i]);
  QCOMPARE(words, legs);
  QCOMPARE(MeasuredTotal(length), "Total " + MeasuredLength(length));
  // The open leg to the pointer counts as one more.
  QCOMPARE(line.LengthTo(points.back() + QPoint(0, 300)), length + 300);
}

void MeasureTest::pointsOfTheLine() {
  MeasureLine line;
  QCOMPARE(line.LengthTo(QPoint(100, 100)), 0);  // no line, no open leg
  QVERIFY(line.Add(QPoint(0, 0)));
  QVERIFY(!line.Add(QPoint(0, 0)));  // the same spot again is no leg
  QVERIFY(line.Add(QPoint(0, 600)));
  QCOMPARE(line.Points().size(), size_t(2));
  QCOMPARE(MeasuredWay(QPoint(7, 7), QPoint(7, 7)), QString("0 km"));
  line.RemoveLast();
  QCOMPARE(line.Last(), QPoint(0, 0));
  line.RemoveLast();
  QVERIFY(line.Empty());
  line.RemoveLast();  // nothing left to take back
  QVERIFY(line.Empty());
}

REGISTER_TEST(MeasureTest);
#include "MeasureTest.moc"
