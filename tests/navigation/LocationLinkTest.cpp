// Links to a spot and the texts a start is given to go to: what a whole location text is, how a
// vorlith: link reads (its scheme, escapes, the "//" some programs add, what makes one
// unreadable), that every link Copy Link writes reads back to its spot, and what the command
// line and a second start hand to the Lat box.
#include <QTest>

#include "TestMain.h"
#include "navigation/LocationCode.h"

namespace {
// The readout of the location code tests: 26.36N, 26.54E.
const CoordPair Readout{2654, -2636};
}  // namespace

// Qt Test runs each private slot once per row of the slot named the same plus "_data", so the two
// names of a pair must change together. The four pairs build on each other: a bare location text,
// that text inside a link, a link written and then read again, and a text of either sort handed
// over at a start.
class LocationLinkTest : public QObject {
  Q_OBJECT

 private slots:
  void locationText_data();
  void locationText();
  void links_data();
  void links();
  void copiedLinksReadBack_data();
  void copiedLinksReadBack();
  void handedLocation_data();
  void handedLocation();
};

void LocationLinkTest::locationText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("read");
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  // The text names north-south first, the row east-west first: 45.6W is x -4560 and 12.3N is y
  // -1230, in hundredths, with west and north negative.
  QTest::newRow("pair as Copy Location writes it") << "12.3N, 45.6W" << true << -4560 << -1230;
  QTest::newRow("pair as a link writes it") << "12.3N,45.6W" << true << -4560 << -1230;
  QTest::newRow("east-west first, lower case") << "45.6e 12.3s" << true << 4560 << 1230;
  QTest::newRow("blank before the letters") << "12.3 N , 45.6 W" << true << -4560 << -1230;
  QTest::newRow("blanks around") << "  0S, 0E \t" << true << 0 << 0;
  QTest::newRow("beyond 99.99 as written") << "102.5S, 101.9W" << true << -10190 << 10250;
  // A code alone gives 2650, -2640. The same code with the x and y of the next row gives 2654,
  // -2636, so the figures behind the code do count.
  QTest::newRow("bare code") << "a0a00024" << true << 2650 << -2640;
  QTest::newRow("readout") << "(a0a00024, x: 130.0, y: 10.0)" << true << Readout.X << Readout.Y;
  // From here on nothing is read. The zeros only fill the columns, since x and y are compared for
  // readable rows alone.
  QTest::newRow("two north-south values") << "12.3N, 45.6S" << false << 0 << 0;
  QTest::newRow("a lone coordinate") << "12.3N" << false << 0 << 0;
  QTest::newRow("plain numbers") << "12.3, 45.6" << false << 0 << 0;
  QTest::newRow("a word after the pair") << "12.3N, 45.6W camp" << false << 0 << 0;
  QTest::newRow("a second pair") << "1N, 2W, 3N, 4W" << false << 0 << 0;
  QTest::newRow("a readout inside words") << "at (a0a00024) now" << false << 0 << 0;
  QTest::newRow("a readout that does not read") << "(a0a00024, x: 1.2.3)" << false << 0 << 0;
  QTest::newRow("nine digits") << "a0a000241" << false << 0 << 0;
  QTest::newRow("empty") << "" << false << 0 << 0;
}

// A failed QCOMPARE leaves the slot, so by the time the optional is dereferenced it is known to
// hold a value whenever read is true.
void LocationLinkTest::locationText() {
  QFETCH(QString, text);
  QFETCH(bool, read);
  QFETCH(int, x);
  QFETCH(int, y);
  const std::optional<CoordPair> p = ReadLocationText(text);
  QCOMPARE(p.has_value(), read);
  if (read) QCOMPARE(*p, (CoordPair{x, y}));
}

void LocationLinkTest::links_data() {
  QTest::addColumn<QString>("link");
  QTest::addColumn<bool>("read");
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  QTest::newRow("pair") << "vorlith:12.3N,45.6W" << true << -4560 << -1230;
  QTest::newRow("scheme in capitals") << "VORLITH:12.3N,45.6W" << true << -4560 << -1230;
  // Both the slashes in front and the one at the end are dropped. A slash with more text behind it
  // makes the link unreadable, as the row of a second location shows.
  QTest::newRow("with // as some programs want") << "vorlith://12.3N,45.6W/" << true << -4560
                                                 << -1230;
  QTest::newRow("a blank escaped") << "vorlith:12.3N,%2045.6W" << true << -4560 << -1230;
  QTest::newRow("code") << "vorlith:a0a00024" << true << 2650 << -2640;
  QTest::newRow("readout escaped") << "vorlith:(a0a00024,%20x:%20130.0,%20y:%2010.0)" << true
                                   << Readout.X << Readout.Y;
  QTest::newRow("readout as typed, blanks and all")
      << "vorlith:(a0a00024, x: 130.0, y: 10.0)" << true << Readout.X << Readout.Y;
  QTest::newRow("escape in lower case") << "vorlith:12.3N%2c45.6W" << true << -4560 << -1230;
  QTest::newRow("nothing after the scheme") << "vorlith:" << false << 0 << 0;
  QTest::newRow("a word") << "vorlith:camp" << false << 0 << 0;
  QTest::newRow("a query") << "vorlith:12.3N,45.6W?zoom=3" << false << 0 << 0;
  QTest::newRow("a fragment") << "vorlith:12.3N,45.6W#here" << false << 0 << 0;
  QTest::newRow("a second location") << "vorlith:12.3N,45.6W/a0a00024" << false << 0 << 0;
  // The pair before the cut-off escape is complete, yet the whole link is refused rather than read
  // up to that point.
  QTest::newRow("a broken escape") << "vorlith:12.3N,45.6W%2" << false << 0 << 0;
  QTest::newRow("an escape of no hexadecimal") << "vorlith:12.3N%zz45.6W" << false << 0 << 0;
  // The byte FF occurs in no UTF-8 text, so this escape is well formed but cannot be decoded.
  QTest::newRow("escaped bytes that are no UTF-8") << "vorlith:12.3N,%FF45.6W" << false << 0 << 0;
  // An escaped blank at this same place is accepted, so a line break must not pass as just another
  // blank.
  QTest::newRow("an escaped line break") << "vorlith:12.3N,%0A45.6W" << false << 0 << 0;
  QTest::newRow("an escaped NUL") << "vorlith:a0a00024%00" << false << 0 << 0;
  QTest::newRow("another scheme") << "https:12.3N,45.6W" << false << 0 << 0;
  // The filler alone is as long as the limit, so the link exceeds it whatever the limit is. The x
  // at the end keeps the blanks from being trailing ones that trimming could take off.
  QTest::newRow("longer than a link can be")
      << "vorlith:12.3N,45.6W" + QString(LinkLengthLimit, u' ') + "x" << false << 0 << 0;
}

void LocationLinkTest::links() {
  QFETCH(QString, link);
  QFETCH(bool, read);
  QFETCH(int, x);
  QFETCH(int, y);
  const LocationReading r = ReadLocationLink(link);
  QCOMPARE(r.Location.has_value(), read);
  QCOMPARE(r.Problem.isEmpty(), read);  // a location, or a sentence that says why there is none
  if (read) QCOMPARE(*r.Location, (CoordPair{x, y}));
}

void LocationLinkTest::copiedLinksReadBack_data() {
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  QTest::newRow("north-west") << -4560 << -1230;
  // The smallest steps, 0.01E and 0.05S: a link written with one decimal would lose them.
  QTest::newRow("south-east, hundredths") << 1 << 5;
  QTest::newRow("the centre") << 0 << 0;
  QTest::newRow("0.01W, the old 'no marker'") << -1 << 2000;
  // 102W and 102.9S, so values above 99.99 must survive both the writing and the reading.
  QTest::newRow("the world's corner") << -10200 << 10290;
}

void LocationLinkTest::copiedLinksReadBack() {
  QFETCH(int, x);
  QFETCH(int, y);
  const QString link = LocationLink(x, y);
  QVERIFY(link.startsWith("vorlith:"));
  QVERIFY(!link.contains(u' '));  // a chat makes no link of a text with a blank in it
  // The whole optional is compared, so a link that does not read fails here too, without an empty
  // one being dereferenced.
  QCOMPARE(ReadLocationLink(link).Location, std::optional<CoordPair>(CoordPair{x, y}));
}

void LocationLinkTest::handedLocation_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("lat");  // what goes into the Lat box; empty: nothing
  QTest::addColumn<bool>("link");
  QTest::newRow("readout") << "(a0a00024, x: 130.0, y: 10.0)"
                           << "(a0a00024, x: 130.0, y: 10.0)" << false;
  // The readout is picked out of the words around it, which ReadLocationText refuses to do.
  QTest::newRow("readout in a copied chat line") << "[12:01] at (a0a00024, x: 13.0, y: 1.0) now"
                                                 << "(a0a00024, x: 13.0, y: 1.0)" << false;
  QTest::newRow("code") << "a0a00024"
                        << "a0a00024" << false;
  // A pair is written anew with a blank after the comma, while a readout handed over by itself
  // goes in as it stands.
  QTest::newRow("pair") << "12.3N,45.6W"
                        << "12.3N, 45.6W" << false;
  QTest::newRow("link to a pair") << "vorlith:12.3N,45.6W"
                                  << "12.3N, 45.6W" << true;
  // Through a link the readout becomes a pair: x 2654 and y -2636 turn into 26.36N, 26.54E,
  // north-south first.
  QTest::newRow("link to a readout") << "vorlith:(a0a00024,%20x:%20130.0,%20y:%2010.0)"
                                     << "26.36N, 26.54E" << true;
  // The link flag tells that the text was a link, not that it could be read.
  QTest::newRow("a link that does not read") << "vorlith:zz"
                                             << "" << true;
  QTest::newRow("a link does not read as a readout inside it") << "vorlith:x(a0a00024)"
                                                               << "" << true;
  QTest::newRow("words") << "meet me at the mill"
                         << "" << false;
}

void LocationLinkTest::handedLocation() {
  QFETCH(QString, text);
  QFETCH(QString, lat);
  QFETCH(bool, link);
  const HandedLocation h = ReadHandedLocation(text);
  // A missing box text counts as an empty one here, which is how the rows with nothing for the box
  // are written.
  QCOMPARE(h.BoxText.value_or(QString()), lat);
  QCOMPARE(h.Link, link);
  QCOMPARE(h.Problem.isEmpty(), !lat.isEmpty());
  // What goes into the box is what the box reads as the same place.
  if (!lat.isEmpty()) {
    // The second text stays empty, so what was handed over must give both coordinates on its own.
    const LocationReading inBox = ReadLocationBoxes(lat, QString());
    QVERIFY(inBox.Location);
  }
}

// The .moc include has to come after the class: it holds the code Q_OBJECT needs for a class
// declared in a .cpp file.
REGISTER_TEST(LocationLinkTest);
#include "LocationLinkTest.moc"
