/*
 * Checks the text form in which items are saved: writing a record, reading it back, turning down
 * incomplete ones, and splitting a file's bytes into lines. FormatRecord and ReadRecordFields are
 * tested as a pair, so a change to the field order or number format in one has to be matched in
 * the other. The limits test takes the full path instead: an item is added to a world, saved with
 * SaveMarkers, loaded again with LoadAll and compared with what the format can hold.
 */
#include <QTest>

#include "TestSupport.h"
#include "world/Records.h"
#include "world/World.h"

namespace {

// Takes y before x, the order in which the record text has them. The destination keeps its
// default, which is why the expected text below has 0S,0E.
std::unique_ptr<Node> Item(int id, const QString& name, int kind, int y, int x,
                           const QString& desc = QString()) {
  auto n = std::make_unique<Node>();
  n->Id = id;
  n->Name = name;
  n->Kind = static_cast<uint8_t>(kind);
  n->SrcY = y;
  n->SrcX = x;
  n->Desc = desc;
  return n;
}

}  // namespace

class RecordsTest : public QObject {
  Q_OBJECT
 private slots:
  void exampleRecord() {
    auto n = Item(5001, "Old Mill", KindTown, -1230, 4560, "Beside the river.\r\nHas a smithy.");
    QCOMPARE(FormatRecord(*n),
             QString("!5001,Old Mill,Town,12.3N,45.6E,0S,0E,Beside the river.\r\nHas a smithy."));
    auto back = ReadRecordFields(FormatRecord(*n));
    QVERIFY(back);
    QCOMPARE(back->Id, 5001);
    QCOMPARE(back->Name, n->Name);
    QCOMPARE(back->Kind, n->Kind);
    QCOMPARE(back->SrcY, n->SrcY);
    QCOMPARE(back->SrcX, n->SrcX);
    QCOMPARE(back->Desc, n->Desc);
  }

  // A record needs an id, a comma and some text after that comma; otherwise the reader returns
  // null, which callers must check for.
  void ignoredRecords_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty id") << "!,Name,Town";
    QTest::newRow("no comma") << "!12";
    QTest::newRow("nothing after comma") << "!12,";
    QTest::newRow("empty") << "";
  }
  void ignoredRecords() {
    QFETCH(QString, text);
    QVERIFY(!ReadRecordFields(text));
  }

  void readerFields() {
    // The first seven commas separate fields and the rest belong to the notes, as do further
    // lines. Blanks around the name are kept and the kind ignores case. South and east are
    // positive: 1.5S gives 150 and 2W gives -200.
    auto n = ReadRecordFields("!42, Spaced ,tower,1.5S,2W,3N,4E,notes, with, commas\r\nline 2");
    QVERIFY(n);
    QCOMPARE(n->Name, QString(" Spaced "));
    QCOMPARE(n->Kind, uint8_t(KindTower));
    QCOMPARE(n->SrcY, 150);
    QCOMPARE(n->SrcX, -200);
    QCOMPARE(n->DestY, -300);
    QCOMPARE(n->DestX, 400);
    QCOMPARE(n->Desc, QString("notes, with, commas\r\nline 2"));
    // Starting from true shows that the reader also clears the flag for a plain id. A "+" after
    // the "!" sets it, and the number is still read as 12.
    bool own = true;
    QVERIFY(ReadRecordFields("!12,a,Town", &own) && !own);
    QVERIFY(ReadRecordFields("!+12,a,Town", &own) && own);
    QCOMPARE(ReadRecordFields("!+12,a,Town")->Id, 12);
  }

  // What the format cannot carry is fitted so that the file stays readable, and reported.
  void limits_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("nameBack");
    QTest::addColumn<QString>("descBack");
    QTest::addColumn<int>("xBack");
    QTest::addColumn<bool>("warned");
    QTest::newRow("fits") << "Mill"
                          << "a\r\n b" << 4560 << "Mill"
                          << "a\r\n b" << 4560 << false;
    // A comma would end the name field early and shift all later fields, so it is saved as a
    // semicolon.
    QTest::newRow("comma in name") << "Inn, the"
                                   << "" << 1 << "Inn; the"
                                   << "" << 1 << true;
    // A line that starts with "!" would be read as the next record, so a blank is put before it.
    QTest::newRow("bang line") << "A"
                               << "first\r\n!second" << 1 << "A"
                               << "first\r\n !second" << 1 << true;
    // The first line of the notes follows the other fields on the record line, so its "!" never
    // starts a line and needs no change.
    QTest::newRow("bang on record line") << "A"
                                         << "!first" << 1 << "A"
                                         << "!first" << 1 << false;
    QTest::newRow("edge of world") << "A"
                                   << "" << -10190 << "A"
                                   << "" << -10190 << false;
    // A value with too many digits comes back as its first five, 12345, and is reported.
    QTest::newRow("far beyond") << "A"
                                << "" << 123456 << "A"
                                << "" << 12345 << true;
    QTest::newRow("non-Latin") << QString::fromUtf8("Дом") << "" << 1 << "???"
                               << "" << 1 << true;
    // Notes come back with CR LF line ends, and this change alone raises no warning.
    QTest::newRow("bare LF in notes") << "A"
                                      << "a\nb" << 1 << "A"
                                      << "a\r\nb" << 1 << false;
  }
  void limits() {
    QFETCH(QString, name);
    QFETCH(QString, desc);
    QFETCH(int, x);
    QFETCH(QString, nameBack);
    QFETCH(QString, descBack);
    QFETCH(int, xBack);
    QFETCH(bool, warned);
    Folder dir;
    World world(dir.Path());
    world.Items.Add(Item(20, name, KindMarker, 100, x, desc));
    FileResult saved = world.SaveMarkers();
    QVERIFY(saved.Ok);
    QCOMPARE(!saved.Warnings.isEmpty(), warned);
    // Asked after the save, this shows that saving fits only the written text: the item in memory
    // still has its problem.
    QCOMPARE(RecordProblems(*world.Items.Get(0)).isEmpty(), !warned);
    // Loading replaces the items in memory, so the count of 1 below is the item from the file and
    // not a second copy.
    world.LoadAll(false);
    QCOMPARE(world.Items.Count(), 1);
    Node* n = world.Items.Get(0);
    QCOMPARE(n->Name, nameBack);
    QCOMPARE(n->Desc, descBack);
    QCOMPARE(n->SrcX, xBack);
    QCOMPARE(n->SrcY, 100);
  }

  void splitLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lf") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("no final break") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty lines") << QByteArray("\r\n\r\nx") << QStringList{"", "", "x"};
    // Only the one CR directly before the LF belongs to the line end; earlier ones stay in the
    // text.
    QTest::newRow("lone cr kept") << QByteArray("a\rb\r\r\n") << QStringList{"a\rb\r"};
    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("nul bytes") << QByteArray(3, '\0') << QStringList{QString(3, QChar(0))};
  }
  void splitLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QStringList got;
    std::vector<qint64> ends;
    SplitLines(bytes, got, &ends);
    QCOMPARE(got, lines);
    // The last end equals the file size even without a final line break. Empty input has no lines
    // and so no last end to compare.
    if (!ends.empty()) QCOMPARE(ends.back(), qint64(bytes.size()));
  }
};

REGISTER_TEST(RecordsTest);
#include "RecordsTest.moc"
