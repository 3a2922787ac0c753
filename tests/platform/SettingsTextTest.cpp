// The settings file's text: what is read from it, what counts as lost when it is written
// back, and the round trip of values and of files that hold only the program's keys.
#include <QTest>

#include "TestFiles.h"
#include "TestMain.h"
#include "platform/SettingsKeys.h"
#include "platform/SettingsText.h"

namespace {

using testfiles::RandomBytes;

// "Section/Key=Value" for every entry, written back or not ("-" in front when not).
QStringList Describe(const ParsedSettings& parsed) {
  QStringList out;
  // The four texts go into one arg call, which fills the places in a single pass. With chained
  // calls a "%1" inside a value would be taken for a place.
  for (const SettingsEntry& e : parsed.Entries)
    out << QStringLiteral("%1%2/%3=%4").arg(e.Own ? "" : "-", e.Section, e.Key, e.Value);
  return out;
}

}  // namespace

// Parsing is tested against the list from OwnSettings, because the same line counts as kept or
// lost depending on whether that list knows its section and key.
class SettingsTextTest : public QObject {
  Q_OBJECT

 private slots:
  void parse_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("lost");
    QTest::newRow("the program's own file")
        << QByteArray("[Settings]\nGrid=1\nDBURL=http://x/places.asp?k=1,2\n\n[Main]\nTop=50\n")
        << QStringList{"Settings/Grid=1", "Settings/DBURL=http://x/places.asp?k=1,2", "Main/Top=50"}
        << 0;
    // Blanks around key and value are cut, empty lines do not count as lost, and the last line
    // needs no line end.
    QTest::newRow("CR LF, blanks, no last line end")
        << QByteArray("\r\n[Settings]\r\n  Grid = 1 \r\n\tCaptions=\t0")
        << QStringList{"Settings/Grid=1", "Settings/Captions=0"} << 0;
    // Names are matched without regard to case, but the entry keeps the spelling of the file.
    QTest::newRow("letter case of sections and keys")
        << QByteArray("[settings]\ngrid=1\n[MAIN]\ntop=5\n")
        << QStringList{"settings/grid=1", "MAIN/top=5"} << 0;
    QTest::newRow("quoted by the earlier writer")
        << QByteArray("[Settings]\nProxyServer=\"  spaced ;x=\\\"q\\\"\\\\ \\xc3\\xa9\"\n")
        << QStringList{QString::fromUtf8("Settings/ProxyServer=  spaced ;x=\"q\"\\ \xc3\xa9")} << 0;
    // An inner quote without a backslash, or an unknown escape such as \q, makes the value plain
    // text. Its quotes then stay, and the line is not lost.
    QTest::newRow("quotes that are no quoting stay")
        << QByteArray("[Settings]\nDBURL=\"a\"b\"\nProxyServer=\"\\q\"\n")
        << QStringList{"Settings/DBURL=\"a\"b\"", "Settings/ProxyServer=\"\\q\""} << 0;
    // "Top=1" after "[]" does not fall back to Settings, or it would be listed as an entry.
    QTest::newRow("comments and lines that are no settings")
        << QByteArray("; note\n# note\n[Settings]\nGrid=1\nnot a setting\n=no key\n[]\nTop=1\n")
        << QStringList{"Settings/Grid=1"} << 5;
    // The two keys count as lost; the section's header does not.
    QTest::newRow("foreign section") << QByteArray("[Other]\nA=1\nB=2\n[Settings]\nGrid=1\n")
                                     << QStringList{"Settings/Grid=1"} << 2;
    // Kept for a reader that asks for it, but not written back unless one does.
    QTest::newRow("foreign key in an own section")
        << QByteArray("[Settings]\nColour=3\nGrid=1\n")
        << QStringList{"-Settings/Colour=3", "Settings/Grid=1"} << 1;
    QTest::newRow("key before any section") << QByteArray("Grid=1\n") << QStringList{} << 1;
    // The value that is overwritten is the one lost line.
    QTest::newRow("key given twice: the last counts, at the place of the first")
        << QByteArray("[Settings]\nGrid=1\nCaptions=1\nGrid=0\n")
        << QStringList{"Settings/Grid=0", "Settings/Captions=1"} << 1;
    // The second Settings part stays behind Main in the entries and is not joined to the first.
    QTest::newRow("section given twice")
        << QByteArray("[Settings]\nGrid=1\n[Main]\nTop=2\n[Settings]\nCaptions=1\n")
        << QStringList{"Settings/Grid=1", "Main/Top=2", "Settings/Captions=1"} << 0;
    // The zero byte is added as a char, since inside the literal it would end the text for
    // QByteArray. Each line with a control byte is dropped whole.
    QTest::newRow("control bytes") << QByteArray("[Settings]\nGrid=1") + '\0' +
                                          "\nCaptions=1\x01\nPortalLines=0\x7f\nProxyPort=8\n"
                                   << QStringList{"Settings/ProxyPort=8"} << 3;
    // The broken header is dropped as a line and opens no section, so Grid still belongs to
    // Settings.
    QTest::newRow("invalid UTF-8") << QByteArray("[Settings]\nDBURL=\xff\xfe\n[\xc0]\nGrid=1\n")
                                   << QStringList{"Settings/Grid=1"} << 2;
    // The value alone has the full length, so "DBURL=" takes the line over the bound. The line
    // after it is read as usual.
    QTest::newRow("line longer than the bound")
        << QByteArray("[Settings]\nDBURL=" + QByteArray(MaxSettingsLine, 'a') + "\nGrid=1\n")
        << QStringList{"Settings/Grid=1"} << 1;
  }
  void parse() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, entries);
    QFETCH(int, lost);
    const ParsedSettings parsed = ParseSettingsText(text, OwnSettings());
    QCOMPARE(Describe(parsed), entries);
    QCOMPARE(parsed.LostLines, lost);
    QVERIFY(!parsed.Truncated);
  }

  // A file far larger than settings take is read up to the bound; the rest is lost.
  void tooLongFileIsReadUpToTheBound() {
    QByteArray text = "[Settings]\nGrid=1\n";
    while (text.size() <= MaxSettingsBytes) text += "Colour=12345\n";
    // Added when the text is already longer than MaxSettingsBytes, so finding this key would mean
    // that reading went past the bound.
    text += "[Main]\nTop=7\n";
    const ParsedSettings parsed = ParseSettingsText(text, OwnSettings());
    QVERIFY(parsed.Truncated);
    QCOMPARE(parsed.Entries.front().Value, QString("1"));
    QCOMPARE(FindSettingsEntry(parsed.Entries, u"Main", u"Top"), -1);
  }

  // Garbage keys in an own section cannot make the list grow without end.
  void entriesAreBounded() {
    QByteArray text = "[Settings]\n";
    // These keys are unknown but stand in an own section, so each takes up an entry while there is
    // room and still counts as lost.
    for (int i = 0; i < 3 * MaxSettingsEntries; ++i) text += "K" + QByteArray::number(i) + "=1\n";
    text += "Grid=1\n";
    const ParsedSettings parsed = ParseSettingsText(text, OwnSettings());
    QCOMPARE(int(parsed.Entries.size()), MaxSettingsEntries);
    QCOMPARE(parsed.LostLines, 3 * MaxSettingsEntries + 1);  // Grid came after the bound
  }

  // A megabyte of random bytes: everything lost, nothing written back but what the program
  // then sets.
  void randomBytesGiveNothing() {
    // One byte below the bound, so the loss comes from the content and not from cutting the file.
    const QByteArray text = RandomBytes(MaxSettingsBytes - 1, 11);
    const ParsedSettings parsed = ParseSettingsText(text, OwnSettings());
    QVERIFY(parsed.LostLines > 1000);
    QVERIFY(RenderSettingsText(parsed.Entries).isEmpty());
  }

  // What the program wrote comes back byte for byte: the earlier writer's files (sorted keys,
  // quoted texts) and this one's.
  void ownFilesRoundTripByteForByte_data() {
    QTest::addColumn<QByteArray>("text");
    // The DBURL value is quoted here although EncodeSettingsValue writes such a text bare. It
    // comes back the same because an entry carries its text as read beside the decoded value;
    // encoding it anew would drop the quotes.
    QTest::newRow("earlier writer") << QByteArray(
        "[Main]\nHeight=600\nIsMaxed=0\nLeft=100\nScale2=0\nTop=50\nWidth=900\n\n"
        "[Settings]\nBackcolor=1605144\nBuildingcolor=5416406\nCaptions=0\n"
        "DBURL=\"http://db.example/places.asp?k=1,2\"\nGrid=1\nPortalLines=1\n"
        "ProxyPort=1080\nProxyServer=\n");
    // Sections and keys stay in file order, here with AddMark last, and are not sorted on writing.
    QTest::newRow("this writer") << QByteArray(
        "[Settings]\nGrid=0\nPortalLines=1\nProxyServer=\" lead\"\n\n[AddMark]\n"
        "IsMaxed=1\nScale2=0\n");
    QTest::newRow("empty") << QByteArray();
  }
  void ownFilesRoundTripByteForByte() {
    QFETCH(QByteArray, text);
    const ParsedSettings parsed = ParseSettingsText(text, OwnSettings());
    QCOMPARE(parsed.LostLines, 0);
    QCOMPARE(RenderSettingsText(parsed.Entries), text);
  }

  void valueRoundTrip_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("text");  // as written after "="
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("plain") << "http://a/b.asp?k=1,2;x" << QByteArray("http://a/b.asp?k=1,2;x");
    QTest::newRow("inner blanks") << "a  b" << QByteArray("a  b");
    // A backslash or quote inside a value needs no quoting, as reading takes a value for quoted
    // just when it starts with a quote.
    QTest::newRow("backslash and inner quote") << "a\\b\"c" << QByteArray("a\\b\"c");
    QTest::newRow("not Latin-1") << QString::fromUtf8("\xc3\xa9\xe2\x82\xac")
                                 << QByteArray("\xc3\xa9\xe2\x82\xac");
    // Without quotes the parser would cut the blank.
    QTest::newRow("leading blank") << " a" << QByteArray("\" a\"");
    QTest::newRow("trailing tab") << "a\t" << QByteArray("\"a\\t\"");
    // Written bare, this value would lose its quotes when read back.
    QTest::newRow("starts with a quote") << "\"a\"" << QByteArray("\"\\\"a\\\"\"");
    // A raw line end would split the value over two lines, so it is escaped.
    QTest::newRow("line ends") << "a\nb\rc" << QByteArray("\"a\\nb\\rc\"");
    // A raw control byte would make the parser drop the whole line.
    QTest::newRow("control bytes")
        << QString::fromLatin1("a\x01\x7f", 3) << QByteArray("\"a\\x01\\x7f\"");
  }
  void valueRoundTrip() {
    QFETCH(QString, value);
    QFETCH(QByteArray, text);
    QCOMPARE(EncodeSettingsValue(value), text);
    QCOMPARE(DecodeSettingsValue(text), value);
    // And through a whole file.
    std::vector<SettingsEntry> entries{{"Settings", "DBURL", value, text, true}};
    // Encoding and decoding on their own would not show a value that breaks its line; rendering
    // and parsing do. The entry is marked as own, or it would not be written and there would be
    // nothing to read back.
    const ParsedSettings parsed = ParseSettingsText(RenderSettingsText(entries), OwnSettings());
    QCOMPARE(parsed.LostLines, 0);
    QCOMPARE(parsed.Entries.at(0).Value, value);
  }
};

REGISTER_TEST(SettingsTextTest);
#include "SettingsTextTest.moc"
