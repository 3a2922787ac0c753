/*
 * Checks how the place database becomes world items, from the smallest step to whole folders. The
 * first tests call the field splitter, markup cleaner and date reader directly; the next feed
 * single lines to ParsePlace; the rest write files into a folder and load them through LoadPlaces
 * or LoadAll. Files have to be written before the load that reads them. The row tables pair each
 * input with its expected result, so a new rule usually needs just one more row.
 */
#include <QTest>

#include "TestSupport.h"
#include "world/Places.h"
#include "world/World.h"

namespace {

// Passing a fixed current time keeps the date results the same on every day. Its time of 8:40 also
// tells a fallback from a parsed date, which is set to midnight.
const QDateTime kNow(QDate(2026, 12, 21), QTime(8, 40));

// The loader ignores the first line of the file, so a body without this header would lose its
// first record.
QByteArray Places(const QByteArray& body) { return "Id,Name,Kind,Loc,Date,a,b,c,Notes\r\n" + body; }

}  // namespace

class PlacesTest : public QObject {
  Q_OBJECT
 private slots:
  void splitField() {
    // SplitField returns the text before the first comma and cuts it, comma included, off the
    // caller's string. Two commas in a row give an empty field, and a used-up string keeps giving
    // empty fields, so callers may ask for more fields than a line has.
    QString line = "a,b,,c";
    QCOMPARE(SplitField(line), QString("a"));
    QCOMPARE(line, QString("b,,c"));
    QCOMPARE(SplitField(line), QString("b"));
    QCOMPARE(SplitField(line), QString(""));
    QCOMPARE(SplitField(line), QString("c"));
    QCOMPARE(line, QString(""));
    QCOMPARE(SplitField(line), QString(""));
  }

  void stripHtml_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("entity and break") << "one &gt; two<br>rest"
                                      << "one > two\r\nrest";
    QTest::newRow("tags") << "x <b>bold</b> y"
                          << "x bold y";
    // A "<" that is never closed takes everything up to the end of the text with it.
    QTest::newRow("unclosed") << "keep <cut all this"
                              << "keep ";
    QTest::newRow("break case") << "a<BR>b<Br>c"
                                << "a\r\nb\r\nc";
    // Only the lowercase "&gt;" is decoded, whereas breaks match in either case.
    QTest::newRow("other entities stay") << "fish &amp; chips &GT;"
                                         << "fish &amp; chips &GT;";
    // The break goes first, leaving "<b", a line break and "c>", which is then cut as one tag.
    QTest::newRow("break inside tag") << "a<b<br>c>d"
                                      << "ad";
    // The passes run one after the other over the whole text: a break is gone before the
    // tags are cut, and the entity pass sees the text the tags leave.
    QTest::newRow("tag around a break") << "<<br>>"
                                        << "";
    // Replacing the inner <BR> leaves "x<br", a line break and ">y"; the tag pass then cuts from
    // "<" to ">", line break included.
    QTest::newRow("break closing an open tag") << "x<br<BR>>y"
                                               << "xy";
    QTest::newRow("unclosed break") << "a<br"
                                    << "a";
    // Cutting <i> joins the halves into "&gt;", which the later entity pass still decodes.
    QTest::newRow("entity joined by a cut tag") << "&g<i>t;"
                                                << ">";
    QTest::newRow("entity not made twice") << "&&gt;gt;"
                                           << "&>gt;";
    QTest::newRow("entity at the end, cut short") << "a &gt"
                                                  << "a &gt";
  }
  void stripHtml() {
    QFETCH(QString, text);
    QFETCH(QString, result);
    StripHtml(text);
    QCOMPARE(text, result);
  }

  void parseDate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("date");
    auto day = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); };
    QTest::newRow("four digits") << "3/14/2000" << day(2000, 3, 14);
    QTest::newRow("two digits") << "3/14/00" << day(2000, 3, 14);
    // Two-digit years cover 1976 to 2075: 76 is the first read as 19xx and 75 the last read as
    // 20xx. Years written with four digits are taken as they stand.
    QTest::newRow("window start") << "1/1/76" << day(1976, 1, 1);
    QTest::newRow("window end") << "1/1/75" << day(2075, 1, 1);
    QTest::newRow("four digits not windowed") << "1/1/1975" << day(1975, 1, 1);
    QTest::newRow("four digits far ahead") << "6/30/2090" << day(2090, 6, 30);
    // A missing year is taken from the time passed in, here 2026.
    QTest::newRow("no year") << "3/14" << day(2026, 3, 14);
    // An impossible date is not moved to a near valid one; the whole passed-in time comes back.
    QTest::newRow("Feb 30") << "2/30/00" << kNow;
    QTest::newRow("month 13") << "13/1/00" << kNow;
    QTest::newRow("letters") << "a/b/c" << kNow;
    QTest::newRow("one part") << "/" << kNow;
  }
  void parseDate() {
    QFETCH(QString, text);
    QFETCH(QDateTime, date);
    QCOMPARE(ParseDate(text, kNow), date);
  }

  void exampleRecord() {
    Folder dir;
    dir.Write("Places.dat",
              Places("!12,Old Mill,Town,12.3N 45.6E,3/14/2000,a,b,c,Beside the river.<br>Has a "
                     "smithy.\r\nRebuilt after the flood.\r\n"));
    World world(dir.Path());
    QVERIFY(world.LoadPlaces().Ok);
    QCOMPARE(world.Items.Count(), 1);
    Node* n = world.Items.Get(0);
    QCOMPARE(n->Id, 12);
    QCOMPARE(n->Name, QString("Old Mill"));
    QCOMPARE(n->Kind, uint8_t(KindTown));
    QCOMPARE(n->SrcY, -1230);
    QCOMPARE(n->SrcX, 4560);
    QCOMPARE(n->Updated.date(), QDate(2000, 3, 14));
    // The <br> becomes a line break, and the second line of the file is joined on with another.
    // The line end that closes the record is not part of the text.
    QCOMPARE(n->Desc, QString("Beside the river.\r\nHas a smithy.\r\nRebuilt after the flood."));
    QCOMPARE(n->UserMade, uint8_t(0));
    // The highest id read is 12, yet LastId is 5000: it does not drop below that after a load.
    QCOMPARE(world.LastId, 5000);
  }

  void parsePlace_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("x");
    // Fields that begin with a blank continue the name, and their commas are dropped: "Inn" + " of
    // the" + " Fox". The empty field before "Shop" does not shift the kind.
    QTest::newRow("name continuations") << "!1,Inn, of the, Fox,,Shop,1N,2E,,a,b,c,n"
                                        << "Inn of the Fox" << 6 << -100 << 200;
    QTest::newRow("two location fields") << "!1,A,Town,12.3N,45.6E,,a,b,c,n"
                                         << "A" << 0 << -1230 << 4560;
    QTest::newRow("blanks before letters") << "!1,A,Town,12.3 N,45.6 E,,a,b,c,n"
                                           << "A" << 0 << -1230 << 4560;
    // The blank that parts the two values also stands before each letter here, so the text does
    // not read as 12.3N 45.6E. The row expects 1200 and 0, unlike the two-field form above.
    QTest::newRow("one field, blanks before letters") << "!1,A,Town,12.3 N 45.6 E,3/4/01,a,b,c,n"
                                                      << "A" << 0 << 1200 << 0;
    // "Outpost" in the name turns a Town into kind 8 but leaves a Shop at 6, as the next row
    // shows. A festival stone's name sets kind 7 even when the kind field says "Other".
    QTest::newRow("outpost town") << "!1,North Outpost,Town,1N,1E"
                                  << "North Outpost" << 8 << -100 << 100;
    QTest::newRow("outpost shop") << "!1,Outpost Shop,Shop,1N,1E"
                                  << "Outpost Shop" << 6 << -100 << 100;
    QTest::newRow("festival") << "!1,The FESTIVAL STONE,Other,1N,1E"
                              << "The FESTIVAL STONE" << 7 << -100 << 100;
    // A line with nothing but an id still makes an item, with an empty name, kind 4 and location
    // 0, 0.
    QTest::newRow("fields missing") << "!9"
                                    << "" << 4 << 0 << 0;
    QTest::newRow("no bang") << "9,B,Dungeon,1S 1W"
                             << "B" << 3 << 100 << -100;
  }
  void parsePlace() {
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(int, y);
    QFETCH(int, x);
    World world(QDir::tempPath());
    Node* n = world.ParsePlace(line);
    // ParsePlace has already added the node to the world's list when it returns, so the caller
    // must not delete it.
    QCOMPARE(world.Items.Get(0), n);
    QCOMPARE(n->Name, name);
    QCOMPARE(int(n->Kind), kind);
    QCOMPARE(n->SrcY, y);
    QCOMPARE(n->SrcX, x);
  }

  void portalDestinationFromRecordLineOnly() {
    Folder dir;
    // The destination comes from the bracketed location in the notes on the record's own line.
    // Gate2 has one only on its second line, so its destination stays 0, 0.
    dir.Write("Places.dat", Places("!1,Gate,Portal,1N 1E,,a,b,c,Goes to (12.3N, 45.6E).\r\n"
                                   "!2,Gate2,Portal,1N 1E,,a,b,c,Nowhere\r\n"
                                   "Really to (5.0S, 5.0W).\r\n"));
    World world(dir.Path());
    world.LoadPlaces();
    QCOMPARE(world.Items.Get(0)->DestX, 4560);
    QCOMPARE(world.Items.Get(0)->DestY, -1230);
    QCOMPARE(world.Items.Get(1)->DestX, 0);
    QCOMPARE(world.Items.Get(1)->DestY, 0);
  }

  void fileShape() {
    Folder dir;
    // Record as first line (the header, ignored), empty line before the first record
    // (ignored), a line without "!" before any record (read as one).
    dir.Write("Places.dat", "!1,Skipped,Town,1N 1E\n\nLoose,Shop,2N 2E\n!3,C,Town,3N 3E\n\n");
    World world(dir.Path());
    world.LoadPlaces();
    QCOMPARE(world.Items.Count(), 2);
    QCOMPARE(world.Items.Get(0)->Name, QString("Shop"));  // "Loose" is the identifier field
    QCOMPARE(world.Items.Get(1)->Id, 3);
    // The empty line after the record is joined on as a line break, written as CR LF although the
    // file uses LF alone.
    QCOMPARE(world.Items.Get(1)->Desc, QString("\r\n"));
  }

  void headerOnlyAndMissing() {
    Folder dir;
    World world(dir.Path());
    RecordingObserver seen;
    world.SetObserver(&seen);
    // A value other than 5000 is set first to show that loading resets it even when there is no
    // file. A missing file still counts as Ok and reports 100 once.
    world.LastId = 77;
    QVERIFY(world.LoadPlaces().Ok);
    QCOMPARE(world.LastId, 5000);
    QCOMPARE(seen.Progress, QList<int>{100});
    dir.Write("Places.dat", "header only\r\n");
    QVERIFY(world.LoadPlaces().Ok);
    QCOMPARE(world.Items.Count(), 0);
    QCOMPARE(world.LastId, 5000);
  }

  // Every 100 lines after the header, the share of bytes read; records 100, 101, 200 and 201
  // are long so that a count that is one line off shows.
  void progressEvery100Lines() {
    Folder dir;
    QByteArray body;
    for (int i = 1; i <= 250; ++i) {
      body += "!" + QByteArray::number(i) + ",P,Town,1N 1E,,a,b,c,";
      // The test also holds for i = 1, which only makes the file longer. One long record is more
      // than eight percent of the bytes, enough to shift the rounded percentage.
      if (i % 100 <= 1) body += QByteArray(1000, 'n');
      body += "\r\n";
    }
    const QByteArray file = Places(body);
    // The loader has to find the database under this lowercase name as well.
    dir.Write("places.dat", file);
    World world(dir.Path());
    RecordingObserver seen;
    world.SetObserver(&seen);
    world.LoadPlaces();
    QCOMPARE(world.Items.Count(), 250);
    // 101 lines are the header and 100 records. The 250 records pass two such marks, and the final
    // 100 comes at the end.
    QCOMPARE(seen.Progress,
             (QList<int>{PercentAfterLines(file, 101), PercentAfterLines(file, 201), 100}));
  }

  // New items must never take a number the database already uses.
  void databaseIdsAbove5000() {
    Folder dir;
    // The larger id comes first, so the next number must follow the highest id, not the last one
    // read: 6000 + 1 for the user's item with id 0.
    dir.Write("Places.dat", Places("!6000,Big,Town,1N 1E\r\n!12,Small,Town,1N 1E\r\n"));
    dir.Write("User.dat", "!0,Mine,Shop,2N,2E,0S,0E,\r\n");
    World world(dir.Path());
    QVERIFY(world.LoadAll(false).Ok);
    QCOMPARE(world.Items.Count(), 3);
    QCOMPARE(world.Items.Get(2)->Id, 6001);
  }

  // 10,001 database items: every world reference names the item at its position.
  void moreThan9999Places() {
    Folder dir;
    QByteArray body;
    for (int i = 1; i <= 10001; ++i) body += "!" + QByteArray::number(i) + ",P,Town,1N 1E\r\n";
    dir.Write("Places.dat", Places(body));
    dir.Write("north.map", "!1,Hall,Building,1N,1E,0S,0E,\r\n");
    World world(dir.Path());
    QVERIFY(world.LoadAll(true).Ok);
    QCOMPARE(world.Items.Count(), 10001);
    // Position 10000 equals the short reference of the map's first item, so the world item needs a
    // different reference while plain 10000 still names "Hall".
    Node* last = world.Items.Get(10000);
    QCOMPARE(last->Id, 10001);
    QCOMPARE(world.ItemByRef(world.RefOf(last), true), last);
    QCOMPARE(world.ItemByRef(10000, true)->Name, QString("Hall"));
    QCOMPARE(world.LastId, 10001);
  }
};

REGISTER_TEST(PlacesTest);
#include "PlacesTest.moc"
