// The markers as text: a line of each marker that reads back as the same marker, the files an
// import meets (bad lines by their numbers, empty files, other encodings, files that are no
// text), and the markers an import leaves out because they are there already.
#include <QStringEncoder>
#include <QTest>

#include "TestMain.h"
#include "markers/MarkerList.h"

namespace {

// The byte order is fixed to little-endian, so the bytes are the same on every machine; withMark
// decides whether a byte order mark precedes them.
QByteArray Utf16(const QString& text, bool withMark) {
  QStringEncoder encoder(QStringConverter::Utf16LE,
                         withMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
  return encoder(text);
}

QStringList Names(const MarkerListReading& list) {
  QStringList names;
  for (const auto& line : list.Markers) names << line.Marker.Name;
  return names;
}

// Gives the line numbers of the unreadable lines in the order reported, counted from 1 in the
// file.
QList<int> Numbers(const MarkerListReading& list) {
  QList<int> numbers;
  for (const auto& bad : list.BadLines) numbers << bad.Number;
  return numbers;
}

}  // namespace

class MarkerListTest : public QObject {
  Q_OBJECT

 private slots:
  void linesReadBack_data();
  void linesReadBack();
  void importFiles_data();
  void importFiles();
  void duplicatesAreLeftOut();
  void questionNamesTheBadLines();
};

void MarkerListTest::linesReadBack_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  QTest::addColumn<QString>("line");
  // The sign turns into the compass letter and trailing zeros are dropped: y = -1230 is 12.3N and
  // x = -4560 is 45.6W. The line puts latitude first, the marker x first.
  QTest::newRow("north-west") << "Camp" << -4560 << -1230 << "Camp, 12.3N, 45.6W";
  QTest::newRow("hundredths, south-east") << "Pit stop" << 1 << 5 << "Pit stop, 0.05S, 0.01E";
  QTest::newRow("the old 'no marker' place") << "West" << -1 << 2000 << "West, 20S, 0.01W";
  QTest::newRow("beyond 99.99") << "Edge" << -10200 << 10290 << "Edge, 102.9S, 102W";
  // A semicolon is an ordinary character in a name; only commas separate the parts. Zero is
  // written as S and E.
  QTest::newRow("a name of the record file's own") << "Fort; east gate" << 0 << 0
                                                   << "Fort; east gate, 0S, 0E";
  QTest::newRow("Latin-1 letters") << QString::fromLatin1("Caf\xe9") << 100 << -100
                                   << QString::fromLatin1("Caf\xe9, 1N, 1E");
}

void MarkerListTest::linesReadBack() {
  QFETCH(QString, name);
  QFETCH(int, x);
  QFETCH(int, y);
  QFETCH(QString, line);
  const MarkerSpot marker{name, x, y};
  // The line is checked in both directions, so writer and reader cannot drift apart together
  // unnoticed.
  QCOMPARE(MarkerLine(marker), line);
  const MarkerLineReading read = ReadMarkerLine(line);
  QVERIFY2(read.Read, qPrintable(read.Problem));
  QCOMPARE(read.Marker, marker);
  // And through a file, as export writes it.
  const MarkerListReading list = ReadMarkerList(MarkerListBytes({marker, marker}));
  QVERIFY(list.Refused.isEmpty());
  // Reading keeps both copies of the same marker. Leaving out duplicates is the work of
  // PlanMarkerImport.
  QCOMPARE(list.Markers.size(), size_t(2));
  QCOMPARE(list.Markers[1].Marker, marker);
  QCOMPARE(list.Markers[1].Number, 2);
}

void MarkerListTest::importFiles_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("refused");    // the file as a whole is no list
  QTest::addColumn<QStringList>("names");  // the markers read, in order
  QTest::addColumn<QList<int>>("bad");      // the numbers of the lines that do not read
  // The second line gives its place as a location code, so both ways of writing a place occur in
  // each row that uses this list.
  const QByteArray good = "Camp, 12.3N, 45.6W\r\nHill, a0a00024\r\n";
  const QStringList both{"Camp", "Hill"};
  QTest::newRow("as export writes it") << good << false << both << QList<int>{};
  // Blank lines are no errors, compass letters may be small, and the commas inside a bracketed
  // readout do not split the line wrongly.
  QTest::newRow("LF, blank lines, blanks around")
      << QByteArray("\n  Camp ,12.3n,45.6w  \n\n\t\nHill,(a0a00024, x: 1.0, y: 2.0)\n") << false
      << both << QList<int>{};
  QTest::newRow("no line end at the end") << QByteArray("Camp, 12.3N, 45.6W") << false
                                          << QStringList{"Camp"} << QList<int>{};
  QTest::newRow("bad lines by number")
      << QByteArray("Camp, 12.3N, 45.6W\nno comma here\nHill, up the road\n, 1N, 2W\n"
                    "Fort, 12.3N\nTower,\nMill, 1N, 2W, 3N\nKeep, (a0a00024, x: 1.2.3)\n")
      << false << QStringList{"Camp", "Marker"} << QList<int>{2, 3, 5, 6, 7, 8};
  // The second line is well formed apart from its length, so only the limit can refuse it. The
  // line before it is still read.
  QTest::newRow("a line too long") << "Camp, 1N, 1W\n" + QByteArray(MarkerLineLimit, 'x') +
                                          ", 1N, 1W\n"
                                   << false << QStringList{"Camp"} << QList<int>{2};
  QTest::newRow("empty") << QByteArray() << true << QStringList{} << QList<int>{};
  // Blank lines are skipped, not reported, so the file is refused without a single bad line.
  QTest::newRow("blank lines only") << QByteArray("\r\n  \r\n\t\r\n") << true << QStringList{}
                                    << QList<int>{};
  QTest::newRow("no line reads") << QByteArray("hello\nworld\n") << true << QStringList{}
                                 << QList<int>{1, 2};
  // The mark must be dropped, or it would become part of the first name.
  QTest::newRow("UTF-8 with its mark") << "\xEF\xBB\xBF" + good << false << both << QList<int>{};
  // A letter that Latin-1 lacks becomes a question mark. The literal is split in two because the
  // "a" would otherwise be taken as a further digit of the hex escape.
  QTest::newRow("UTF-8 beyond Latin-1: as the record file keeps it")
      << QByteArray("\xD0\x96" "ar, 1N, 1W\n") << false << QStringList{"?ar"} << QList<int>{};
  // The lone high byte is not valid UTF-8, so the bytes are read as Latin-1 instead.
  QTest::newRow("Latin-1 (no UTF-8)") << QByteArray("Caf\xe9, 1N, 1W\n") << false
                                      << QStringList{QString::fromLatin1("Caf\xe9")}
                                      << QList<int>{};
  QTest::newRow("UTF-16 with its mark") << Utf16(QString::fromLatin1(good), true) << false << both
                                        << QList<int>{};
  // Plain letters in UTF-16 carry a zero byte each, and without the mark nothing announces them as
  // text.
  QTest::newRow("UTF-16 without its mark") << Utf16(QString::fromLatin1(good), false) << true
                                           << QStringList{} << QList<int>{};
  // The length is given because a QByteArray made from a plain literal would end at the first NUL.
  QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << true
                             << QStringList{} << QList<int>{};
  // The length is 13 + 1 + 13 = 27. A single NUL refuses the whole file, even after a line that
  // reads.
  QTest::newRow("a NUL inside a list") << QByteArray("Camp, 1N, 1W\n\0Hill, 2N, 2W\n", 27) << true
                                       << QStringList{} << QList<int>{};
}

void MarkerListTest::importFiles() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, refused);
  QFETCH(QStringList, names);
  QFETCH(QList<int>, bad);
  const MarkerListReading list = ReadMarkerList(bytes);
  QCOMPARE(!list.Refused.isEmpty(), refused);
  if (refused && bad.isEmpty()) QVERIFY(list.Markers.empty());
  // Refused rows end here; their names and line numbers are not compared.
  if (refused) return;
  QCOMPARE(Names(list), names);
  QCOMPARE(Numbers(list), bad);
  for (const auto& b : list.BadLines) QVERIFY(!b.Problem.isEmpty());
}

void MarkerListTest::duplicatesAreLeftOut() {
  // These are x then y, so "Camp" at -200, -100 is the place written as 1N, 2W below.
  const std::vector<MarkerSpot> present{{"Camp", -200, -100}, {"Hill", 0, 0}};
  const MarkerListReading list = ReadMarkerList(
      "Camp, 1N, 2W\n"    // 1: there already
      "camp, 1N, 2W\n"    // 2: another name (letter case counts)
      "Camp, 1N, 3W\n"    // 3: another place
      "Fort, 5S, 5E\n"    // 4: new
      "Fort, 5S, 5E\n"    // 5: the same as line 4
      "Hill, 0S, 0E\n");  // 6: there already
  // A line counts as a duplicate when name and place both match a marker already present or one
  // from an earlier line of the same file.
  const MarkerImport import = PlanMarkerImport(present, list);
  QCOMPARE(import.Duplicates, (std::vector<int>{1, 5, 6}));
  QCOMPARE(import.Added, (std::vector<MarkerSpot>{{"camp", -200, -100}, {"Camp", -300, -100},
                                                  {"Fort", 500, 500}}));
}

void MarkerListTest::questionNamesTheBadLines() {
  QByteArray bytes = "Camp, 1N, 2W\n";
  for (int i = 0; i < 7; ++i) bytes += "nothing\n";
  const MarkerListReading list = ReadMarkerList(bytes);
  const MarkerImport import = PlanMarkerImport({}, list);
  const QString question = ImportQuestion("friends.txt", list, import);
  QVERIFY2(question.contains("7 lines that cannot be read"), qPrintable(question));
  QVERIFY(question.contains("line 2: no comma"));
  QVERIFY(question.contains("line 6: "));
  QVERIFY(!question.contains("line 7: "));  // five are named, the rest counted
  QVERIFY(question.contains("and 2 more"));
  QVERIFY(question.endsWith("Add the other 1 marker ?"));
}

REGISTER_TEST(MarkerListTest);
#include "MarkerListTest.moc"
