// The saves where Windows makes them fail: a full disk, a program stopped during a save, a file
// that another program holds open, a read-only file, a folder where the file would be. The old
// file stays whole, nothing else stays behind, and the error says why in the system's words.
// The full disk is a real one: the folder VORLITH_SMALL_DISK names lies on a small volume of
// its own (scripts/windows mounts one), which the test fills.
#include <windows.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <algorithm>

#include "TestSupport.h"
#include "world/AtomicFile.h"
#include "world/FileNames.h"
#include "world/FileSystem.h"
#include "world/World.h"

namespace {

const QByteArray kOld = "!5001,Camp,Marker,1S,1E,0S,0E,\r\n";

QStringList AllEntries(const QString& folder) {
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// Fills the volume of folder with one file until a write fails, then gives back room bytes or
// a little more (the volume counts in pages). The file goes with the filler.
class Filler {
 public:
  Filler(const QString& folder, qint64 room) : File(QDir(folder).filePath("filler")) {
    if (!File.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray block(64 * 1024, 'f');
    for (int i = 0; i < 100000; ++i) {
      if (File.write(block) != block.size()) {
        Full = true;
        break;
      }
    }
    if (Full && room > 0) Full = File.resize(std::max<qint64>(0, File.size() / 4096 * 4096 - room));
  }
  ~Filler() {
    File.close();
    File.remove();
  }
  bool Full = false;

 private:
  QFile File;
};

QString SmallDisk() { return qEnvironmentVariable("VORLITH_SMALL_DISK"); }

}  // namespace

class AtomicFileWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  // A save of the world (Markers.dat, then the same through AtomicFile itself) on a disk with
  // `room` bytes left: refused, the old file kept, and with room again it goes through.
  void fullDiskKeepsTheOldFile_data() {
    QTest::addColumn<int>("room");
    QTest::newRow("nothing free") << 0;
    QTest::newRow("4 KB free") << 4096;
  }
  void fullDiskKeepsTheOldFile() {
    QFETCH(int, room);
    QVERIFY2(!SmallDisk().isEmpty() && QDir(SmallDisk()).exists(),
             "VORLITH_SMALL_DISK names no folder on a small volume (scripts/windows mounts one)");
    QTemporaryDir dir(QDir(SmallDisk()).filePath("save-XXXXXX"));
    QVERIFY(dir.isValid());
    WriteAll(dir.filePath("Places.dat"), "header\r\n");
    WriteAll(dir.filePath("Markers.dat"), kOld);
    World world(dir.path());
    QVERIFY(world.LoadAll(true).Ok);
    for (int i = 0; i < 400; ++i) {  // some 16 KB of markers
      auto marker = std::make_unique<Node>();
      marker->Id = *world.NextId(IdCounter::World);
      marker->Name = QStringLiteral("Marker with a long name %1").arg(i);
      marker->Kind = KindMarker;
      world.Items.Add(std::move(marker));
    }
    const QStringList before = AllEntries(dir.path());
    const QString diskFull = SystemErrorText(ERROR_DISK_FULL);
    {
      Filler filler(SmallDisk(), room);
      QVERIFY(filler.Full);
      const FileResult r = world.SaveMarkers();
      QVERIFY(!r.Ok);
      QVERIFY2(r.Error.contains("Markers.dat") && r.Error.contains(diskFull), qPrintable(r.Error));
      QCOMPARE(ReadAll(dir.filePath("Markers.dat")), kOld);
      QCOMPARE(AllEntries(dir.path()), before);
      QString error;
      QVERIFY(!WriteFileAtomically(dir.filePath("Markers.dat"), QByteArray(20000, 'x'), error));
      QCOMPARE(error, diskFull);
      QCOMPARE(ReadAll(dir.filePath("Markers.dat")), kOld);
      QCOMPARE(AllEntries(dir.path()), before);
    }
    QVERIFY(world.SaveMarkers().Ok);
    QVERIFY(ReadAll(dir.filePath("Markers.dat")).contains("Marker with a long name 399"));
    QCOMPARE(AllEntries(dir.path()), before);
  }

  // The start on a full disk: a file can be made in the folder but holds no data, which the
  // probe tells from a folder closed to the player, so that the program starts and says so.
  void fullDiskIsToldAtTheStart() {
    QVERIFY2(!SmallDisk().isEmpty() && QDir(SmallDisk()).exists(),
             "VORLITH_SMALL_DISK names no folder on a small volume (scripts/windows mounts one)");
    QTemporaryDir dir(QDir(SmallDisk()).filePath("start-XXXXXX"));
    QVERIFY(dir.isValid());
    QVERIFY(ProbeWriting(dir.path()).Refused.isEmpty());
    QVERIFY(ProbeWriting(dir.path()).Full.isEmpty());
    {
      Filler filler(SmallDisk(), 0);
      QVERIFY(filler.Full);
      const WriteProbe probe = ProbeWriting(dir.path());
      QVERIFY2(probe.Refused.isEmpty(), qPrintable(probe.Refused));
      QCOMPARE(probe.Full, SystemErrorText(ERROR_DISK_FULL));
    }
    QCOMPARE(AllEntries(dir.path()), QStringList());
  }

  // A program ended in the middle of a save (TerminateProcess, as the task manager ends one)
  // leaves the old file and its named temporary file, which the next load knows and removes.
  void killDuringASaveLeavesTheOldFile() {
    Folder dir;
    dir.Write("Markers.dat", kOld);
    const QStringList before = AllEntries(dir.Path());
    QProcess saver;
    saver.start(QStringLiteral(VORLITH_SAVE_AND_WAIT), {dir.File("Markers.dat")});
    QVERIFY2(saver.waitForStarted(), qPrintable(saver.errorString()));
    while (!saver.canReadLine() && saver.state() == QProcess::Running) saver.waitForReadyRead();
    QCOMPARE(saver.readLine().trimmed(), QByteArray("written"));
    saver.kill();
    QVERIFY(saver.waitForFinished());
    QCOMPARE(dir.Read("Markers.dat"), kOld);
    QStringList left = AllEntries(dir.Path());
    for (const QString& name : before) left.removeOne(name);
    QCOMPARE(left.size(), 1);
    QVERIFY2(IsSaveLeftover(left.front()), qPrintable(left.front()));
    World world(dir.Path());
    QVERIFY(world.LoadAll(false).Ok);
    QCOMPARE(AllEntries(dir.Path()), before);
    QCOMPARE(world.Items.Count(), 1);
  }

  // Another program (an editor, a virus scanner) holds the file open without letting it be
  // replaced: the save fails and says so, and the file and the folder stay as they were.
  void fileHeldByAnotherProgramIsNotReplaced() {
    Folder dir;
    dir.Write("User.dat", "old");
    const std::wstring path = QDir::toNativeSeparators(dir.File("User.dat")).toStdWString();
    const HANDLE held = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
    QString error;
    const bool saved = WriteFileAtomically(dir.File("User.dat"), "new", error);
    ::CloseHandle(held);
    QVERIFY(!saved);
    // Windows says "access denied" for a move over a file open without leave to delete it.
    QVERIFY2(error == SystemErrorText(ERROR_ACCESS_DENIED) ||
                 error == SystemErrorText(ERROR_SHARING_VIOLATION),
             qPrintable(error));
    QCOMPARE(dir.Read("User.dat"), QByteArray("old"));
    QCOMPARE(AllEntries(dir.Path()), QStringList{"User.dat"});
    // Once it lets go, the save goes through and keeps the file's name.
    QVERIFY2(WriteFileAtomically(dir.File("User.dat"), "new", error), qPrintable(error));
    QCOMPARE(dir.Read("User.dat"), QByteArray("new"));
  }

  // A file with the read-only attribute is not replaced, though the folder would let a new one
  // in; the error says why.
  void readOnlyFileIsNotReplaced() {
    Folder dir;
    dir.Write("User.dat", "old");
    QVERIFY(QFile::setPermissions(dir.File("User.dat"), QFile::ReadOwner | QFile::ReadUser));
    QString error;
    QVERIFY(!WriteFileAtomically(dir.File("User.dat"), "new", error));
    QVERIFY2(error.contains("read-only"), qPrintable(error));
    QCOMPARE(dir.Read("User.dat"), QByteArray("old"));
    QCOMPARE(AllEntries(dir.Path()), QStringList{"User.dat"});
    QVERIFY(QFile::setPermissions(dir.File("User.dat"), QFile::ReadOwner | QFile::WriteOwner));
  }

  // A folder where the file would be stays, and the error says what stands there.
  void folderWhereTheFileWouldBeIsNotReplaced() {
    Folder dir;
    QVERIFY(QDir().mkdir(dir.File("Markers.dat")));
    QString error;
    QVERIFY(!WriteFileAtomically(dir.File("Markers.dat"), "bytes", error));
    QVERIFY2(error.contains("a directory"), qPrintable(error));
    QCOMPARE(AllEntries(dir.Path()), QStringList{"Markers.dat"});
    QVERIFY(QFileInfo(dir.File("Markers.dat")).isDir());
  }

  // A save replaces the file under the name it has in the folder, whatever letter case the
  // program asked for: Windows finds "USER.DAT" by "User.dat" too.
  void saveKeepsTheNameOnDisk() {
    Folder dir;
    dir.Write("USER.DAT", "old");
    const QString path = SavePath(dir.Path(), QStringLiteral("User.dat"));
    QString error;
    QVERIFY2(WriteFileAtomically(path, "new", error), qPrintable(error));
    QCOMPARE(AllEntries(dir.Path()), QStringList{"USER.DAT"});
    QCOMPARE(dir.Read("USER.DAT"), QByteArray("new"));
  }
};

REGISTER_TEST(AtomicFileWindowsTest);
#include "AtomicFileWindowsTest.moc"
