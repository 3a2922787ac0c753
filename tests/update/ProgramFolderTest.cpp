// Where the program keeps its files and why, the folder made ready (created, written, locked),
// the seeding of a new folder from the sample world, and what the player is told about it.
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "FileSizeLimit.h"
#include "TestMain.h"
#include "TestSystem.h"
#include "UpdateTestData.h"
#include "platform/AppFiles.h"
#include "platform/FolderLock.h"
#include "platform/IniValues.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "update/TAboutD.h"
#include "world/AtomicFile.h"

// Takes the handling of the program's folder stage by stage: choosing it from a set of facts,
// making it ready, locking it, filling it from a sample and putting the reason into words. The
// choice is tested with invented paths, while the stages that touch the disk work in temporary
// folders that vanish with the test. One ProgramFolderChoice links the stages, as it carries the
// folder, the reason and the program's own place on to the texts and the About box. Declaring
// FolderReason as a metatype lets it be a column of the data tables.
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
  void seedCopiesTheShippedWorldAlone();
  void seedWithoutAShippedList();
  void theBuildsSampleWorldHasItsList();
  void holdsWorld();
  void prepareFolder_data();
  void prepareFolder();
  void fullDiskIsNoRefusal();
  void theFolderInUseIsRemembered();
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

// The facts (the program folder writable, installed, --data given and its folder, the folder
// the user's data folder records that it stands in for) and the choice.
void ProgramFolderTest::chooseFolder_data() {
  QTest::addColumn<bool>("writable");
  QTest::addColumn<bool>("installed");
  QTest::addColumn<bool>("given");
  QTest::addColumn<QString>("data");
  QTest::addColumn<QString>("inPlaceOf");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<bool>("seed");
  QTest::addColumn<FolderReason>("reason");
  QTest::newRow("build folder") << true << false << false << ""
                                << ""
                                << "/exe" << false << FolderReason::OwnFolder;
  QTest::newRow("read-only folder") << false << false << false << ""
                                    << ""
                                    << "/user" << true << FolderReason::ReadOnlyProgram;
  QTest::newRow("installed, even when writable") << true << true << false << ""
                                                 << ""
                                                 << "/user" << true << FolderReason::Installed;
  QTest::newRow("installed and read-only") << false << true << false << ""
                                           << ""
                                           << "/user" << true << FolderReason::Installed;
  QTest::newRow("--data wins") << true << false << true << "/elsewhere"
                               << "/exe"
                               << "/elsewhere" << true << FolderReason::DataOption;
  QTest::newRow("--data when installed") << false << true << true << "/elsewhere"
                                         << ""
                                         << "/elsewhere" << true << FolderReason::DataOption;
  QTest::newRow("--data without a folder") << true << false << true << ""
                                           << ""
                                           << "" << false << FolderReason::DataOption;
  // The player's files went to the user's data folder while the program's could not be
  // written: they stay the ones in use once it can be written again.
  QTest::newRow("writable again, the files kept for it")
      << true << false << false << ""
      << "/exe/"
      << "/user" << true << FolderReason::FollowsFiles;
  QTest::newRow("still read-only, the files kept for it")
      << false << false << false << ""
      << "/exe"
      << "/user" << true << FolderReason::ReadOnlyProgram;
  QTest::newRow("the files kept for another program folder")
      << true << false << false << ""
      << "/other"
      << "/exe" << false << FolderReason::OwnFolder;
}

void ProgramFolderTest::chooseFolder() {
  QFETCH(bool, writable);
  QFETCH(bool, installed);
  QFETCH(bool, given);
  QFETCH(QString, data);
  QFETCH(QString, inPlaceOf);
  QFETCH(QString, folder);
  QFETCH(bool, seed);
  QFETCH(FolderReason, reason);
  ProgramFolderFacts facts;
  facts.ExeDir = "/exe";
  facts.ExeDirWritable = writable;
  facts.Installed = installed;
  facts.DataOptionGiven = given;
  facts.DataOption = data;
  facts.UserDataDir = "/user";
  facts.UserDataInPlaceOf = inPlaceOf;
  const ProgramFolderChoice choice = ChooseProgramFolder(facts);
  QCOMPARE(choice.Folder, folder);
  QCOMPARE(choice.SeedWhenEmpty, seed);
  QCOMPARE(choice.Reason, reason);
  QCOMPARE(choice.ExeDir, QStringLiteral("/exe"));
}

// A sample world with its shipped list, in a folder a program ran from: the player drew a plan
// there (mine.map), changed a shipped one (south.map) and keeps their own files beside it.
void ProgramFolderTest::seedCopiesTheShippedWorldAlone() {
  QTemporaryDir sample;
  QByteArray list;
  for (const char* name : {"velmarch.bmp", "Places.dat", "Updates.dat", "north.map", "south.map"}) {
    const QByteArray bytes = QByteArray("sample ") + name;
    WriteBytes(sample.filePath(name), bytes);
    list +=
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "  " + name + "\n";
  }
  list += QByteArray(64, 'a') + "  ../outside.map\n";  // never a path
  WriteBytes(sample.filePath(ShippedListName()), list);
  WriteBytes(sample.filePath("south.map"), "changed by the player");
  for (const char* name : {"mine.map", "User.dat", "vorlith.ini", "Markers.dat"})
    WriteBytes(sample.filePath(name), QByteArray("the player's ") + name);
  QTemporaryDir home;
  const QString folder = home.filePath("deep/data");
  QDir().mkpath(folder);
  WriteBytes(folder + "/places.DAT", "mine");  // the user's own database, another spelling
  const SeedResult r = SeedFolder(folder, sample.path());
  QVERIFY2(r.Ok, qPrintable(r.Error));
  QCOMPARE(r.Copied, (QStringList{"velmarch.bmp", "Updates.dat", "north.map"}));
  QCOMPARE(r.Changed, QStringList{"south.map"});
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
  QVERIFY(!QFile::exists(home.filePath("new/outside.map")));
}

// Without a shipped list no plan can be told from the player's: only the picture and the two
// databases are taken.
void ProgramFolderTest::seedWithoutAShippedList() {
  QTemporaryDir sample;
  for (const char* name : {"velmarch.bmp", "Places.dat", "Updates.dat", "north.map", "User.dat",
                           "vorlith.ini", "Markers.dat"})
    WriteBytes(sample.filePath(name), QByteArray("sample ") + name);
  QTemporaryDir folder;
  const SeedResult r = SeedFolder(folder.path(), sample.path());
  QVERIFY2(r.Ok, qPrintable(r.Error));
  QCOMPARE(r.Copied, (QStringList{"Places.dat", "Updates.dat", "velmarch.bmp"}));
}

// The sample world the build makes comes with its list, which names the picture, the two
// databases and the plans; seeding from it takes each of them (but one the player changed).
void ProgramFolderTest::theBuildsSampleWorldHasItsList() {
  const QString built = QStringLiteral(VORLITH_PROGRAM_DIR);
  QStringList listed;
  for (const QByteArray& line : ReadBytes(QDir(built).filePath(ShippedListName())).split('\n'))
    if (!line.isEmpty()) listed << QString::fromUtf8(line.mid(66));
  for (const char* name : {"velmarch.bmp", "Places.dat", "Updates.dat"})
    QVERIFY2(listed.contains(name), qPrintable(listed.join(' ')));
  QVERIFY(!listed.filter(QRegularExpression("\\.map$")).isEmpty());
  QTemporaryDir folder;
  const SeedResult r = SeedFolder(folder.path(), built);
  QVERIFY2(r.Ok, qPrintable(r.Error));
  QStringList taken = r.Copied + r.Changed;
  taken.sort();
  listed.sort();
  QCOMPARE(taken, listed);
}

void ProgramFolderTest::holdsWorld() {
  QTemporaryDir dir;
  QVERIFY(!HoldsWorld(dir.path()));
  WriteBytes(dir.filePath("User.dat"), "x");
  // A user's own file does not count as a world; the picture is what makes the difference.
  QVERIFY(!HoldsWorld(dir.path()));
  // Written in capitals because a plain check for velmarch.bmp would miss it on a file system that
  // tells upper from lower case.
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

// A disk that takes no more data is no reason to refuse the folder: the program starts on it
// and says why nothing can be saved. The test leaves nothing behind, full or not.
void ProgramFolderTest::fullDiskIsNoRefusal() {
  QTemporaryDir dir;
  FolderReady ready;
  {
    FileSizeLimit full(0);
    QVERIFY(full.Set());
    ready = PrepareFolder(dir.path());
  }
  QVERIFY2(ready.Ok, qPrintable(ready.Error));
  QCOMPARE(ready.Full, SystemErrorText(EFBIG));
  QCOMPARE(FullDiskNote(dir.path(), ready),
           "The disk that holds " + dir.path() + " takes no more data (" + SystemErrorText(EFBIG) +
               "). Vorlith shows the world, but nothing can be saved until space is freed: every "
               "save that fails says so and leaves the file as it was.");
  QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList());
  const FolderReady roomy = PrepareFolder(dir.path());
  QVERIFY(roomy.Ok && roomy.Full.isEmpty());
  QCOMPARE(FullDiskNote(dir.path(), roomy), QString());
}

// What a start in the user's data folder records there, the next start reads, without a word
// or a change to the file, whatever else it holds.
void ProgramFolderTest::theFolderInUseIsRemembered() {
  QTemporaryDir data;
  const QString ini = SettingsFileIn(data.path());
  QCOMPARE(RecordedInPlaceOf(data.path()), QString());
  WriteBytes(ini, "[Settings]\nGrid=1\ngarbage\n");
  {
    SettingsStore store(ini);
    QStringList notices;
    store.SetNotice([&notices](const QString& text) { notices << text; });
    RememberFolderInUse(store, {data.path(), true, FolderReason::OwnFolder, "/opt/vorlith"});
    QCOMPARE(RecordedInPlaceOf(data.path()), QString());  // nothing to record
    RememberFolderInUse(store, {data.path(), true, FolderReason::ReadOnlyProgram, "/opt/vorlith"});
    QCOMPARE(notices.size(), 1);  // the store tells of the garbage it drops, as at any start
  }
  QCOMPARE(RecordedInPlaceOf(data.path()), QStringLiteral("/opt/vorlith"));
  const QByteArray kept = ReadBytes(ini);
  QVERIFY2(kept.contains("[Folder]\nInPlaceOf=/opt/vorlith\n") && kept.contains("Grid=1"),
           kept.constData());
  // Read again by a store, the record is its own: kept, and the file not called damaged.
  SettingsStore again(ini);
  QStringList notices;
  again.SetNotice([&notices](const QString& text) { notices << text; });
  WriteIniBool(again, "Settings", "Grid", false);
  QVERIFY2(notices.isEmpty(), qPrintable(notices.join('\n')));
  QCOMPARE(RecordedInPlaceOf(data.path()), QStringLiteral("/opt/vorlith"));
}

void ProgramFolderTest::secondLockIsRefused() {
  QTemporaryDir dir;
  QString error;
  const std::unique_ptr<FolderLock> first = LockProgramFolder(dir.path(), error);
  QVERIFY2(first, qPrintable(error));
  QVERIFY(!LockProgramFolder(dir.path(), error));
  QVERIFY2(error.startsWith("The folder " + QDir::toNativeSeparators(dir.path()) +
                            " is in use by another Vorlith (process " +
                            QString::number(QCoreApplication::applicationPid()) + ")."),
           qPrintable(error));
}

void ProgramFolderTest::lockOfAnEndedProgramIsTakenOver() {
  QTemporaryDir dir;
  QString error;
  {
    const std::unique_ptr<FolderLock> first = LockProgramFolder(dir.path(), error);
    QVERIFY(first);
  }
  QVERIFY(!QFile::exists(FolderLockPath(dir.path())));  // an orderly end removes it
  // What a program that was killed leaves: its lock file, naming a process that is gone.
  WriteBytes(FolderLockPath(dir.path()), "999999999\nvorlith\nthis-host\n");
  const std::unique_ptr<FolderLock> next = LockProgramFolder(dir.path(), error);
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
  QTest::newRow("kept for a folder writable again")
      << FolderReason::FollowsFiles
      << "Your files have been kept in your own data folder since the program's folder "
         "/opt/vorlith could not be written, and Vorlith goes on using them here"
      << "Files in /home/p/data, kept there since the program's folder /opt/vorlith could not "
         "be written";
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
  QTest::newRow("kept for a folder writable again")
      << FolderReason::FollowsFiles << true
      << "Your files have been kept in your own data folder since the program's folder "
         "/opt/vorlith could not be written, and Vorlith goes on using them here, though that "
         "folder can be written again. To go back to it, end Vorlith and move your files from "
         "here into it (User.dat, Markers.dat, your plans and vorlith.ini).";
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
