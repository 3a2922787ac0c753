// Where the program keeps its files and why, the folder made ready (created, written, locked),
// the seeding of a new folder from the sample world, and what the player is told about it.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include "TestMain.h"
#include "TestSystem.h"
#include "UpdateTestData.h"
#include "platform/ProgramFolder.h"
#include "update/TAboutD.h"

Q_DECLARE_METATYPE(FolderReason)

namespace {
// The player reads paths with the system's separators.
QString Native(const QString& text) { return QDir::toNativeSeparators(text); }
}  // namespace

class ProgramFolderTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { SetFolderInUse({}); }
  void chooseFolder_data();
  void chooseFolder();
  void seedCopiesOnlyWhatIsMissing();
  void holdsWorld();
  void prepareFolder_data();
  void prepareFolder();
  void prepareFolderBehindLinkOrPipe_data();
  void prepareFolderBehindLinkOrPipe() { prepareFolder(); }
  void secondLockIsRefused();
  void lockOfAnEndedProgramIsTakenOver();
  void texts_data();
  void texts();
  void firstStartNoteNamesThePlayersFiles();
  void aboutBoxTellsWhy_data();
  void aboutBoxTellsWhy();
};

void ProgramFolderTest::chooseFolder_data() {
  QTest::addColumn<bool>("writable");
  QTest::addColumn<bool>("installed");
  QTest::addColumn<QString>("data");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<bool>("seed");
  QTest::addColumn<FolderReason>("reason");
  QTest::newRow("build folder") << true << false << ""
                                << "/exe" << false << FolderReason::OwnFolder;
  QTest::newRow("read-only folder") << false << false << ""
                                    << "/user" << true << FolderReason::ReadOnlyProgram;
  QTest::newRow("installed, even when writable") << true << true << ""
                                                 << "/user" << true << FolderReason::Installed;
  QTest::newRow("installed and read-only") << false << true << ""
                                           << "/user" << true << FolderReason::Installed;
  QTest::newRow("--data wins") << true << false << "/elsewhere"
                               << "/elsewhere" << true << FolderReason::DataOption;
  QTest::newRow("--data when installed") << false << true << "/elsewhere"
                                         << "/elsewhere" << true << FolderReason::DataOption;
}

void ProgramFolderTest::chooseFolder() {
  QFETCH(bool, writable);
  QFETCH(bool, installed);
  QFETCH(QString, data);
  QFETCH(QString, folder);
  QFETCH(bool, seed);
  QFETCH(FolderReason, reason);
  ProgramFolderFacts facts;
  facts.ExeDir = "/exe";
  facts.ExeDirWritable = writable;
  facts.Installed = installed;
  facts.DataOption = data;
  facts.UserDataDir = "/user";
  const ProgramFolderChoice choice = ChooseProgramFolder(facts);
  QCOMPARE(choice.Folder, folder);
  QCOMPARE(choice.SeedWhenEmpty, seed);
  QCOMPARE(choice.Reason, reason);
  QCOMPARE(choice.ExeDir, QStringLiteral("/exe"));
}

void ProgramFolderTest::seedCopiesOnlyWhatIsMissing() {
  QTemporaryDir sample;
  for (const char* name : {"velmarch.bmp", "Places.dat", "Updates.dat", "north.map", "User.dat",
                           "vorlith.ini", "Markers.dat"})
    WriteBytes(sample.filePath(name), QByteArray("sample ") + name);
  QTemporaryDir home;
  const QString folder = home.filePath("deep/data");
  QDir().mkpath(folder);
  WriteBytes(folder + "/places.DAT", "mine");  // the user's own database, another spelling
  const SeedResult r = SeedFolder(folder, sample.path());
  QVERIFY2(r.Ok, qPrintable(r.Error));
  QCOMPARE(r.Copied, (QStringList{"Updates.dat", "north.map", "velmarch.bmp"}));
  QCOMPARE(ReadBytes(folder + "/places.DAT"), QByteArray("mine"));
  QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
           (QStringList{"Updates.dat", "north.map", "places.DAT", "velmarch.bmp"}));
  QCOMPARE(ReadBytes(folder + "/north.map"), QByteArray("sample north.map"));
  // Seeding again changes nothing.
  WriteBytes(folder + "/north.map", "edited");
  QVERIFY(SeedFolder(folder, sample.path()).Copied.isEmpty());
  QCOMPARE(ReadBytes(folder + "/north.map"), QByteArray("edited"));
  // A folder that does not exist yet is made.
  const QString fresh = home.filePath("new/folder");
  QVERIFY(SeedFolder(fresh, sample.path()).Ok);
  QVERIFY(HoldsWorld(fresh));
}

void ProgramFolderTest::holdsWorld() {
  QTemporaryDir dir;
  QVERIFY(!HoldsWorld(dir.path()));
  WriteBytes(dir.filePath("User.dat"), "x");
  QVERIFY(!HoldsWorld(dir.path()));
  WriteBytes(dir.filePath("VELMARCH.BMP"), "x");
  QVERIFY(HoldsWorld(dir.path()));
}

// What is in the way of the folder (relative to a temporary folder), the folder asked for,
// and the error's words (empty: the folder is made and writable).
void ProgramFolderTest::prepareFolder_data() {
  QTest::addColumn<QString>("inTheWay");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("error");
  QTest::newRow("exists") << ""
                          << ""
                          << "."
                          << "";
  QTest::newRow("three levels made") << ""
                                     << ""
                                     << "a/b/c"
                                     << "";
  QTest::newRow("a file above it") << "plain"
                                   << "file"
                                   << "plain/x"
                                   << "cannot be created: %1/plain is a file, not a folder.";
  QTest::newRow("a file where it would be")
      << "plain"
      << "file"
      << "plain"
      << "cannot be created: %1/plain is a file, not a folder.";
}

// The same where a link to nothing or a named pipe is in the way.
void ProgramFolderTest::prepareFolderBehindLinkOrPipe_data() {
  QTest::addColumn<QString>("inTheWay");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("error");
  QTest::newRow("a dangling link above it")
      << "gone"
      << "link"
      << "gone/x"
      << "cannot be created: %1/gone is a link to a file that does not exist, not a folder.";
  QTest::newRow("a pipe where it would be")
      << "pipe"
      << "fifo"
      << "pipe"
      << "cannot be created: %1/pipe is a named pipe (FIFO), not a folder.";
}

void ProgramFolderTest::prepareFolder() {
  QFETCH(QString, inTheWay);
  QFETCH(QString, kind);
  QFETCH(QString, folder);
  QFETCH(QString, error);
  QTemporaryDir dir;
  const QString way = dir.filePath(inTheWay);
  if (kind == "file") WriteBytes(way, "mine");
  if (kind == "link") QVERIFY(QFile::link(dir.filePath("nothing/here"), way));
  if (kind == "fifo") QVERIFY(testsystem::MakeFifo(way));
  const QString path = QDir::cleanPath(dir.filePath(folder));
  const FolderReady ready = PrepareFolder(path);
  if (error.isEmpty()) {
    QVERIFY2(ready.Ok, qPrintable(ready.Error));
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());  // the write test leaves nothing behind
    return;
  }
  QVERIFY(!ready.Ok);
  QCOMPARE(ready.Error, Native("The folder " + path + " " + error.arg(dir.path())));
  if (kind == "file") QCOMPARE(ReadBytes(way), QByteArray("mine"));
}

void ProgramFolderTest::secondLockIsRefused() {
  QTemporaryDir dir;
  QString error;
  const std::unique_ptr<QLockFile> first = LockProgramFolder(dir.path(), error);
  QVERIFY2(first, qPrintable(error));
  QVERIFY(QFile::exists(FolderLockPath(dir.path())));
  QVERIFY(!LockProgramFolder(dir.path(), error));
  QVERIFY2(error.startsWith("The folder " + dir.path() + " is in use by another Vorlith (process " +
                            QString::number(QCoreApplication::applicationPid()) + ")."),
           qPrintable(error));
  // A program that has run for a day still holds its folder.
  QFile lockFile(FolderLockPath(dir.path()));
  QVERIFY(lockFile.open(QIODevice::ReadWrite));
  QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addDays(-1),
                               QFileDevice::FileModificationTime));
  lockFile.close();
  error.clear();
  QVERIFY(!LockProgramFolder(dir.path(), error));
  QVERIFY(error.contains("in use"));
}

void ProgramFolderTest::lockOfAnEndedProgramIsTakenOver() {
  QTemporaryDir dir;
  QString error;
  {
    const std::unique_ptr<QLockFile> first = LockProgramFolder(dir.path(), error);
    QVERIFY(first);
  }
  QVERIFY(!QFile::exists(FolderLockPath(dir.path())));  // an orderly end removes it
  // What a program that was killed leaves: its lock file, naming a process that is gone.
  WriteBytes(FolderLockPath(dir.path()),
             "999999999\nvorlith\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  const std::unique_ptr<QLockFile> next = LockProgramFolder(dir.path(), error);
  QVERIFY2(next, qPrintable(error));
}

// The reason, and words of the About box's text and of the status bar's (empty: nothing shown).
void ProgramFolderTest::texts_data() {
  QTest::addColumn<FolderReason>("reason");
  QTest::addColumn<QString>("about");
  QTest::addColumn<QString>("status");
  QTest::newRow("own") << FolderReason::OwnFolder << "This is the program's own folder."
                       << "";
  QTest::newRow("--data") << FolderReason::DataOption
                          << "This folder was named with --data at start."
                          << "";
  QTest::newRow("installed") << FolderReason::Installed << "Vorlith is installed on this system"
                             << "";
  QTest::newRow("read-only")
      << FolderReason::ReadOnlyProgram
      << "The program's folder /opt/vorlith cannot be written, so Vorlith keeps your files in "
         "your own data folder instead."
      << "Files in /home/p/data: the program's folder /opt/vorlith cannot be written";
}

void ProgramFolderTest::texts() {
  QFETCH(FolderReason, reason);
  QFETCH(QString, about);
  QFETCH(QString, status);
  const ProgramFolderChoice choice{"/home/p/data", true, reason, "/opt/vorlith"};
  QVERIFY2(FolderReasonText(choice).startsWith(Native(about)),
           qPrintable(FolderReasonText(choice)));
  QCOMPARE(FolderStatusText(choice), Native(status));
  // The message at start comes only for a folder that is not the expected one.
  if (reason != FolderReason::ReadOnlyProgram) QCOMPARE(FirstStartNote(choice, true), QString());
}

void ProgramFolderTest::firstStartNoteNamesThePlayersFiles() {
  QTemporaryDir exe;
  const ProgramFolderChoice choice{"/home/p/data", true, FolderReason::ReadOnlyProgram, exe.path()};
  const QString base = Native("The program's folder " + exe.path() +
                              " cannot be written, so Vorlith keeps its files in /home/p/data "
                              "from now on, which has been given the sample world.");
  QCOMPARE(FirstStartNote(choice, true), base);
  QCOMPARE(FirstStartNote(choice, false), QString());  // said only the first time
  WriteBytes(exe.filePath("user.DAT"), "!1,Mine,Town,1N,1E,0S,0E,\r\n");
  QCOMPARE(FirstStartNote(choice, true),
           base + Native("\n\nYour user.DAT in " + exe.path() +
                         " is not used now. To go on with it, end Vorlith and copy it into "
                         "/home/p/data, or make " +
                         exe.path() + " writable for you."));
  WriteBytes(exe.filePath("Markers.dat"), "!2,Spot,Marker,1N,1E,0S,0E,\r\n");
  QVERIFY(FirstStartNote(choice, true)
              .contains(Native("Your user.DAT and Markers.dat in " + exe.path() +
                               " are not used now. To go on with them")));
}

void ProgramFolderTest::aboutBoxTellsWhy_data() {
  QTest::addColumn<FolderReason>("reason");
  QTest::addColumn<bool>("sameFolder");
  QTest::addColumn<QString>("shown");
  QTest::newRow("read-only program folder")
      << FolderReason::ReadOnlyProgram << true
      << "The program's folder /opt/vorlith cannot be written, so Vorlith keeps your files in "
         "your own data folder instead.";
  QTest::newRow("--data") << FolderReason::DataOption << true
                          << "This folder was named with --data at start.";
  QTest::newRow("another folder than this run's") << FolderReason::ReadOnlyProgram << false << "";
}

void ProgramFolderTest::aboutBoxTellsWhy() {
  QFETCH(FolderReason, reason);
  QFETCH(bool, sameFolder);
  QFETCH(QString, shown);
  QTemporaryDir data;
  SetFolderInUse({data.path(), true, reason, "/opt/vorlith"});
  TAboutD about(sameFolder ? data.path() + "/" : QDir::tempPath());
  about.show();
  QCOMPARE(about.FilesReason->text(), Native(shown));
  QCOMPARE(about.FilesReason->isVisible(), !shown.isEmpty());
  QCOMPARE(about.FilesFolder->text(),
           QDir::toNativeSeparators(sameFolder ? data.path() + "/" : QDir::tempPath()));
}

REGISTER_TEST(ProgramFolderTest);
#include "ProgramFolderTest.moc"
