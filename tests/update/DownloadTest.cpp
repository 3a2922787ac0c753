// The whole command against a test server on 127.0.0.1: the dialog, the messages, what
// Places.dat holds afterwards, the backup, the temporary file and the reload.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cerrno>

#include "FileSizeLimit.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "TestServer.h"
#include "UpdateTestData.h"
#include "platform/ScriptedDialogs.h"
#include "update/DatabaseDownload.h"
#include "update/HttpFetch.h"
#include "world/AtomicFile.h"
#include "world/World.h"

namespace {

// Runs the download command from the click to the reload, with a local TestServer giving prepared
// answers and ScriptedDialogs recording messages and answering questions. Bench ties this
// together: it makes a folder with the old database, opens the dialog, presses Download and waits
// for the Ended signal. A test then compares the message, the bytes of Places.dat, the files left
// in the folder and what the reload callback saw. The events arrive through Qt's event loop, so a
// test has to wait before it checks. One test drives HttpFetch directly, without the dialog.
const QString Success = QStringLiteral("Database successfully downloaded");
// Begins with its own line break, so it is appended straight to Success. Where no database existed
// before, the message is Success alone.
const QString BackupNote = QStringLiteral("\r\nThe previous database was kept as Places.bak.");
// Ends in a line break because the address follows on a line of its own. Messages with a reason
// have another line break behind the address.
const QString ErrorFrom = QStringLiteral("Error getting database from: \r\n");
const QString CutShort =
    QStringLiteral("The answer of the server was cut short: its last line does not end.\r\n");
const QString Unchanged = QStringLiteral("\r\nPlaces.dat was not changed.");

// The whole of NewPlaces, with its length.
TestAnswer NewPlacesAnswer() {
  TestAnswer a;
  a.Body = NewPlaces();
  return a;
}

// A places database of more than 2000 bytes: NewPlaces and 60 more towns.
QByteArray LargePlaces() {
  QByteArray bytes = NewPlaces();
  // A record here takes 45 bytes for i below 10 and 46 from there on, so the 60 towns add 450 +
  // 2300 = 2750 bytes.
  for (int i = 0; i < 60; ++i)
    bytes += "!" + QByteArray::number(7200 + i) + ",Town " + QByteArray::number(i) +
             ",Town,1.0N 1.0E,5/1/2003,a,b,c,\r\n";
  return bytes;
}

// A places database of count records under a header that announces them (or, with
// announce false, a header that announces no count), some of them with a continuation line.
QByteArray CountedPlaces(int count, bool announce = true, int firstId = 7300) {
  // The announced number sits in the first line, as in "Velmarch places database export: 40
  // records". That line is what a body without a length is measured against.
  QByteArray bytes =
      announce ? "Velmarch places database export: " + QByteArray::number(count) + " records\r\n"
               : QByteArray("Id,Name,Type,Location,Updated,a,b,c,Notes\r\n");
  for (int i = 0; i < count; ++i) {
    // The digit i % 10 follows a 1, so latitudes run from 10.0N to 19.0N: i = 12 gives 12.0N. The
    // <br> in the notes puts markup into a real database, which the web page check has to let
    // through.
    bytes += "!" + QByteArray::number(firstId + i) + ",Town " + QByteArray::number(i) + ",Town,1" +
             QByteArray::number(i % 10) + ".0N 2.0E,5/1/2003,a,b,c,Old.<br>Walls.\r\n";
    // Records 0, 3, 6 and so on get a second line without a leading "!". Such a line belongs to
    // the record above and must not be counted as a place.
    if (i % 3 == 0) bytes += "Rebuilt after the flood.\r\n";
  }
  return bytes;
}

// Where the body holds its bytes up to and including the line break that ends record index
// (0-based) and its continuation.
qsizetype EndOfRecord(const QByteArray& body, int index) {
  // Starts behind the header. A turn of the loop then passes one record line, and one more line if
  // that does not begin with "!". For index 0 it passes record 0 and its "Rebuilt" line. Use it
  // for a record with another one behind it, because the test for a continuation looks at the byte
  // after the line.
  qsizetype at = body.indexOf("\r\n") + 2;
  for (int i = 0; i <= index; ++i) {
    at = body.indexOf("\r\n", at) + 2;
    if (body.mid(at, 1) != "!") at = body.indexOf("\r\n", at) + 2;
  }
  return at;
}

// A program folder with the old database, the download command on it and what its reload saw.
struct Bench {
  // The order of the members matters: Download is built from Window and Messages, and its callback
  // uses Dir and Reloaded. Declared after them, it is made last and destroyed first, while they
  // still exist.
  QTemporaryDir Dir;
  QWidget Window;
  ScriptedDialogs Messages;
  QStringList Reloaded;  // the names of the places after each reload
  // The reload callback loads the folder into a new World, as it stands at that moment, and notes
  // the names joined by commas. The length of Reloaded therefore counts the reloads, and an empty
  // list proves there was none.
  DatabaseDownload Download{&Window, Messages, [this] {
                              World w(Dir.path());
                              FileResult r = w.LoadAll(false);
                              QStringList names;
                              for (const Node* n : w.Items) names << n->Name;
                              Reloaded << names.join(u',');
                              return r;
                            }};
  DownloadSetup Setup;

  // Each Bench starts with OldPlaces as Places.dat, so a failed download can be told by those
  // bytes still being there.
  Bench() {
    WriteBytes(Dir.filePath("Places.dat"), OldPlaces());
    Setup.ProgramDir = Dir.path();
    Setup.StallMs = 10000;  // far beyond any pause of a busy machine; the stall case sets less
  }
  // Null once the command has ended, which the tests use as the sign that the dialog is gone.
  TUpdateFileD* Dialog() const { return Download.Dialog(); }
  // Opens the dialog and presses Download.
  void Start(const QString& url) {
    // The address goes into Setup before the command is given, since the command receives Setup as
    // its argument. A QVERIFY that fails here leaves Start alone; the calling test goes on, though
    // it is marked as failed.
    Setup.DBURL = url;
    Download.Updatedatafiles1Click(Setup);
    QVERIFY(Dialog());
    QVERIFY(Dialog()->isVisible());
    QTest::mouseClick(Dialog()->DownloadBtn, Qt::LeftButton);
  }
  // Asks Running first, because a signal sent before the spy exists would be missed and the wait
  // would last its full time. Waiting runs the event loop, which is what lets the transfer move
  // on. True means the download is over, not that it succeeded.
  bool WaitForEnd(int ms = 10000) {
    if (!Download.Running()) return true;
    QSignalSpy ended(&Download, &DatabaseDownload::Ended);
    return ended.wait(ms) || !Download.Running();
  }
  QStringList Files() const { return QDir(Dir.path()).entryList(QDir::Files, QDir::Name); }
};

}  // namespace

// A test or table row makes its own Bench, so nothing carries over from one to the next. Where a
// TestServer is used with it, the server is declared first, so the Bench and its download are
// destroyed while the server still exists.
class DownloadTest : public QObject {
  Q_OBJECT

 private slots:
  void endsOfADownload_data();
  void endsOfADownload();
  void wholeAndADatabase_data();
  void wholeAndADatabase();
  void farFewerPlacesAreInstalledOnlyOnTheWord_data();
  void farFewerPlacesAreInstalledOnlyOnTheWord();
  void refusedPortCannotConnect();
  void dialogShowsTheSourceAndTheStart();
  void progressWhileTheBodyArrives_data();
  void progressWhileTheBodyArrives();
  void cancelAbortsWithoutMessage();
  void closingAsksAndNoLetsItFinish();
  void closingBeforeDownloadStartsNothing();
  void secondCommandStartsNoSecondDownload();
  void proxyCarriesTheRequest();
  void noProxyGoesStraightToTheServer();
  void proxyPortOutsideItsRangeIsRefused_data();
  void proxyPortOutsideItsRangeIsRefused();
  void answerLargerThanTheLoaderTakes_data();
  void answerLargerThanTheLoaderTakes();
  void transferStopsAtTheSizeLimit();
  void fullDiskDuringADownloadSaysSo();
  void receivedFileIsMadeFresh_data();
  void receivedFileIsMadeFresh();
};

// A row gives the server's answer and what must follow from it. The streamed TestAnswer is copied
// into the row, which lets one variable be changed and used again for the next.
void DownloadTest::endsOfADownload_data() {
  QTest::addColumn<TestAnswer>("answer");
  QTest::addColumn<QString>("message");  // the message, or its start when partial is set
  QTest::addColumn<bool>("partial");
  QTest::addColumn<QString>("detail");  // a further part of the message
  QTest::addColumn<bool>("replaced");
  // The server's port is not known while the table is built, so the rows hold a mark that the test
  // replaces with the real address.
  const QString url = "%URL%";
  TestAnswer a;
  a.Body = NewPlaces();
  QTest::newRow("200 with Content-Length") << a << Success + BackupNote << false << "" << true;
  a.SendLength = false;
  QTest::newRow("200 without Content-Length") << a << Success + BackupNote << false << "" << true;
  // The redirection leads to /file.dat, which the test serves with the good database. The short
  // page sent with status 302 must not be what gets judged.
  TestAnswer moved;
  moved.Status = 302;
  moved.Location = "/file.dat";
  moved.Body = "<html>Moved</html>";
  QTest::newRow("redirect to the file") << moved << Success + BackupNote << false << "" << true;
  TestAnswer page;
  page.Body = "<html>\r\n<head><title>Moved</title></head>\r\n<body>Gone</body>\r\n</html>\r\n";
  QTest::newRow("200 with an HTML page")
      << page
      << "The answer of the server is a web page, not a places database:\r\n" + url +
             "\r\nPlaces.dat was not changed."
      << false << "" << false;
  TestAnswer missing;
  missing.Status = 404;
  missing.Body = "<html>Not here</html>";
  QTest::newRow("404") << missing << ErrorFrom + url << false << "" << false;
  TestAnswer broken = missing;
  broken.Status = 500;
  QTest::newRow("500") << broken << ErrorFrom + url << false << "" << false;
  // The full length is announced but the connection closes after half of it, so the shortage is
  // known from the counts, and the message gives both numbers.
  TestAnswer cut;
  cut.Body = NewPlaces();
  cut.CloseAfter = NewPlaces().size() / 2;
  QTest::newRow("body cut off half way")
      << cut << ErrorFrom + url << true
      << QStringLiteral("after %1 of %2 bytes").arg(cut.CloseAfter).arg(NewPlaces().size())
      << false;
  TestAnswer stall = cut;
  // Switches off the early close taken over from cut. The server instead falls silent after half
  // the body and keeps the connection open, so the client's stall time has to end the transfer.
  stall.CloseAfter = -1;
  stall.StallAfter = NewPlaces().size() / 2;
  QTest::newRow("stall") << stall << ErrorFrom + url << true << "No data arrived for 0.4 seconds"
                         << false;
  // The body is a good database, yet the status alone gets it refused. The same holds for 300
  // below, which names no place to go to.
  TestAnswer odd;
  odd.Status = 299;
  odd.Body = NewPlaces();
  QTest::newRow("299") << odd << ErrorFrom + url << true << "status 299" << false;
  TestAnswer choices;
  choices.Status = 300;
  choices.Body = NewPlaces();
  QTest::newRow("300 without a target")
      << choices << ErrorFrom + url << true << "status 300" << false;
  // Without a length the end of the body is the end of the connection, and the network layer
  // tells a reset from a close no better than the client: a last line that does not end shows
  // the cut.
  TestAnswer reset;
  // Leaving off the last 10 bytes ends the body inside its last line. That is the one trace of the
  // cut when no length was announced.
  reset.Body = NewPlaces();
  reset.SendLength = false;
  reset.CloseAfter = NewPlaces().size() - 10;
  reset.Reset = true;
  QTest::newRow("no Content-Length, reset within a line")
      << reset << CutShort + url + Unchanged << false << "" << false;
  TestAnswer closed = reset;
  closed.Reset = false;
  QTest::newRow("no Content-Length, closed within a line")
      << closed << CutShort + url + Unchanged << false << "" << false;
  // The same cut with the length announced: now the missing bytes give it away, so the message is
  // the one with the two counts instead of the one about the last line.
  TestAnswer announced = reset;
  announced.SendLength = true;
  QTest::newRow("reset before the announced end")
      << announced << ErrorFrom + url << true
      << QStringLiteral("after %1 of %2 bytes").arg(announced.CloseAfter).arg(NewPlaces().size())
      << false;
}

void DownloadTest::endsOfADownload() {
  QFETCH(TestAnswer, answer);
  QFETCH(QString, message);
  QFETCH(bool, partial);
  QFETCH(QString, detail);
  QFETCH(bool, replaced);
  TestServer server;
  // Both paths are served for all rows, though the redirection row alone leads to the second one.
  server.Answer("/places.asp", answer);
  TestAnswer file;
  file.Body = NewPlaces();
  server.Answer("/file.dat", file);
  Bench b;
  const QString url = server.Url("/places.asp");
  message.replace("%URL%", url);
  // The stall row cannot wait for the 10 seconds of the Bench. With 400 ms the message reads "0.4
  // seconds", which is the text its row expects.
  if (answer.StallAfter >= 0) b.Setup.StallMs = 400;
  b.Start(url);
  QVERIFY(b.WaitForEnd());

  QVERIFY(!b.Dialog());
  // Exactly one message: neither silence after a failure nor a second box after the first.
  QCOMPARE(b.Messages.Messages.size(), 1);
  const QString shown = b.Messages.Messages.front();
  // With partial set, the message must go on with a line break right after the address, and the
  // detail may stand anywhere in the text. Without it the whole text has to match, so an added
  // word is noticed.
  if (partial)
    QVERIFY2(shown.startsWith(message + "\r\n") && shown.contains(detail), qPrintable(shown));
  else
    QCOMPARE(shown, message);
  QCOMPARE(ReadBytes(b.Dir.filePath("Places.dat")), replaced ? NewPlaces() : OldPlaces());
  if (replaced) {
    QCOMPARE(ReadBytes(b.Dir.filePath("Places.bak")), OldPlaces());
    // One entry means one reload, and the names show that it ran after the new file was in place.
    QCOMPARE(b.Reloaded, QStringList{"Zephyr Hold,Quillgate"});
    QCOMPARE(b.Files(), (QStringList{"Places.bak", "Places.dat"}));
  } else {
    QVERIFY(b.Reloaded.isEmpty());
    QCOMPARE(b.Files(), QStringList{"Places.dat"});  // no temporary file, no backup
  }
}

// What a download installs is plainly whole and plainly a database. Without a length the end
// of the connection ends the body: one closed at a line end looks whole, and only the count of
// records the header announces tells. A web page is none, whatever records it carries, and
// whatever type the server gives it; a database sent as HTML may still be one.
void DownloadTest::wholeAndADatabase_data() {
  QTest::addColumn<TestAnswer>("answer");
  QTest::addColumn<QString>("message");  // %URL% stands for the address
  QTest::addColumn<bool>("installed");
  const QByteArray places = CountedPlaces(40);
  const QString installed = Success + BackupNote;
  const QString refused = "\r\n%URL%" + Unchanged;
  // This one answer is altered from row to row, so a field keeps its value until it is set again.
  // Moving a row, or adding one in between, changes what the later rows send.
  TestAnswer a;
  a.Body = places;
  a.SendLength = false;
  QTest::newRow("no length, all the records") << a << installed << true;
  // Indexes start at 0, so ending after record 19 sends 20 of the 40 records. The last line is
  // complete, and the header's number is what tells of the cut.
  a.CloseAfter = EndOfRecord(places, 19);
  QTest::newRow("no length, closed at a line end half way")
      << a
      << "The answer of the server was cut short: it holds 20 of the 40 records its first line "
         "announces." +
             refused
      << false;
  a.Reset = true;
  QTest::newRow("no length, reset at a line end half way")
      << a
      << "The answer of the server was cut short: it holds 20 of the 40 records its first line "
         "announces." +
             refused
      << false;
  // Back to an ordinary close. Ending after record 38 sends 39 of 40: a single missing record is
  // enough for a refusal.
  a.Reset = false;
  a.CloseAfter = EndOfRecord(places, 38);
  QTest::newRow("no length, one record short")
      << a
      << "The answer of the server was cut short: it holds 39 of the 40 records its first line "
         "announces." +
             refused
      << false;
  a.CloseAfter = -1;
  // The extra record makes 41 where the header says 40. Without a length this is refused too,
  // since the count can no longer confirm the end.
  a.Body = places + "!7999,Stray,Town,1.0N 1.0E,5/1/2003,a,b,c,\r\n";
  QTest::newRow("no length, a record more than announced")
      << a
      << "The answer of the server holds 41 records where its first line announces 40, so it "
         "cannot be told whole." +
             refused
      << false;
  // With a length the transfer itself shows that the body is whole, so the same 41 records are
  // installed and the header's number is not held against them.
  a.SendLength = true;
  QTest::newRow("announced length, a record more than the header says") << a << installed << true;
  // The header gives no number and the server no length. The 20 records that arrive end at a line
  // end, so there is nothing to measure them against and they are installed.
  a.Body = CountedPlaces(40, false);
  a.SendLength = false;
  a.CloseAfter = EndOfRecord(a.Body, 19);
  QTest::newRow("no length, no count announced") << a << installed << true;
  const QString webPage =
      "The answer of the server is a web page, not a places database:" + refused;
  TestAnswer page;
  page.Body = "<html>\n!2,Tazford Tannery,Shop,12.0N 40.0E,5/1/2003,a,b,c,x\n</html>\n";
  page.ContentType = "text/html";
  QTest::newRow("a page around a record") << page << webPage << false;
  // The same page under another type. The contents make it a web page, so text/plain does not
  // change the verdict.
  page.ContentType = "text/plain";
  QTest::newRow("a page around a record, sent as text") << page << webPage << false;
  // The mid call drops the header line of places, and the document type takes its place. The 40
  // good records behind it do not save the body.
  page.Body = "<!DOCTYPE html>\r\n" + places.mid(places.indexOf('\n') + 1);
  QTest::newRow("a page whose lines are records") << page << webPage << false;
  // The first line looks harmless here; the tag stands on the second line, still before the
  // records.
  page.Body = "Velmarch places\r\n<body>\r\n" + places.mid(places.indexOf('\n') + 1);
  page.ContentType = "text/html; charset=utf-8";
  QTest::newRow("sent as HTML, a tag before the records") << page << webPage << false;
  // The type is still text/html from the row above, but the markup is confined to the notes of the
  // records, so this counts as a database.
  page.Body = places;
  QTest::newRow("sent as HTML, records with markup in their notes") << page << installed << true;
}

void DownloadTest::wholeAndADatabase() {
  QFETCH(TestAnswer, answer);
  QFETCH(QString, message);
  QFETCH(bool, installed);
  TestServer server;
  server.Answer("/places.asp", answer);
  Bench b;
  const QString url = server.Url("/places.asp");
  b.Start(url);
  QVERIFY(b.WaitForEnd());
  // The replace changes message in place and returns it, so the list compared here already holds
  // the real address.
  QCOMPARE(b.Messages.Messages, QStringList{message.replace("%URL%", url)});
  QVERIFY(b.Messages.Questions.isEmpty());
  // What must be on disk is what the server sent, not its whole prepared body: in the row without
  // a count, Places.dat ends after record 19.
  const QByteArray sent =
      answer.CloseAfter >= 0 ? answer.Body.left(answer.CloseAfter) : answer.Body;
  QCOMPARE(ReadBytes(b.Dir.filePath("Places.dat")), installed ? sent : OldPlaces());
  QCOMPARE(b.Reloaded.size(), installed ? 1 : 0);
  QCOMPARE(b.Files(),
           installed ? (QStringList{"Places.bak", "Places.dat"}) : QStringList{"Places.dat"});
}

// A database far smaller than the one in use (fewer than half its places) is installed only
// when the player says so to a question that gives both numbers; half or more needs no word.
void DownloadTest::farFewerPlacesAreInstalledOnlyOnTheWord_data() {
  QTest::addColumn<int>("old");
  QTest::addColumn<int>("fresh");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<bool>("yes");
  // The border is exact: 20 is fewer than half of 41, because 2 x 20 = 40 is below 41, but it is
  // just half of 40, so the third row asks nothing.
  QTest::newRow("fewer than half, no") << 41 << 20 << true << false;
  QTest::newRow("fewer than half, yes") << 41 << 20 << true << true;
  QTest::newRow("just half") << 40 << 20 << false << false;
  QTest::newRow("more") << 20 << 41 << false << false;
  // Zero stands for a folder without a database. There is nothing to compare with, so even 3
  // places go in without a question.
  QTest::newRow("no database before") << 0 << 3 << false << false;
}

void DownloadTest::farFewerPlacesAreInstalledOnlyOnTheWord() {
  QFETCH(int, old);
  QFETCH(int, fresh);
  QFETCH(bool, asked);
  QFETCH(bool, yes);
  TestServer server;
  TestAnswer a;
  // The new records count from 8000 and the old ones from 7300, so the two databases can be told
  // apart by their bytes.
  a.Body = CountedPlaces(fresh, true, 8000);
  server.Answer("/places.asp", a);
  Bench b;
  const QByteArray before = CountedPlaces(old);
  if (old > 0)
    WriteBytes(b.Dir.filePath("Places.dat"), before);
  else
    QVERIFY(QFile::remove(b.Dir.filePath("Places.dat")));
  // The answer is queued even for rows that expect no question; the check that Questions is empty
  // then shows it was not needed.
  b.Messages.QueueYesNo(yes);
  b.Start(server.Url("/places.asp"));
  QVERIFY(b.WaitForEnd());
  // Installed when nothing had to be asked or when the answer was yes. The checks below follow
  // from this one value.
  const bool installed = !asked || yes;
  if (asked) {
    QCOMPARE(b.Messages.Questions,
             QStringList{QStringLiteral("The downloaded database holds %1 places, fewer than "
                                        "half of the %2 places of the database in use. A "
                                        "database cut short by the server looks like "
                                        "this.\r\n\r\nReplace the database in use with it "
                                        "anyway?")
                             .arg(fresh)
                             .arg(old)});
  } else {
    QVERIFY(b.Messages.Questions.isEmpty());
  }
  QCOMPARE(ReadBytes(b.Dir.filePath("Places.dat")), installed ? a.Body : before);
  QCOMPARE(b.Reloaded.size(), installed ? 1 : 0);
  // Declined, nothing more is said; installed, the usual message.
  QCOMPARE(b.Messages.Messages,
           installed ? QStringList{old > 0 ? Success + BackupNote : Success} : QStringList{});
  // The temporary file must be gone after a no as well, though the download itself had succeeded.
  QVERIFY(!QFile::exists(b.Dir.filePath(DatabaseDownload::TempName())));
}

void DownloadTest::refusedPortCannotConnect() {
  Bench b;
  // The connection is refused before a request can be sent, so the message is the short one
  // without the address, and no half-made file stays behind.
  b.Start(QStringLiteral("http://127.0.0.1:%1/places.asp").arg(RefusingPort()));
  QVERIFY(b.WaitForEnd());
  QCOMPARE(b.Messages.Messages, QStringList{"Cannot connect to database server"});
  QVERIFY(!b.Dialog());
  QCOMPARE(b.Files(), QStringList{"Places.dat"});
  QCOMPARE(ReadBytes(b.Dir.filePath("Places.dat")), OldPlaces());
}

void DownloadTest::dialogShowsTheSourceAndTheStart() {
  Bench b;
  // Download is not pressed in this test, so this address is shown but not contacted.
  b.Setup.DBURL = "http://places.example/places.asp";
  b.Download.Updatedatafiles1Click(b.Setup);
  TUpdateFileD* d = b.Dialog();
  QVERIFY(d);
  QCOMPARE(d->windowTitle(), QStringLiteral("Update Data File"));
  QCOMPARE(d->size(), QSize(447, 162));
  QCOMPARE(d->URL->text(), b.Setup.DBURL);
  QCOMPARE(d->Label1->text(), QStringLiteral("The database used in Vorlith comes from:"));
  QCOMPARE(d->Label2->text(), QStringLiteral("This URL can be changed in the Vorlith.INI file."));
  QCOMPARE(d->Label3->text(),
           QStringLiteral("To download the latest version of this database for use in Vorlith,"));
  QCOMPARE(d->Label4->text(), QStringLiteral("click the Download button below."));
  QCOMPARE(d->DownloadBtn->geometry(), QRect(120, 112, 90, 25));
  QCOMPARE(d->BitBtn2->geometry(), QRect(216, 112, 90, 25));
  QVERIFY(d->DownloadBtn->isDefault());
  QVERIFY(!d->DownloadBtn->icon().isNull());
  QCOMPARE(d->BitBtn2->text(), QStringLiteral("Cancel"));
  QVERIFY(d->isModal() || d->windowModality() != Qt::NonModal);
  // The progress bar belongs to a running download: it is hidden until Download is pressed and
  // already stands at 0.
  QVERIFY(!d->Progress->isVisible());
  QCOMPARE(d->Progress->value(), 0);
  // The status bar fills the bottom of the dialog: 143 + 19 is its height of 162, and 447 its
  // whole width.
  QCOMPARE(d->RzStatusBar1->geometry(), QRect(0, 143, 447, 19));
  QCOMPARE(d->Progress->width(), 271);
  QVERIFY(!d->Downloading);
  // Cancel before a download has begun has to end the command as well, or Running would stay true
  // and the wait would time out.
  QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
  QVERIFY(b.WaitForEnd());
  QVERIFY(!b.Dialog());
}

void DownloadTest::progressWhileTheBodyArrives_data() {
  QTest::addColumn<bool>("sendLength");
  QTest::addColumn<int>("size");
  QTest::addColumn<int>("sent");
  QTest::addColumn<bool>("busy");
  QTest::addColumn<int>("percent");
  // 10000 of the 40000 announced bytes are 25 percent. Without a length, 62500 bytes are measured
  // against 250000, not against the 400000 the body really has, and 300000 lie beyond that mark.
  QTest::newRow("a quarter of Content-Length") << true << 40000 << 10000 << false << 25;
  QTest::newRow("no length: against 250000") << false << 400000 << 62500 << false << 25;
  QTest::newRow("no length beyond 250000: busy") << false << 400000 << 300000 << true << 0;
}

void DownloadTest::progressWhileTheBodyArrives() {
  QFETCH(bool, sendLength);
  QFETCH(int, size);
  QFETCH(int, sent);
  QFETCH(bool, busy);
  QFETCH(int, percent);
  TestServer server;
  TestAnswer a;
  a.Body = QByteArray(size, 'x');
  a.SendLength = sendLength;
  // The server stops after this many bytes, which holds the progress still while it is looked at.
  // The body of x is no database, but the transfer is cancelled before that could matter.
  a.StallAfter = sent;
  server.Answer("/places.asp", a);
  Bench b;
  b.Start(server.Url("/places.asp"));
  TUpdateFileD* d = b.Dialog();
  QVERIFY(d);
  QVERIFY(d->Downloading);
  QVERIFY(!d->DownloadBtn->isEnabled());
  QVERIFY(d->Progress->isVisible());
  // Retries until the sent part has arrived in full; looked at earlier, the bar could show a
  // smaller percentage.
  QTRY_COMPARE(b.Download.Client()->Received(), qint64(sent));
  QCOMPARE(d->StatBar->text(), QStringLiteral("Downloading..."));
  // A QProgressBar with a maximum of 0 shows a busy bar without a percentage, so its value is
  // compared in the other rows alone.
  QCOMPARE(d->Progress->maximum() == 0, busy);
  if (!busy) QCOMPARE(d->Progress->value(), percent);
  QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
  QVERIFY(b.WaitForEnd());
}

void DownloadTest::cancelAbortsWithoutMessage() {
  TestServer server;
  TestAnswer a;
  a.Body = NewPlaces();
  a.StallAfter = 20;
  server.Answer("/places.asp", a);
  Bench b;
  b.Start(server.Url("/places.asp"));
  // The temporary file is seen to exist first. Without this, the later check that it is gone could
  // pass because it had not been made yet.
  QTRY_VERIFY(QFile::exists(b.Dir.filePath("_temp.htm")));
  QTRY_COMPARE(b.Download.Client()->Received(), qint64(20));
  QTest::mouseClick(b.Dialog()->BitBtn2, Qt::LeftButton);
  QVERIFY(b.WaitForEnd());
  QVERIFY(!b.Dialog());
  // The player asked for the end, so no message follows, unlike a transfer that fails by itself.
  QVERIFY(b.Messages.Messages.isEmpty());
  QCOMPARE(b.Files(), QStringList{"Places.dat"});
  QCOMPARE(ReadBytes(b.Dir.filePath("Places.dat")), OldPlaces());
}

void DownloadTest::closingAsksAndNoLetsItFinish() {
  for (const bool yes : {true, false}) {
    TestServer server;
    TestAnswer a;
    a.Body = NewPlaces();
    // Four parts with pauses of 300 ms keep the transfer going long enough to close the dialog
    // while it is under way.
    a.Chunks = 4;
    a.ChunkDelayMs = 300;
    server.Answer("/places.asp", a);
    Bench b;
    b.Messages.QueueYesNo(yes);
    b.Start(server.Url("/places.asp"));
    QTRY_VERIFY(b.Download.Client()->Received() > 0);
    // The window closes whichever answer is given. The answer decides about the download: yes
    // aborts it, no lets it finish unseen.
    QVERIFY(b.Dialog()->close());
    QCOMPARE(b.Messages.Questions, QStringList{"Cancel download ?"});
    QVERIFY(b.WaitForEnd());
    QVERIFY(!b.Dialog());
    // After yes there is no message and the old database stays; after no the usual end follows,
    // with a message and the new database.
    QCOMPARE(b.Messages.Messages.isEmpty(), yes);
    QCOMPARE(ReadBytes(b.Dir.filePath("Places.dat")), yes ? OldPlaces() : NewPlaces());
    QVERIFY(!QFile::exists(b.Dir.filePath("_temp.htm")));
  }
}

void DownloadTest::closingBeforeDownloadStartsNothing() {
  TestServer server;
  Bench b;
  b.Setup.DBURL = server.Url("/places.asp");
  // The spy has to exist before the command, because closing the dialog sends Ended at once and
  // the count is checked without running the event loop.
  QSignalSpy ended(&b.Download, &DatabaseDownload::Ended);
  b.Download.Updatedatafiles1Click(b.Setup);
  QVERIFY(b.Dialog()->close());
  QCOMPARE(ended.size(), 1);
  QVERIFY(!b.Download.Running());
  // Gives a request that was wrongly started the time to reach the server before the list of
  // requests is checked.
  QTest::qWait(100);
  QVERIFY(server.RequestLines.isEmpty());
  QVERIFY(b.Messages.Messages.isEmpty());
  QVERIFY(b.Messages.Questions.isEmpty());
}

void DownloadTest::secondCommandStartsNoSecondDownload() {
  TestServer server;
  TestAnswer a;
  a.Body = NewPlaces();
  a.Chunks = 3;
  a.ChunkDelayMs = 300;
  server.Answer("/places.asp", a);
  Bench b;
  b.Messages.QueueYesNo(false);  // close the dialog, let the download go on unseen
  b.Start(server.Url("/places.asp"));
  QTRY_VERIFY(b.Download.Client()->Received() > 0);
  // The pointer is kept to compare with later: the second command must bring back this very
  // dialog, not make another one.
  TUpdateFileD* running = b.Dialog();
  running->close();
  QVERIFY(!running->isVisible());
  b.Download.Updatedatafiles1Click(b.Setup);
  QCOMPARE(b.Dialog(), running);  // the running download's dialog comes back
  QVERIFY(running->isVisible());
  QVERIFY(running->Downloading);
  QVERIFY(b.WaitForEnd());
  // The server's own list is the proof: two commands, one request, and after it one message and
  // one reload.
  QCOMPARE(server.RequestLines.size(), 1);
  QCOMPARE(b.Messages.Messages, QStringList{Success + BackupNote});
  QCOMPARE(b.Reloaded.size(), 1);
}

void DownloadTest::proxyCarriesTheRequest() {
  TestServer proxy;
  TestAnswer a;
  a.Body = NewPlaces();
  proxy.Answer("/places.asp", a);
  Bench b;
  b.Setup.ProxyServer = "127.0.0.1";
  b.Setup.ProxyPort = proxy.Port();
  // The host is a made-up name that is served nowhere, so the download can succeed only if the
  // request goes to the proxy.
  b.Start("http://places.vorlith.example/places.asp");
  QVERIFY(b.WaitForEnd());
  // A request to a proxy carries the whole address in its first line. One sent straight to the
  // server carries just the path, as the next test shows.
  QCOMPARE(proxy.RequestLines,
           QStringList{"GET http://places.vorlith.example/places.asp HTTP/1.1"});
  QCOMPARE(b.Messages.Messages, QStringList{Success + BackupNote});
  QCOMPARE(ReadBytes(b.Dir.filePath("Places.dat")), NewPlaces());
}

void DownloadTest::noProxyGoesStraightToTheServer() {
  TestServer proxy;
  TestServer server;
  TestAnswer a;
  a.Body = NewPlaces();
  server.Answer("/places.asp", a);
  Bench b;
  b.Setup.ProxyServer = "";
  // The port belongs to a listening server, so a request sent there by mistake would be recorded
  // and noticed below.
  b.Setup.ProxyPort = proxy.Port();  // not used without a proxy server
  b.Start(server.Url("/places.asp"));
  QVERIFY(b.WaitForEnd());
  QCOMPARE(server.RequestLines, QStringList{"GET /places.asp HTTP/1.1"});
  QVERIFY(proxy.RequestLines.isEmpty());
  QCOMPARE(b.Messages.Messages, QStringList{Success + BackupNote});
}

// A proxy port that is no port would wrap round to another one (83987 is 18451): the command
// says so and starts nothing. Without a proxy server the port is not used at all.
void DownloadTest::proxyPortOutsideItsRangeIsRefused_data() {
  QTest::addColumn<QString>("server");
  QTest::addColumn<int>("port");
  QTest::addColumn<bool>("refused");
  // Both ends of the range are tried from outside and the upper one from inside. Kept in 16 bits,
  // 65536 would turn into 0 and -1 into 65535.
  QTest::newRow("83987") << "127.0.0.1" << 83987 << true;
  QTest::newRow("65536") << "127.0.0.1" << 65536 << true;
  QTest::newRow("0") << "proxy.example" << 0 << true;
  QTest::newRow("-1") << "proxy.example" << -1 << true;
  QTest::newRow("65535") << "proxy.example" << 65535 << false;
  QTest::newRow("no proxy server") << "" << 83987 << false;
}

void DownloadTest::proxyPortOutsideItsRangeIsRefused() {
  QFETCH(QString, server);
  QFETCH(int, port);
  QFETCH(bool, refused);
  Bench b;
  b.Setup.DBURL = "http://places.vorlith.example/places.asp";
  b.Setup.ProxyServer = server;
  b.Setup.ProxyPort = port;
  // A refusal ends the command within the call itself, so the spy must be there before it.
  QSignalSpy ended(&b.Download, &DatabaseDownload::Ended);
  b.Download.Updatedatafiles1Click(b.Setup);
  // An accepted port just lets the dialog open. Cancel is pressed without starting a download, so
  // neither the proxy nor the address is contacted.
  if (!refused) {
    QVERIFY(b.Dialog());
    QVERIFY(b.Messages.Messages.isEmpty());
    QTest::mouseClick(b.Dialog()->BitBtn2, Qt::LeftButton);
    QVERIFY(b.WaitForEnd());
    return;
  }
  QVERIFY(!b.Dialog());
  QVERIFY(!b.Download.Running());
  QCOMPARE(ended.size(), 1);
  QCOMPARE(b.Messages.Messages.size(), 1);
  const QString shown = b.Messages.Messages.front();
  // The blank behind the number closes it, so a port cut to fewer digits would not match. The
  // message must show the value as it was set, not as it would wrap.
  QVERIFY2(shown.contains(QStringLiteral("ProxyPort %1 ").arg(port)) &&
               shown.contains("1 to 65535") && shown.contains("No download was started"),
           qPrintable(shown));
}

// What the loader refuses is not installed: an answer larger than a data file may be is
// stopped at that size, with or without an announced length.
void DownloadTest::answerLargerThanTheLoaderTakes_data() {
  QTest::addColumn<bool>("sendLength");
  QTest::newRow("announced") << true;
  QTest::newRow("not announced") << false;
}

void DownloadTest::answerLargerThanTheLoaderTakes() {
  QFETCH(bool, sendLength);
  TestServer server;
  TestAnswer a;
  // A good database of more than 2000 bytes against a limit of 1000, so its size is the one reason
  // to refuse it.
  a.Body = LargePlaces();
  a.SendLength = sendLength;
  server.Answer("/places.asp", a);
  Bench b;
  b.Setup.MaxBytes = 1000;
  const QString url = server.Url("/places.asp");
  b.Start(url);
  QVERIFY(b.WaitForEnd());
  QCOMPARE(b.Messages.Messages.size(), 1);
  const QString shown = b.Messages.Messages.front();
  QVERIFY2(shown.startsWith(ErrorFrom + url + "\r\n") && shown.contains("more than"),
           qPrintable(shown));
  QCOMPARE(ReadBytes(b.Dir.filePath("Places.dat")), OldPlaces());
  QCOMPARE(b.Files(), QStringList{"Places.dat"});
  QVERIFY(b.Reloaded.isEmpty());
}

// The transfer itself ends at the limit: the file never holds more, whatever keeps coming.
void DownloadTest::transferStopsAtTheSizeLimit() {
  TestServer server;
  TestAnswer a;
  // 400000 bytes in 40 parts are 10000 a part, so the limit of 20000 is reached early while most
  // of the body is still to come.
  a.Body = QByteArray(400000, 'x');
  a.SendLength = false;
  a.Chunks = 40;
  a.ChunkDelayMs = 20;
  server.Answer("/places.asp", a);
  QTemporaryDir dir;
  HttpFetch fetch;
  fetch.SetSizeLimit(20000);
  QSignalSpy finished(&fetch, &HttpFetch::Finished);
  FetchEnd end;
  // The spy serves to wait for the signal; this second connection keeps a copy of the result for
  // the checks below.
  connect(&fetch, &HttpFetch::Finished, this, [&](const FetchEnd& e) { end = e; });
  // Holds the largest size seen on disk at a packet, so a file that grew too far and was cut back
  // afterwards would still be caught. The QFileInfo is made anew each time, because one that is
  // kept may return a remembered size.
  qint64 mostOnDisk = 0;
  connect(&fetch, &HttpFetch::PacketReceived, this,
          [&] { mostOnDisk = std::max(mostOnDisk, QFileInfo(dir.filePath("body")).size()); });
  fetch.Get(QUrl(server.Url("/places.asp")), dir.filePath("body"));
  QVERIFY(finished.wait(10000));
  QCOMPARE(int(end.Outcome), int(FetchOutcome::Broken));
  QVERIFY2(end.Detail.contains("more than"), qPrintable(end.Detail));
  QVERIFY(fetch.Received() <= 20000);
  QVERIFY(mostOnDisk <= 20000);
  QVERIFY(QFileInfo(dir.filePath("body")).size() <= 20000);
}

// A full disk while the body arrives: the download fails, says what happened, and leaves the
// database and the folder as they were.
void DownloadTest::fullDiskDuringADownloadSaysSo() {
  TestServer server;
  server.Answer("/places.asp", NewPlacesAnswer());
  Bench b;
  const QString url = server.Url("/places.asp");
  {
    // A limit of 100 bytes makes the write fail part of the way through the body, as a full disk
    // would. It concerns the files of the whole test process, so it is confined to this block and
    // over before the checks.
    FileSizeLimit limit(100);
    QVERIFY(limit.Set());
    b.Start(url);
    QVERIFY(b.WaitForEnd());
  }
  QCOMPARE(b.Messages.Messages.size(), 1);
  const QString shown = b.Messages.Messages.front();
  // The system's own text for EFBIG has to reach the player; a general text such as "Unknown
  // error" would mean that the cause was lost on the way.
  QVERIFY2(shown.startsWith(ErrorFrom + url + "\r\n") && shown.contains(SystemErrorText(EFBIG)) &&
               !shown.contains("Unknown error"),
           qPrintable(shown));
  QCOMPARE(ReadBytes(b.Dir.filePath("Places.dat")), OldPlaces());
  QCOMPARE(b.Files(), QStringList{"Places.dat"});
}

// Whatever stands at "_temp.htm" before a download, the body goes into a new regular file of
// the program's own: a pipe does not hold the window, a link is not written through, and the
// database installed is a regular file. A directory there is the player's: left, and told.
void DownloadTest::receivedFileIsMadeFresh_data() {
  // The word tells the test what to put at the temporary name, and replaced whether the download
  // can still succeed. The directory is the one case that is left where it is.
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("replaced");
  QTest::newRow("a named pipe") << "fifo" << true;
  QTest::newRow("a link to a file elsewhere") << "link" << true;
  QTest::newRow("a link to nothing") << "dangling" << true;
  QTest::newRow("a directory") << "dir" << false;
}

void DownloadTest::receivedFileIsMadeFresh() {
  QFETCH(QString, kind);
  QFETCH(bool, replaced);
  TestServer server;
  server.Answer("/places.asp", NewPlacesAnswer());
  Bench b;
  QTemporaryDir elsewhere;
  const QString outside = elsewhere.filePath("outside.txt");
  // Known bytes outside the program folder: if the body were written through the link, they would
  // change.
  WriteBytes(outside, "not the program's");
  const QString temp = b.Dir.filePath(DatabaseDownload::TempName());
  // The link is made here because it has to point at the file just written; the other kinds need
  // no target and come from the helper.
  if (kind == "link")
    QVERIFY(QFile::link(outside, temp));
  else
    QVERIFY(testfiles::PutNotAFile(temp, kind));
  const QString url = server.Url("/places.asp");
  b.Start(url);
  QVERIFY(b.WaitForEnd());
  QCOMPARE(b.Messages.Messages.size(), 1);
  const QString shown = b.Messages.Messages.front();
  const QFileInfo places(b.Dir.filePath("Places.dat"));
  // Checked for all kinds: had the thing at the temporary name been renamed into place, Places.dat
  // would now be a link or a pipe.
  QVERIFY(places.isFile() && !places.isSymLink());
  QCOMPARE(ReadBytes(outside), QByteArray("not the program's"));
  if (replaced) {
    QCOMPARE(shown, Success + BackupNote);
    QCOMPARE(ReadBytes(places.filePath()), NewPlaces());
    QCOMPARE(b.Files(), (QStringList{"Places.bak", "Places.dat"}));
  } else {
    QVERIFY2(shown.startsWith(ErrorFrom + url + "\r\n") && shown.contains("directory"),
             qPrintable(shown));
    QCOMPARE(ReadBytes(places.filePath()), OldPlaces());
    // The directory must still be there after the failure, so clearing up the temporary name may
    // not remove it.
    QVERIFY(QFileInfo(temp).isDir());
  }
}

// Registered like this, the class can be run in part: the slot name cancelAbortsWithoutMessage on
// the command line runs that test alone. The moc include below has to follow the class, since it
// defines what Q_OBJECT declares in it.
REGISTER_TEST(DownloadTest);
#include "DownloadTest.moc"
