// The pure parts of the download: the progress shown, the judgement of a transfer's end, the
// check of a received body, the replacement of the database.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "TestMain.h"
#include "UpdateTestData.h"
#include "update/DownloadProgress.h"
#include "update/FetchEnd.h"
#include "update/PlacesCheck.h"
#include "update/PlacesReplace.h"

// Feeds the pure functions behind the database download with made-up facts, bodies and folders,
// and compares what they return. The table tests come in pairs: QtTest runs the slot ending in
// _data first and then the slot of the same name once per row, which reads its columns with
// QFETCH. ShownProgress, ClassifyFetchEnd and IsPlacesDatabase get plain values, while
// CheckPlacesFile and ReplacePlaces work on files in temporary folders made anew for each run. No
// server takes part and the slots share no state, so a slot can also run alone.
class DownloadLogicTest : public QObject {
  Q_OBJECT

 private slots:
  void progressShown_data();
  void progressShown();
  void fetchEnd_data();
  void fetchEnd();
  void placesCheck_data();
  void placesCheck();
  void replaceKeepsBackupAndSpelling_data();
  void replaceKeepsBackupAndSpelling();
  void replaceWithoutBackupLeavesDatabase();
  void placesFileCheck_data();
  void placesFileCheck();
  void replaceInstallsOnlyARegularFile();
};

// Without an announced length the percentage is reckoned against 250000 bytes: 62500 gives 25, and
// 249999 gives 99 because the fraction is cut off, not rounded. From 250000 on the bar is busy and
// percent is 0. An announced length of 0 and one of -1 both count as no length.
void DownloadLogicTest::progressShown_data() {
  QTest::addColumn<qint64>("received");
  QTest::addColumn<qint64>("announced");
  QTest::addColumn<bool>("busy");
  QTest::addColumn<int>("percent");
  QTest::newRow("a quarter of the announced length") << qint64(250) << qint64(1000) << false << 25;
  QTest::newRow("all of it") << qint64(1000) << qint64(1000) << false << 100;
  // 1500 of 1000 bytes would be 150 percent; the result is held at 100.
  QTest::newRow("more than announced stays at 100") << qint64(1500) << qint64(1000) << false << 100;
  QTest::newRow("no length: against 250000") << qint64(62500) << qint64(0) << false << 25;
  QTest::newRow("no length, just short of 250000") << qint64(249999) << qint64(0) << false << 99;
  QTest::newRow("no length, 250000 reached: busy") << qint64(250000) << qint64(0) << true << 0;
  QTest::newRow("no length, far beyond: busy") << qint64(900000) << qint64(-1) << true << 0;
  QTest::newRow("nothing yet") << qint64(0) << qint64(0) << false << 0;
}

void DownloadLogicTest::progressShown() {
  QFETCH(qint64, received);
  QFETCH(qint64, announced);
  QFETCH(bool, busy);
  QFETCH(int, percent);
  const ProgressShown shown = ShownProgress(received, announced);
  QCOMPARE(shown.Busy, busy);
  QCOMPARE(shown.Percent, percent);
}

namespace {
// Builds the facts of a transfer that got an answer. The defaults describe a complete one, 100 of
// 100 bytes, so a row names just what differs from that; an announced size of 0 stands for an
// answer without a length.
FetchFacts Answered(int status, qint64 received = 100, qint64 announced = 100) {
  FetchFacts f;
  f.RequestSent = true;
  f.Status = status;
  f.Received = received;
  f.Announced = announced;
  return f;
}
}  // namespace

// The rows fix which fact wins when several are set, as well as the single verdicts: an abort
// outranks a stall, and a stall before the request went out is a connection failure, not a broken
// transfer.
void DownloadLogicTest::fetchEnd_data() {
  QTest::addColumn<FetchFacts>("facts");
  QTest::addColumn<int>("outcome");
  QTest::addColumn<QString>("detail");  // a part of the detail text
  const int ok = int(FetchOutcome::Success), conn = int(FetchOutcome::ConnectionFailed),
            http = int(FetchOutcome::HttpFailure), broken = int(FetchOutcome::Broken),
            aborted = int(FetchOutcome::Aborted);
  QTest::newRow("200 complete") << Answered(200) << ok << "";
  QTest::newRow("200 without length") << Answered(200, 100, 0) << ok << "";
  // The border of success lies between this row and the next: 298 passes, 299 is Broken. A
  // redirection status that is still there at the end is Broken too, while 404 and 500 are
  // HttpFailure.
  QTest::newRow("298 is still success") << Answered(298) << ok << "";
  QTest::newRow("299") << Answered(299) << broken << "status 299";
  QTest::newRow("302 left after redirections") << Answered(302) << broken << "status 302";
  QTest::newRow("304") << Answered(304) << broken << "status 304";
  QTest::newRow("404") << Answered(404) << http << "status 404";
  QTest::newRow("500") << Answered(500) << http << "status 500";
  QTest::newRow("cut short") << Answered(200, 40, 100) << broken << "after 40 of 100 bytes";
  // 100 bytes arrived but no length was announced, so the counts cannot show whether the body is
  // whole. The network error decides.
  FetchFacts closed = Answered(200, 100, 0);
  closed.Error = QNetworkReply::RemoteHostClosedError;
  closed.ErrorText = "closed";
  QTest::newRow("error after a complete-looking body") << closed << broken << "closed";
  // RequestSent keeps its default here. That separates this case from silent below, where the
  // request went out and no status came back.
  FetchFacts refused;
  refused.Error = QNetworkReply::ConnectionRefusedError;
  QTest::newRow("refused") << refused << conn << "";
  FetchFacts proxy;
  proxy.Error = QNetworkReply::ProxyConnectionRefusedError;
  QTest::newRow("proxy refused") << proxy << conn << "";
  FetchFacts silent;
  silent.RequestSent = true;
  silent.Error = QNetworkReply::RemoteHostClosedError;
  QTest::newRow("no answer at all") << silent << broken << "no answer";
  // The stall carries OperationCanceledError as well, but the text has to speak of the stall.
  // StallMs is in milliseconds and the text in seconds: 60000 gives 60.
  FetchFacts stalled = Answered(200, 40, 100);
  stalled.Stalled = true;
  stalled.StallMs = 60000;
  stalled.Error = QNetworkReply::OperationCanceledError;
  QTest::newRow("stalled") << stalled << broken << "No data arrived for 60 seconds";
  FetchFacts neverSent;
  neverSent.Stalled = true;
  QTest::newRow("stalled before connecting") << neverSent << conn << "";
  // A copy of the stalled facts with Aborted added, so the two reasons compete and the abort must
  // win.
  FetchFacts cancelled = stalled;
  cancelled.Aborted = true;
  QTest::newRow("aborted wins") << cancelled << aborted << "";
  // Status and counts are those of a complete answer; the write error alone turns it into a broken
  // one.
  FetchFacts unwritable = Answered(200);
  unwritable.WriteError = "disk full";
  QTest::newRow("body not written") << unwritable << broken << "disk full";
  // The TooLarge flag decides here, not the 1000 bytes received. The limit, 1 << 30 or 1073741824
  // bytes, is told as 1024 MB.
  FetchFacts huge = Answered(200, 1000, 0);
  huge.TooLarge = true;
  huge.Limit = qint64(1) << 30;
  huge.Error = QNetworkReply::OperationCanceledError;
  QTest::newRow("larger than a database may be") << huge << broken << "more than the 1024 MB";
}

void DownloadLogicTest::fetchEnd() {
  QFETCH(FetchFacts, facts);
  QFETCH(int, outcome);
  QFETCH(QString, detail);
  const FetchEnd end = ClassifyFetchEnd(facts);
  QCOMPARE(int(end.Outcome), outcome);
  // The detail is compared by a part of its text. A row with an empty detail leaves the text
  // unchecked, so it proves the outcome alone.
  if (!detail.isEmpty()) QVERIFY2(end.Detail.contains(detail), qPrintable(end.Detail));
}

// The accepted rows have a record behind the first line with a known kind and a location; the
// refused ones lack one of these or hold a NUL byte. Fields after the location may be missing, as
// in the last row.
void DownloadLogicTest::placesCheck_data() {
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<bool>("isDatabase");
  QTest::newRow("a database") << NewPlaces() << true;
  QTest::newRow("LF line ends") << QByteArray("header\n!1,Mill,Town,12.3N 45.6E,,a,b,c,x\n")
                                << true;
  // The two halves of the location may share one field, as in the row above, or stand in two
  // fields of their own.
  QTest::newRow("two location fields")
      << QByteArray("h\r\n!1,Mill,Shop,12.3N,45.6E,,a,b,c,\r\n") << true;
  QTest::newRow("an HTML page") << QByteArray("<html>\r\n<body>Moved</body>\r\n</html>\r\n")
                                << false;
  QTest::newRow("empty") << QByteArray() << false;
  QTest::newRow("header only") << QByteArray("Id,Name,Type,Location\r\n") << false;
  // The first line is taken for the header, so a record standing there does not count, however
  // good it is.
  QTest::newRow("the record as the first line only")
      << QByteArray("!1,Mill,Town,12.3N 45.6E,,a,b,c,x\r\n") << false;
  QTest::newRow("no kind") << QByteArray("h\r\n!1,Mill,,12.3N 45.6E\r\n") << false;
  QTest::newRow("a kind no table knows")
      << QByteArray("h\r\n!1,Mill,Xyzzy,12.3N 45.6E\r\n") << false;
  QTest::newRow("no location") << QByteArray("h\r\n!1,Mill,Town,,,\r\n") << false;
  // The length is given because a QByteArray made from a plain literal would end at the NUL. The
  // text before it has 29 bytes, so 30 takes the NUL in.
  QTest::newRow("NUL byte") << QByteArray("h\r\n!1,Mill,Town,12.3N 45.6E\r\n\0", 30) << false;
  // The kind Other is accepted when the record spells it out, while the unknown Xyzzy above is
  // refused. The check therefore must not turn unknown kinds into Other before it judges them.
  QTest::newRow("Other named as such") << QByteArray("h\r\n!1,Rock,Other,1.0N 1.0E\r\n") << true;
}

void DownloadLogicTest::placesCheck() {
  QFETCH(QByteArray, body);
  QFETCH(bool, isDatabase);
  QCOMPARE(IsPlacesDatabase(body), isDatabase);
}

// The file names differ in case alone: the new database has to take over the spelling it finds, or
// a folder on a case-sensitive system would end up with two databases.
void DownloadLogicTest::replaceKeepsBackupAndSpelling_data() {
  QTest::addColumn<QString>("existing");  // the database's name, empty for none
  QTest::newRow("Places.dat") << "Places.dat";
  QTest::newRow("lower case kept") << "places.dat";
  QTest::newRow("upper case kept") << "PLACES.DAT";
  QTest::newRow("no database yet") << "";
}

void DownloadLogicTest::replaceKeepsBackupAndSpelling() {
  QFETCH(QString, existing);
  QTemporaryDir dir;
  // For the empty name nothing is written, so the folder holds just the received file. The new
  // database is then called Places.dat and no backup is reported.
  if (!existing.isEmpty()) WriteBytes(dir.filePath(existing), OldPlaces());
  const QString received = dir.filePath("_temp.htm");
  WriteBytes(received, NewPlaces());
  const ReplaceResult r = ReplacePlaces(dir.path(), received);
  QVERIFY2(r.Ok, qPrintable(r.Error));
  const QString name = existing.isEmpty() ? QStringLiteral("Places.dat") : existing;
  QCOMPARE(ReadBytes(dir.filePath(name)), NewPlaces());
  QCOMPARE(r.BackupKept, !existing.isEmpty());
  QStringList expected{name};
  if (!existing.isEmpty()) {
    QCOMPARE(ReadBytes(dir.filePath("Places.bak")), OldPlaces());
    expected << "Places.bak";
  }
  // Plain string order puts PLACES.DAT before Places.bak but places.dat behind it, so the expected
  // names are sorted before they meet the sorted listing. Comparing the whole listing also shows
  // that _temp.htm is gone.
  expected.sort();
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
}

void DownloadLogicTest::replaceWithoutBackupLeavesDatabase() {
  // When the old database cannot be kept, it is not replaced either.
  QTemporaryDir dir;
  WriteBytes(dir.filePath("Places.dat"), OldPlaces());
  // A directory occupies the backup's name, so the old database cannot be put there. The
  // replacement has to find this out before it touches Places.dat.
  QDir(dir.path()).mkdir("Places.bak");
  const QString received = dir.filePath("_temp.htm");
  WriteBytes(received, NewPlaces());
  const ReplaceResult r = ReplacePlaces(dir.path(), received);
  QVERIFY(!r.Ok);
  QVERIFY2(r.Error.contains("Places.bak"), qPrintable(r.Error));
  QCOMPARE(ReadBytes(dir.filePath("Places.dat")), OldPlaces());
}

// The received file as the download checks it before it installs it, read in slices: every
// byte for a NUL, the first records for a place, the last byte for the end of a line, and its
// size against what the loader takes.
void DownloadLogicTest::placesFileCheck_data() {
  // The verdicts tell kinds of refusal apart, so each body is built to fail for one reason; the
  // limit is 1 << 30 bytes except in the last two rows.
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<qint64>("limit");
  QTest::addColumn<int>("verdict");
  QTest::addColumn<QString>("why");  // a part of the reason, for a refusal
  const qint64 big = qint64(1) << 30;
  const int ok = int(BodyVerdict::Database), not_ = int(BodyVerdict::NotADatabase),
            cut = int(BodyVerdict::CutShort), large = int(BodyVerdict::TooLarge);
  // 3 << 20 is 3145728 bytes, enough to push what stands behind it far from the start of the file.
  const QByteArray mb3 = QByteArray(3 << 20, 'x');
  QTest::newRow("a database") << NewPlaces() << big << ok << "";
  QTest::newRow("LF line ends") << QByteArray("header\n!1,Mill,Town,12.3N 45.6E,,a,b,c,x\n") << big
                                << ok << "";
  QTest::newRow("last line without its break")
      << NewPlaces().chopped(2) << big << cut << "does not end";
  QTest::newRow("cut within a record") << NewPlaces().chopped(20) << big << cut << "does not end";
  QTest::newRow("an HTML page") << QByteArray("<html>\r\n<body>Moved</body>\r\n</html>\r\n") << big
                                << int(BodyVerdict::WebPage) << "a web page, not a places database";
  QTest::newRow("empty") << QByteArray() << big << not_ << "not a places database";
  // The tail ends in a line break, so the file passes as complete and the NUL byte is the reason
  // left to refuse it.
  QTest::newRow("a NUL byte far behind the places")
      << NewPlaces() + mb3 + QByteArray("\0\r\n", 3) << big << not_ << "not a places database";
  QTest::newRow("the first place behind a 3 MB line")
      << "header\r\n" + mb3 + "\r\n!1,Mill,Town,12.3N 45.6E,,a,b,c,x\r\n"
      << big << ok << "";
  QTest::newRow("a 3 MB record line") << "header\r\n!1,Mill,Town,12.3N 45.6E,,a,b,c," + mb3 + "\r\n"
                                      << big << ok << "";
  // The limit is inclusive: a body of exactly that size is accepted, and one byte above it is
  // TooLarge.
  QTest::newRow("one byte more than the loader takes")
      << NewPlaces() << qint64(NewPlaces().size() - 1) << large << "more than";
  QTest::newRow("just what the loader takes")
      << NewPlaces() << qint64(NewPlaces().size()) << ok << "";
}

void DownloadLogicTest::placesFileCheck() {
  QFETCH(QByteArray, body);
  QFETCH(qint64, limit);
  QFETCH(int, verdict);
  QFETCH(QString, why);
  QTemporaryDir dir;
  const QString path = dir.filePath("_temp.htm");
  WriteBytes(path, body);
  const BodyCheck check = CheckPlacesFile(path, limit);
  QCOMPARE(int(check.Verdict), verdict);
  // A text contains the empty string, so rows that expect Database pass this line whatever the
  // reason holds.
  QVERIFY2(check.Why.contains(why), qPrintable(check.Why));
  // Nothing was written under the name none, so the check must report Missing rather than treat
  // the file as an empty body, which is NotADatabase.
  QCOMPARE(int(CheckPlacesFile(dir.filePath("none"), limit).Verdict), int(BodyVerdict::Missing));
}

// Only a regular file becomes the database: a link put where the received file was is not
// renamed into its place.
void DownloadLogicTest::replaceInstallsOnlyARegularFile() {
  QTemporaryDir dir;
  QTemporaryDir elsewhere;
  WriteBytes(dir.filePath("Places.dat"), OldPlaces());
  // The file behind the link is a good database, so its contents give no ground for refusal; that
  // the received path is a link is what must stop the replacement.
  WriteBytes(elsewhere.filePath("x"), NewPlaces());
  const QString received = dir.filePath("_temp.htm");
  QVERIFY(QFile::link(elsewhere.filePath("x"), received));
  const ReplaceResult r = ReplacePlaces(dir.path(), received);
  QVERIFY(!r.Ok);
  QVERIFY2(r.Error.contains("_temp.htm"), qPrintable(r.Error));
  // Reading through a link would look like reading a file, so the link test comes first; the bytes
  // then show that the old database is still in place.
  const QFileInfo places(dir.filePath("Places.dat"));
  QVERIFY(!places.isSymLink());
  QCOMPARE(ReadBytes(places.filePath()), OldPlaces());
}

// The static object made here puts a factory for the class into TestRegistry before main starts,
// and testmain::Run later makes a new instance from it. Without this line the program would build
// but leave these tests out.
REGISTER_TEST(DownloadLogicTest);
#include "DownloadLogicTest.moc"
