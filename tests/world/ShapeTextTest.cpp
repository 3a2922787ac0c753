// Reading and writing the point list of plan items' notes.
#include <QRandomGenerator>
#include <QTest>

#include "TestMain.h"
#include "world/Coords.h"
#include "world/ShapeText.h"

using PointList = QList<QPoint>;

namespace {

// ParseShape takes the count as both input and output: it adds from index start on and moves count
// past the last point. Only the added points are returned, so a parse that overwrote the earlier
// places would come back short or shifted.
PointList Read(const QString& notes, int start = 0) {
  ShapePoints pts;
  int count = start;
  ParseShape(notes, pts, count);
  PointList out;
  for (int i = start; i < count; ++i) out << pts[static_cast<size_t>(i)];
  return out;
}

// Rows with a location code take their expected point from ParseLocation itself, so they check how
// the list is cut up, not how a code is converted.
QPoint Loc(const char* code) {
  const CoordPair p = ParseLocation(QString::fromLatin1(code));
  return {p.X, p.Y};
}

}  // namespace

class ShapeTextTest : public QObject {
  Q_OBJECT

 private slots:
  void parse_data() {
    QTest::addColumn<QString>("notes");
    QTest::addColumn<PointList>("points");
    // Text gives latitude first, QPoint takes x first, both in hundredths with north and west
    // negative: 1.5N,2E becomes (200, -150).
    QTest::newRow("bare list") << "1N,2E 1.5N,2E 1.5N,2.5E"
                               << PointList{{200, -100}, {200, -150}, {250, -150}};
    QTest::newRow("prefix line") << "Main road\r\n=1N,2E 1.5N,2E"
                                 << PointList{{200, -100}, {200, -150}};
    QTest::newRow("empty prefix") << "=1N,2E" << PointList{{200, -100}};
    // The prefix ends at the "=" of "Gate=", so the text read as points begins with "north side"
    // and the later "=" starts no list.
    QTest::newRow("first = ends the prefix") << "Gate=north side\r\n=1N,2E" << PointList{};
    QTest::newRow("empty") << "" << PointList{};
    QTest::newRow("plain description") << "Old mill by the river" << PointList{};
    // The second blank costs the next point its latitude: 3N is lost and 4E stays, giving (400,
    // 0).
    QTest::newRow("two blanks read a 0 latitude")
        << "1N,2E  3N,4E" << PointList{{200, -100}, {400, 0}};
    QTest::newRow("readout up to its )")
        << "1N,2E (a0a00024, x: 130.0, y: 10.0)1.5N,2E"
        << PointList{{200, -100}, Loc("(a0a00024, x: 130.0, y: 10.0)"), {200, -150}};
    QTest::newRow("location code") << "1N,2E a0a00024" << PointList{{200, -100}, Loc("a0a00024")};
    // 12.3N,4E is as long as the code a0a00024, so length alone can't tell them apart; the comma
    // does.
    QTest::newRow("8 characters with a comma are plain")
        << "1N,2E 12.3N,4E" << PointList{{200, -100}, {400, -1230}};
    QTest::newRow("south and west") << "=0.5S,3W" << PointList{{-300, 50}};
  }
  void parse() {
    QFETCH(QString, notes);
    QFETCH(PointList, points);
    QCOMPARE(Read(notes), points);
    // Points are appended after those already in the list.
    QCOMPARE(Read(notes, 3), points);
  }

  void neverWritesPastTheList() {
    QStringList many;
    for (int i = 0; i < 150; ++i) many << QStringLiteral("1N,%1E").arg(i);
    ShapePoints pts;
    // A filler no input here yields, so a place left unwritten can't pass for a parsed point.
    pts.fill(QPoint(-7, -7));
    int count = 0;
    ParseShape(many.join(u' '), pts, count);
    QCOMPARE(count, MaxShapePoints);
    QCOMPARE(pts[99], QPoint(9900, -100));  // the first 100 are kept, the rest ignored
    count = MaxShapePoints - 1;             // one place left
    // The first point of the text, 1N,0E, lands in the last place and replaces the 9900 left there
    // by the first call.
    ParseShape(many.join(u' '), pts, count);
    QCOMPARE(count, MaxShapePoints);
    QCOMPARE(pts[99], QPoint(0, -100));
    count = MaxShapePoints;  // full: nothing read
    ParseShape(many.join(u' '), pts, count);
    QCOMPARE(count, MaxShapePoints);
  }

  void format_data() {
    QTest::addColumn<QString>("notes");
    QTest::addColumn<PointList>("points");
    QTest::addColumn<QString>("result");
    QTest::newRow("prefix kept") << "Main road\r\n=1N,2E 1.5N,2E"
                                 << PointList{{210, -100}, {210, -150}}
                                 << "Main road\r\n=1N,2.1E 1.5N,2.1E";
    QTest::newRow("bare list gets =") << "1N,2E" << PointList{{300, 100}} << "=1S,3E";
    // Zero is written with S and E.
    QTest::newRow("empty notes stay without prefix")
        << "" << PointList{{300, 100}, {0, 0}} << "1S,3E 0S,0E";
    QTest::newRow("no points: unchanged") << "1N,2E 3N,4E" << PointList{} << "1N,2E 3N,4E";
    // Appended straight after a description the points could not be read back.
    QTest::newRow("description gets its own line")
        << "Town hall" << PointList{{300, 100}} << "Town hall\r\n=1S,3E";
  }
  void format() {
    QFETCH(QString, notes);
    QFETCH(PointList, points);
    QFETCH(QString, result);
    FormatShape(notes, points.constData(), static_cast<int>(points.size()));
    QCOMPARE(notes, result);
    // Without points the notes keep their old list, which would read back as two points, so that
    // row is left out.
    if (!points.isEmpty()) QCOMPARE(Read(notes), points);
  }

  void roundTrip() {
    QRandomGenerator rng(17);
    for (int round = 0; round < 50; ++round) {
      PointList pts;
      // bounded excludes its upper end, so n runs from 1 to a full list.
      const int n = 1 + static_cast<int>(rng.bounded(MaxShapePoints));
      for (int i = 0; i < n; ++i)
        pts << QPoint(rng.bounded(-9999, 10000), rng.bounded(-9999, 10000));
      QString notes = QStringLiteral("Wall\r\n=");
      FormatShape(notes, pts.constData(), n);
      QCOMPARE(Read(notes), pts);
    }
  }
};

REGISTER_TEST(ShapeTextTest);
#include "ShapeTextTest.moc"
