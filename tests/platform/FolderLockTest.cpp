// The folder lock: held by the system for the running process, so that nothing found at the
// lock file's place keeps a folder locked, deleting the file lets no second program in, and a
// killed program holds nothing; what cannot be locked is said with the file and what to do.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "TestFiles.h"
#include "TestMain.h"
#include "platform/FolderLock.h"
#include "platform/ProgramFolder.h"

namespace {

using namespace testfiles;

// Puts the hostile lock file of kind at path ("" leaves nothing there).
bool PutLockFile(const QString& path, const QString& kind) {
  if (kind.isEmpty()) return true;
  if (kind == "empty") return Write(path, {});
  if (kind == "random") return Write(path, RandomBytes(100, 25));
  // What a lock of an earlier kind held: a process (gone, or one that runs but holds nothing).
  if (kind == "dead process") return Write(path, "999999999\nvorlith\nthis-host\n");
  if (kind == "live process") return Write(path, "1\nvorlith\nthis-host\n");
  if (kind == "link to a file") {
    return Write(path + ".target", "1\n") && QFile::link(path + ".target", path);
  }
  return PutNotAFile(path, kind);
}

// A child process that holds folder (by file alone when byFile) until it is killed. The
// parent learns that it holds it through a pipe, without waiting on the clock.
struct Holder {
  pid_t Pid = -1;
  bool Start(const QString& folder, bool byFile) {
    int ready[2];
    if (::pipe(ready) != 0) return false;
    Pid = ::fork();
    if (Pid < 0) return false;
    if (Pid == 0) {
      ::close(ready[0]);
      FolderLockRefusal refusal;
      const auto lock =
          byFile ? FolderLock::TakeByFile(folder, refusal) : FolderLock::Take(folder, refusal);
      const char said = lock ? 'y' : 'n';
      if (::write(ready[1], &said, 1) != 1) ::_exit(1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char said = 0;
    const bool read = ::read(ready[0], &said, 1) == 1;
    ::close(ready[0]);
    return read && said == 'y';
  }
  void Kill() {
    if (Pid <= 0) return;
    ::kill(Pid, SIGKILL);
    int status = 0;
    ::waitpid(Pid, &status, 0);
    Pid = -1;
  }
  ~Holder() { Kill(); }
};

}  // namespace

class FolderLockTest : public QObject {
  Q_OBJECT

 private slots:
  void nothingAtTheLockFileJamsTheFolder_data();
  void nothingAtTheLockFileJamsTheFolder();
  void whatTheFileAloneCannotLockIsSaid_data();
  void whatTheFileAloneCannotLockIsSaid();
  void aFileOfAnotherUserJamsNothing();
  void deletingTheLockFileLetsNoSecondIn();
  void theHolderIsNamedAndItsKillFreesTheFolder_data();
  void theHolderIsNamedAndItsKillFreesTheFolder();
  void theLockFileGoesWithItsProgram();
};

void FolderLockTest::nothingAtTheLockFileJamsTheFolder_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("byFile");
  for (const char* kind : {"", "empty", "random", "dead process", "live process", "dir", "dangling",
                           "link to a file", "fifo"})
    QTest::addRow("%s", *kind ? kind : "nothing") << QString(kind) << false;
  // Where only the file can be locked, any file there serves, whatever it holds.
  for (const char* kind : {"", "empty", "random", "dead process", "live process"})
    QTest::addRow("file alone, %s", *kind ? kind : "nothing") << QString(kind) << true;
}

void FolderLockTest::nothingAtTheLockFileJamsTheFolder() {
  QFETCH(QString, kind);
  QFETCH(bool, byFile);
  QTemporaryDir dir;
  const QString path = FolderLock::LockFilePath(dir.path());
  QVERIFY(PutLockFile(path, kind));
  const bool regular = kind.isEmpty() || (QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
  const QString before = Snapshot(path);
  FolderLockRefusal refusal;
  {
    const auto lock = byFile ? FolderLock::TakeByFile(dir.path(), refusal)
                             : FolderLock::Take(dir.path(), refusal);
    QVERIFY2(lock, qPrintable(FolderLockText(dir.path(), refusal)));
    QCOMPARE(lock->HoldsFolder(), !byFile);
    // Held, whatever stood there: a second lock is refused as in use.
    const auto second = FolderLock::Take(dir.path(), refusal);
    QVERIFY(!second);
    QCOMPARE(refusal.Why, FolderLockRefusal::Cause::HeldByAnother);
    // A program that can lock the file alone is kept out too: by the lock on it, or, where no
    // file can be locked, by being refused.
    QVERIFY(!FolderLock::TakeByFile(dir.path(), refusal));
    QCOMPARE(refusal.Why, regular ? FolderLockRefusal::Cause::HeldByAnother
                                  : FolderLockRefusal::Cause::CannotLock);
  }
  // What is no lock file of the program's is left as it was; its own file goes with the lock.
  QCOMPARE(Snapshot(path), regular ? QStringLiteral("nothing") : before);
  if (kind == "link to a file") QCOMPARE(Read(path + ".target"), QByteArray("1\n"));
}

// Where only the file can be locked, something else in its place is named with what to do,
// never taken for a program that runs.
void FolderLockTest::whatTheFileAloneCannotLockIsSaid_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("says");
  QTest::newRow("a directory") << "dir"
                               << "vorlith.lock is a directory, not a file";
  QTest::newRow("a link to nothing") << "dangling"
                                     << "vorlith.lock is a link, which Vorlith does not follow";
  QTest::newRow("a link to a file") << "link to a file"
                                    << "vorlith.lock is a link, which Vorlith does not follow";
  QTest::newRow("a named pipe") << "fifo"
                                << "vorlith.lock is a named pipe (FIFO), not a file";
}

void FolderLockTest::whatTheFileAloneCannotLockIsSaid() {
  QFETCH(QString, kind);
  QFETCH(QString, says);
  QTemporaryDir dir;
  const QString path = FolderLock::LockFilePath(dir.path());
  QVERIFY(PutLockFile(path, kind));
  const QString before = Snapshot(path);
  FolderLockRefusal refusal;
  QVERIFY(!FolderLock::TakeByFile(dir.path(), refusal));
  QCOMPARE(refusal.Why, FolderLockRefusal::Cause::CannotLock);
  const QString text = FolderLockText(dir.path(), refusal);
  QVERIFY2(text.startsWith("The folder " + dir.path() +
                           " cannot be locked for this program: " + dir.path() + "/" + says + "."),
           qPrintable(text));
  QVERIFY2(text.contains("remove it") && !text.contains("in use"), qPrintable(text));
  QCOMPARE(Snapshot(path), before);
}

// A lock file of another user's that the player may not open (left by root, mode 000): with the
// folder held it keeps nobody out; where the file alone counts it is named, with the system's
// words. The player runs in a child process, as another user than root (who may open anything).
void FolderLockTest::aFileOfAnotherUserJamsNothing() {
  QTemporaryDir dir;
  QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
  const QString path = FolderLock::LockFilePath(dir.path());
  QVERIFY(Write(path, "999999999\nvorlith\nthis-host\n"));
  QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0), 0);
  const pid_t child = ::fork();
  QVERIFY(child >= 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    FolderLockRefusal refusal;
    if (!FolderLock::Take(dir.path(), refusal)) ::_exit(1);
    const QString text = FolderLockText(dir.path(), refusal);
    if (FolderLock::TakeByFile(dir.path(), refusal)) ::_exit(2);
    const QString byFile = FolderLockText(dir.path(), refusal);
    ::_exit(byFile.contains(path + " cannot be opened and locked (Permission denied)") &&
                    !byFile.contains("in use")
                ? 0
                : 4);
  }
  int status = 0;
  QCOMPARE(::waitpid(child, &status, 0), child);
  QVERIFY(WIFEXITED(status));
  // 1: the folder was refused, 2: the file was taken, 3: no other user, 4: the wrong words
  QCOMPARE(WEXITSTATUS(status), 0);
  QVERIFY(QFileInfo::exists(path));  // a file the program could not open is not removed
}

void FolderLockTest::deletingTheLockFileLetsNoSecondIn() {
  QTemporaryDir dir;
  FolderLockRefusal refusal;
  const auto first = FolderLock::Take(dir.path(), refusal);
  QVERIFY(first);
  const QString path = FolderLock::LockFilePath(dir.path());
  QVERIFY(QFile::remove(path));
  QVERIFY(!FolderLock::Take(dir.path(), refusal));
  QCOMPARE(refusal.Why, FolderLockRefusal::Cause::HeldByAnother);
  QCOMPARE(refusal.HolderPid, qint64(::getpid()));
  // Nor does a directory put in its place.
  QVERIFY(QDir().mkdir(path));
  QVERIFY(!FolderLock::Take(dir.path(), refusal));
  QCOMPARE(refusal.Why, FolderLockRefusal::Cause::HeldByAnother);
}

void FolderLockTest::theHolderIsNamedAndItsKillFreesTheFolder_data() {
  QTest::addColumn<bool>("byFile");
  QTest::newRow("the folder") << false;
  QTest::newRow("the file alone") << true;
}

void FolderLockTest::theHolderIsNamedAndItsKillFreesTheFolder() {
  QFETCH(bool, byFile);
  QTemporaryDir dir;
  Holder other;
  QVERIFY(other.Start(dir.path(), byFile));
  FolderLockRefusal refusal;
  QVERIFY(!FolderLock::Take(dir.path(), refusal));
  QCOMPARE(refusal.Why, FolderLockRefusal::Cause::HeldByAnother);
  QCOMPARE(refusal.HolderPid, qint64(other.Pid));
  QCOMPARE(FolderLockText(dir.path(), refusal),
           "The folder " + dir.path() + " is in use by another Vorlith (process " +
               QString::number(other.Pid) +
               "). Two programs on one folder would lose each other's changes, so this one ends: "
               "go on in the one that runs, or start this one with --data and another folder.");
  QVERIFY(!FolderLock::TakeByFile(dir.path(), refusal));
  other.Kill();
  // The killed program's file is still there, and keeps nobody out.
  QVERIFY(QFileInfo::exists(FolderLock::LockFilePath(dir.path())));
  const auto next = FolderLock::Take(dir.path(), refusal);
  QVERIFY2(next, qPrintable(FolderLockText(dir.path(), refusal)));
}

void FolderLockTest::theLockFileGoesWithItsProgram() {
  QTemporaryDir dir;
  const QString path = FolderLock::LockFilePath(dir.path());
  FolderLockRefusal refusal;
  {
    const auto lock = FolderLock::Take(dir.path(), refusal);
    QVERIFY(lock);
    QVERIFY(QFileInfo(path).isFile());
  }
  QVERIFY(!QFileInfo::exists(path));
  // One put in its place by another program is that program's: it stays.
  {
    const auto lock = FolderLock::Take(dir.path(), refusal);
    QVERIFY(lock);
    QVERIFY(QFile::remove(path));
    QVERIFY(Write(path, "another's"));
  }
  QCOMPARE(Read(path), QByteArray("another's"));
}

REGISTER_TEST(FolderLockTest);
#include "FolderLockTest.moc"
