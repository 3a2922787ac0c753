/*
 * Checks the functions that write map coordinates as text and read them back, from plain numbers
 * to compass pairs found inside a sentence. Values are whole hundredths in an int, with north and
 * west negative, so 12.3N is -1230. Table slots give exact answers, odd input included, while two
 * slots run random texts from fixed seeds to check bounds and to hold the quick reader against the
 * full one. The slots share no state and can run in any order.
 */
#include <QRandomGenerator>
#include <QTest>
#include <cstdlib>

#include "TestSupport.h"
#include "world/CoordReaders.h"
#include "world/Coords.h"

// Qt Test pairs a slot with the slot of the same name plus _data, and runs it once per row. QFETCH
// finds a column by its name and type, so addColumn, the order of the << values and QFETCH have to
// change together.
class CoordsTest : public QObject {
  Q_OBJECT
 private slots:
  // Zeros at the end of the fraction go, and the point with them (1200 is "12"), but a zero in the
  // tenths stays (101 is "1.01"). For -5 the whole part is 0 and carries no sign, so the minus has
  // to come from the value itself.
  void formatCoord_data() {
    QTest::addColumn<int>("v");
    QTest::addColumn<QString>("text");
    const QList<QPair<int, const char*>> rows = {
        {1230, "12.3"}, {1234, "12.34"}, {1200, "12"}, {5, "0.05"}, {50, "0.5"},     {101, "1.01"},
        {-5, "-0.05"},  {0, "0"},        {10, "0.1"},  {100, "1"},  {-1230, "-12.3"}};
    for (const auto& r : rows) QTest::addRow("%d", r.first) << r.first << QString(r.second);
  }
  void formatCoord() {
    QFETCH(int, v);
    QFETCH(QString, text);
    QCOMPARE(FormatCoord(v), text);
  }

  // The sign becomes the letter and the digits show the magnitude. Zero has no sign to go by and
  // takes the letters of the positive side, S and E.
  void compassForms() {
    QCOMPARE(FormatLat(0), QString("0S"));
    QCOMPARE(FormatLong(0), QString("0E"));
    QCOMPARE(FormatLat(-1230), QString("12.3N"));
    QCOMPARE(FormatLat(1234), QString("12.34S"));
    QCOMPARE(FormatLong(-50), QString("0.5W"));
    QCOMPARE(FormatLong(4560), QString("45.6E"));
  }

  // The flag turns false only for a number that an int cannot hold. Text that is no number at all
  // ("12a", "4 2", a lone minus) gives 0 with the flag true, so a caller cannot use the flag to
  // tell junk from a typed 0. Leading zeros do not count towards overflow, as the "long" row
  // shows.
  void parseInt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("ok");
    QTest::newRow("blanks") << " 42 " << 42 << true;
    QTest::newRow("control") << "\t42\r\n" << 42 << true;
    QTest::newRow("plus") << "+7" << 7 << true;
    QTest::newRow("minus") << "-7" << -7 << true;
    QTest::newRow("inner blank") << "4 2" << 0 << true;
    QTest::newRow("empty") << "" << 0 << true;
    QTest::newRow("lone minus") << "-" << 0 << true;
    QTest::newRow("letters") << "12a" << 0 << true;
    QTest::newRow("max") << "2147483647" << 2147483647 << true;
    // 2147483648 is one more than an int holds, so the literal is a long long, negated at that
    // width and only then narrowed.
    QTest::newRow("min") << "-2147483648" << int(-2147483648LL) << true;
    QTest::newRow("over max") << "2147483648" << 0 << false;
    QTest::newRow("under min") << "-2147483649" << 0 << false;
    QTest::newRow("long") << "000000000000000000012" << 12 << true;
    QTest::newRow("huge") << "99999999999999999999999" << 0 << false;
  }
  void parseInt() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(bool, ok);
    // Starts as the opposite of the expected flag, so a ParseInt that never sets it fails the
    // second compare.
    bool readOk = !ok;
    QCOMPARE(ParseInt(text, &readOk), value);
    QCOMPARE(readOk, ok);
  }

  // The results fit base 16 with a character that is no hex digit counted as -1 where it is kept:
  // "0X" is 0 * 16 - 1 = -1, and "-1" is -1 * 16 + 1 = -15 rather than -1. Dropped characters take
  // no place, so "1-F" is 1 * 16 + 15 = 31.
  void parseHex_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("1F") << "1F" << 31;
    QTest::newRow("0X") << "0X" << -1;
    QTest::newRow("lower") << "a0" << 160;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("junk dropped") << " 2;4" << 0x24;
    QTest::newRow("leading minus") << "-1" << -15;
    // Only A-Z are letters here; a wider case mapping would turn this into "SS1".
    QTest::newRow("non-ASCII letter dropped") << QString::fromUtf8("\u00df1") << 1;
    QTest::newRow("minus first after junk") << "x-1" << -15;
    QTest::newRow("minus after a digit dropped") << "1-F" << 31;
    // Deleting the junk one character at a time took minutes on a text this long.
    QTest::newRow("megabyte of junk") << QString(1 << 20, u'#') + "1F" << 31;
  }
  void parseHex() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(ParseHex(text), value);
  }

  // Decimals after the second are cut, not rounded: 99.995 stays 9999. A whole part that does not
  // read counts as 0 while the fraction still counts, so "1a.5" is 50.
  void parseCoordNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("12.3") << "12.3" << 1230;
    QTest::newRow("12.345") << "12.345" << 1234;
    QTest::newRow("12") << "12" << 1200;
    QTest::newRow(".5") << ".5" << 50;
    QTest::newRow("-0.5") << "-0.5" << -50;
    // The result stays within 9999 by losing digits at its end, not by clamping: 123.45 is 12345
    // and becomes 1234. Likewise "100" is 10000 and becomes 1000, the same as 10.
    QTest::newRow("123.45") << "123.45" << 1234;
    QTest::newRow("150") << "150" << 1500;
    QTest::newRow("1a.5") << "1a.5" << 50;
    QTest::newRow("99.995") << "99.995" << 9999;
    QTest::newRow("100") << "100" << 1000;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("very long whole") << "123456789012345678901234.5" << 1234;
    QTest::newRow("long whole, negative") << "-98765432109876543210" << -9876;
  }
  void parseCoordNumber() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(ParseCoordNumber(text), value);
  }

  // The last character is taken as the letter whatever it is, so "12" reads as "1" (100) and
  // "12.3" as "12." (1200). With a blank before the letter the fraction is "3 ", which counts as 3
  // hundredths and not 30, hence -1203. A minus and N or W cancel out: "-3N" is 300.
  void parseCoord_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("12.3N") << "12.3N" << -1230;
    QTest::newRow("12.34S") << "12.34S" << 1234;
    QTest::newRow("45.6e") << "45.6e" << 4560;
    QTest::newRow("0.5W") << "0.5W" << -50;
    QTest::newRow("12N") << "12N" << -1200;
    QTest::newRow("-3N") << "-3N" << 300;
    QTest::newRow("12") << "12" << 100;
    QTest::newRow("blank before letter") << "12.3 N" << -1203;
    QTest::newRow("x12N") << "x12N" << 0;
    QTest::newRow("12.3n") << "12.3n" << -1230;
    QTest::newRow("12.3") << "12.3" << 1200;
    QTest::newRow("lone N") << "N" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("beyond 99.99") << "102.1E" << 1021;
  }
  void parseCoord() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(ParseCoord(text), value);
  }

  // A number reads at most one sign, and the reduction works on the magnitude: "+-" made the
  // value negative and skipped the reduction, so no bound held.
  void coordinateSigns_data() {
    // Order matters in these rows: the magnitude is reduced first, then the typed sign applies,
    // then the letter. "-21474836.48N" is 2147483648 hundredths, cut to 2147, made -2147 by the
    // minus and 2147 by the N.
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    const struct {
      const char* reader;
      const char* text;
      int value;
    } rows[] = {
        {"ParseCoord", "+-5000S", 0},     // second sign: the whole part does not read
        {"ParseCoord", "+-99.99N", -99},  // ... and the fraction stays, as for "1a.5"
        {"ParseCoord", "+-21474836.48N", -48},
        {"ParseCoord", "-21474836.48N", 2147},  // one sign: reduced, then negated
        {"ParseCoord", "+5N", -500},
        {"ParseCoord", "+99999S", 9999},
        {"ParseCoord", "-+5E", 0},
        {"ParseCoord", "--5E", 0},
        {"ParseCoordNumber", "-99999", -9999},
        {"ParseCoordNumber", " -99999", -9999},  // the sign of the whole part, after blanks
        {"ParseCoordNumber", " -5.5", -550},     // applies to the fraction too (was -450)
        {"ParseCoordNumber", "- 5.5", -550},
        {"ParseCoordNumber", " -.5", 50},  // a whole part that does not read has no sign
        {"ParseCoordNumber", "-.5", -50},
        {"ParseCoordNumber", "1.-5", 100},  // no sign in the fraction
        {"ParseCoordNumber", "1.+5", 100},
        {"ParseCoordNumber", "1. 5", 105},
        {"ParseCoordNumber", "-2147483648", -2147},
        {"ParseCoordExact", "+-99999.99N", -99},
        {"ParseCoordExact", " -99999W", 0},  // ParseCoord takes no blank in front
        {"ParseCoordExact", "-999999S", -99999},
        {"ParseCoordExact", "+-21474836.48W", -48},
    };
    for (const auto& r : rows)
      QTest::addRow("%s %s", r.reader, r.text) << r.reader << r.text << r.value;
  }
  void coordinateSigns() {
    QFETCH(QString, reader);
    QFETCH(QString, text);
    QFETCH(int, value);
    // A row's reader has to be one of these three names exactly, since no other name leads to a
    // compare.
    if (reader == "ParseCoord") QCOMPARE(ParseCoord(text), value);
    if (reader == "ParseCoordNumber") QCOMPARE(ParseCoordNumber(text), value);
    if (reader == "ParseCoordExact") QCOMPARE(ParseCoordExact(text), value);
  }

  // Whatever the text, the readers stay within what they promise.
  void coordinateBoundsHoldForAnyText() {
    QRandomGenerator rng(7);
    // Signs, points and nines are repeated to make them likelier, so that many texts hold doubled
    // signs or numbers beyond the limits.
    const QString alphabet = QStringLiteral("+-+-..0123456789999  NSEWnsew\t");
    for (int round = 0; round < 200000; ++round) {
      const QString text = RandomText(rng, alphabet, 1, 28);
      const int coord = ParseCoord(text);
      const int number = ParseCoordNumber(text);
      const int exact = ParseCoordExact(text);
      if (std::abs(coord) > 9999 || std::abs(number) > 9999 || std::abs(exact) > 99999)
        QFAIL(qPrintable(QStringLiteral("\"%1\" reads as %2, %3, %4")
                             .arg(text)
                             .arg(coord)
                             .arg(number)
                             .arg(exact)));
    }
  }

  // The loaders' quick coordinate reader gives what the full one gives, for every text: the
  // forms it reads itself (every magnitude the files hold, with 0, 1 or 2 decimals) and any
  // other text, which it hands on.
  void quickCoordReaderAgrees() {
    // Returns an empty string when the readers agree and the mismatch as text otherwise. QFAIL
    // returns from the function it stands in, so it has to be called in the slot and not in here.
    auto check = [](const QString& text) {
      const QByteArray bytes = text.toLatin1();
      // The array has a name so that the pointer handed to the view stays valid for both limits.
      // Latin-1 loses nothing, as every text made in this slot is ASCII.
      const ByteView view(bytes.constData(), static_cast<size_t>(bytes.size()));
      for (int limit : {CoordLimit, CoordLimitExact}) {
        const int want = ReadCoord(view, limit);
        if (ReadCoordQuick(view, limit) != want || ReadCoordQuick(ViewOf(text), limit) != want)
          return QStringLiteral("\"%1\" with limit %2: %3, want %4")
              .arg(text)
              .arg(limit)
              .arg(ReadCoordQuick(view, limit))
              .arg(want);
      }
      return QString();
    };
    // The step of 7 shares no factor with 100, so every pair of decimals from 00 to 99 turns up.
    // For v = 707 the spellings are "7", "7.", "7.0" and "7.07"; the letters x and 7 then give
    // texts without a compass letter.
    for (int v = 0; v <= 99999; v += 7)
      for (const QString& number :
           {QString::number(v / 100), QString::number(v / 100) + ".",
            QStringLiteral("%1.%2").arg(v / 100).arg(v % 100 / 10),
            QStringLiteral("%1.%2").arg(v / 100).arg(v % 100, 2, 10, QChar('0'))})
        for (const char* letter : {"N", "s", "E", "w", "x", "7"}) {
          const QString d = check(number + QLatin1String(letter));
          if (!d.isEmpty()) QFAIL(qPrintable(d));
        }
    QRandomGenerator rng(11);
    const QString alphabet = QStringLiteral("+-.0123456789999  NSEWnsew\t");
    for (int round = 0; round < 200000; ++round) {
      const QString d = check(RandomText(rng, alphabet, 0, 10));
      if (!d.isEmpty()) QFAIL(qPrintable(d));
    }
  }

  // The record reader keeps what the writer wrote, the edge of the world included.
  void parseCoordExact() {
    QCOMPARE(ParseCoordExact("102.1E"), 10210);
    QCOMPARE(ParseCoordExact("101.9W"), -10190);
    QCOMPARE(ParseCoordExact("12.3N"), -1230);
    QCOMPARE(ParseCoordExact("1234.56S"), 12345);  // beyond 999.99: reduced as before
    // The round trip includes both ends of the range, written as "999.99S" and "999.99N".
    for (int v : {10200, -10190, 99999, -99999, 1, 0}) QCOMPARE(ParseCoordExact(FormatLat(v)), v);
  }

  // The first two hex digits step x up by 80 from -10190 and the next two step y down by 80 from
  // 10200; the rest places the point within that cell. For a0a00024, x is -10190 + 80 * 160 + 40 =
  // 2650 and y is 10200 - 80 * 160 - 40 = -2640.
  void parseLocation_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("ok");
    QTest::newRow("bare") << "a0a00024" << 2650 << -2640 << true;
    QTest::newRow("readout") << "(a0a00024, x: 130.0, y: 10.0)" << 2654 << -2636 << true;
    QTest::newRow("upper case") << "(A0A00024, X:130.0, Y:10.0)" << 2654 << -2636 << true;
    QTest::newRow("7f7f0001") << "7f7f0001" << -30 << 30 << true;
    QTest::newRow("cell 00") << "00000000" << -10190 << 10200 << true;
    QTest::newRow("empty") << "" << 0 << 0 << true;
    QTest::newRow("x: without digits") << "(a0a00024, x: )" << 2650 << -2640 << true;
    QTest::newRow("no comma") << "(a0a00024)" << 2650 << -2640 << true;
    // The minus has no effect: x comes out as for 130.0. Without a "y:" the y of the code stays.
    QTest::newRow("negative offset") << "(a0a00024, x: -130.0)" << 2654 << -2640 << true;
    // 2.4 * 10 is 24 exactly, which binary floating point would truncate to 23.
    QTest::newRow("exact 2.4") << "(a0a00024, x: 2.4, y: 4.8)" << 2651 << -2638 << true;
    QTest::newRow("long offset") << "(a0a00024, x: 123456789012345678901.0)" << 2655 << -2640
                                 << true;
    // Gives the same 0, 0 as the empty text, so only the flag tells a refusal from a reading.
    QTest::newRow("two points") << "(a0a00024, x: 1.2.3, y: 10.0)" << 0 << 0 << false;
    // Missing digits count as zeros: x is -10190 + 80 * 171 = 3490, and y is that of cell 00.
    QTest::newRow("short code") << "(ab)" << -10190 + 80 * 0xab << 10200 << true;
    // "y:" is looked for after the "x:" offset only.
    QTest::newRow("y before x") << "(a0a00024, y: 10.0, x: 130.0)" << 2654 << -2640 << true;
    // Character positions of the code stay where they are typed.
    QTest::newRow("non-ASCII in code")
        << QString::fromUtf8("a0\u013000024") << 2650 << 10160 << true;
  }
  void parseLocation() {
    QFETCH(QString, text);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, ok);
    bool readOk = !ok;
    CoordPair p = ParseLocation(text, &readOk);
    QCOMPARE(p.X, x);
    QCOMPARE(p.Y, y);
    QCOMPARE(readOk, ok);
  }

  // The strict readers of typed text: nothing for what they do not read.
  void readCompass_data() {
    // A letter of the other axis is refused, but a number without a letter is read with its own
    // sign. Unlike ParseCoord, this reader keeps 102.1E whole, as 10210.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("northSouth");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("value");
    QTest::newRow("12.3N") << "12.3N" << true << true << -1230;
    QTest::newRow("small letter, blank") << "12.34 s" << true << true << 1234;
    QTest::newRow("0.5W") << "0.5W" << false << true << -50;
    QTest::newRow("102.1E kept") << "102.1E" << false << true << 10210;
    QTest::newRow("third decimal cut") << "1.239E" << false << true << 123;
    QTest::newRow("plain negative") << "-3" << true << true << -300;
    QTest::newRow("wrong axis") << "12N" << false << false << 0;
    QTest::newRow("letter only") << "N" << true << false << 0;
    QTest::newRow("empty") << "" << true << false << 0;
    QTest::newRow("a word") << "x12N" << true << false << 0;
    QTest::newRow("two values") << "12.3N, 45.6W" << true << false << 0;
  }
  void readCompass() {
    QFETCH(QString, text);
    QFETCH(bool, northSouth);
    QFETCH(bool, read);
    QFETCH(int, value);
    const std::optional<int> v = ReadCompass(text, northSouth);
    QCOMPARE(v.has_value(), read);
    // An empty optional must not be dereferenced, so the value column of a refused row is only a
    // filler.
    if (read) QCOMPARE(*v, value);
  }

  // The letters decide which value is x, so either order gives the same kind of pair. The first
  // pair in the text wins, where FindDestination takes the last.
  void findCompassPair_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("Copy Location") << "12.3N, 45.6W" << true << -4560 << -1230;
    QTest::newRow("LabelText") << "12.3N,45.6W" << true << -4560 << -1230;
    QTest::newRow("in parentheses after a name") << "Alpha (0S,0E)" << true << 0 << 0;
    QTest::newRow("east-west first") << "45.6E, 12.3N" << true << 4560 << -1230;
    QTest::newRow("blank only") << "12.3N 45.6W" << true << -4560 << -1230;
    QTest::newRow("first of two") << "1N,2E then 3S,4W" << true << 200 << -100;
    QTest::newRow("one value") << "12.3N" << false << 0 << 0;
    QTest::newRow("glued to a word") << "x12.3N, 45.6W" << false << 0 << 0;
    QTest::newRow("a readout") << "(a0a00024, x: 130.0, y: 10.0)" << false << 0 << 0;
  }
  void findCompassPair() {
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(int, x);
    QFETCH(int, y);
    const std::optional<CoordPair> p = FindCompassPair(text);
    QCOMPARE(p.has_value(), found);
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    if (found) QCOMPARE(*p, (CoordPair{x, y}));
    // Every pair the program writes reads back.
    for (const CoordPair at : {CoordPair{-4560, -1230}, CoordPair{10210, 10190}, CoordPair{0, 5}}) {
      const QString written = FormatLat(at.Y) + QStringLiteral(", ") + FormatLong(at.X);
      // Wrapping the expected pair in an optional makes a pair that was not found fail the compare
      // instead of being dereferenced.
      QCOMPARE(FindCompassPair(written), std::optional<CoordPair>(at));
    }
  }

  // Looser than FindCompassPair: a value glued to a word is lost, but the other still counts and
  // the lost one stays 0. Rest begins one character after the last letter, whatever that character
  // is: the blank goes in "45.6E then on", while in "4W) more" the parenthesis goes and the blank
  // stays.
  void scanCoordPair_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("rest");
    QTest::newRow("pair") << "at 12.3N, 45.6E then on" << 4560 << -1230 << "then on";
    QTest::newRow("no comma") << "at 12.3N 45.6E" << -1234 << -1230 << "";
    QTest::newRow("word letter") << "Level 12 entrance" << 1200 << 0 << "";
    QTest::newRow("glued") << "x12.3N, 45.6E" << 4560 << 0 << "";
    QTest::newRow("paren") << "(12.3S, 4W) more" << -400 << 1230 << " more";
    QTest::newRow("nothing") << "no numbers here" << 0 << 0 << "";
    QTest::newRow("separators repeat") << "at  (( 1S, 2W" << -200 << 100 << "";
    QTest::newRow("word after separator") << "go (x12N, 3E)" << 300 << 0 << "";
    QTest::newRow("letter ends number") << "at 12x3N, 4E" << 400 << -300 << "";
    QTest::newRow("letters after E skipped") << "at 1N, 2Exx rest" << 200 << -100 << "rest";
  }
  void scanCoordPair() {
    QFETCH(QString, text);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, rest);
    ScanResult r = ScanCoordPair(text);
    QCOMPARE(r.X, x);
    QCOMPARE(r.Y, y);
    QCOMPARE(r.Rest, rest);
  }

  // A pair at the very start of the text keeps only its second value, and one with the longitude
  // first keeps only that longitude. No pair gives 0, 0, which is also what the point 0S, 0E would
  // be.
  void findDestination_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("one") << "Leads to the outpost (12.3N, 45.6E)." << 4560 << -1230;
    QTest::newRow("last wins") << "From 1.0N, 2.0E to 3.0S, 4.0W please" << -400 << 300;
    QTest::newRow("at start") << "12.3N, 45.6E" << 4560 << 0;
    QTest::newRow("reversed") << "Go to 45.6E, 12.3N" << 4560 << 0;
    QTest::newRow("no letters") << "Go 12 3 and 4" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
  }
  void findDestination() {
    QFETCH(QString, text);
    QFETCH(int, x);
    QFETCH(int, y);
    QCOMPARE(FindDestination(text), (CoordPair{x, y}));
  }
};

// Q_OBJECT in a .cpp file needs the moc output included in that same file, below the class,
// because the generated code uses the full class definition.
REGISTER_TEST(CoordsTest);
#include "CoordsTest.moc"
