// Saves on a disk that is full: every failed write is seen, the old file stays whole and the
// error says what happened. The failures are real ones (the file size limit of the process,
// /dev/full), so they happen as root and on every machine.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>
#include <cerrno>
#include <csignal>

#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "world/AtomicFile.h"
#include "world/World.h"

namespace {

const QByteArray kPlaces = "header\r\n!1,Old Mill,Town,12.3N 45.6E,3/14/2000,a,b,c,Mill\r\n";

// A User.dat of 101 records and some 6 KB, as the player's file in which a full disk cut
// a save at 4096 bytes.
QByteArray UserOf101Records() {
  QByteArray bytes;
  for (int i = 1; i <= 101; ++i)
    bytes += "!+" + QByteArray::number(5000 + i) + ",Own place " + QByteArray::number(i) +
             ",Shop,1S,1E,0S,0E,notes of it\r\n";
  return bytes;
}

// Every entry of the folder, hidden ones too: a temporary file must not stay.
QStringList AllEntries(const Folder& dir) {
  return QDir(dir.Path())
      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

std::unique_ptr<Node> Item(const QString& name, uint8_t kind, int userMade) {
  auto n = std::make_unique<Node>();
  n->Name = name;
  n->Kind = kind;
  n->UserMade = static_cast<uint8_t>(userMade);
  return n;
}

}  // namespace

class AtomicFileTest : public QObject {
  Q_OBJECT
 private slots:
  // Each save of the world on a disk with `room` bytes left: User.dat (a change on the Edit
  // page), Markers.dat (Ctrl+M), a plan.
  void fullDiskKeepsTheOldFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("old");  // empty: the file is not there yet
    QTest::addColumn<int>("room");
    QTest::newRow("User.dat of 101 records, 4 KB free") << "User.dat" << UserOf101Records() << 4096;
    QTest::newRow("User.dat, nothing free")
        << "User.dat" << QByteArray("!1,Mill renamed,Town,12.3N,45.6E,0S,0E,\r\n") << 0;
    QTest::newRow("User.dat not there yet, nothing free") << "User.dat" << QByteArray() << 0;
    QTest::newRow("Markers.dat, nothing free")
        << "Markers.dat" << QByteArray("!5001,Camp,Marker,1S,1E,0S,0E,\r\n") << 0;
    QTest::newRow("plan, 100 bytes free")
        << "town.map"
        << QByteArray("!1,Hall,Building,1N,1E,0S,0E,\r\n!2,Gate,Building,2N,2E,0S,0E,\r\n") << 100;
  }
  void fullDiskKeepsTheOldFile() {
    QFETCH(QString, file);
    QFETCH(QByteArray, old);
    QFETCH(int, room);
    Folder dir;
    dir.Write("Places.dat", kPlaces);
    if (!old.isEmpty()) dir.Write(file, old);
    World world(dir.Path());
    QVERIFY(world.LoadAll(true).Ok);
    std::function<FileResult()> save;
    if (file == "User.dat") {
      auto own = Item("Fresh", KindShop, 1);
      own->Id = *world.NextId(IdCounter::World);
      auto copy = std::make_unique<Node>();
      copy->Assign(*own);
      world.Items.Add(std::move(own));
      world.Changes.Add(std::move(copy));
      save = [&] { return world.SaveUser(); };
    } else if (file == "Markers.dat") {
      auto marker = Item("Another", KindMarker, 0);
      marker->Id = *world.NextId(IdCounter::World);
      world.Items.Add(std::move(marker));
      save = [&] { return world.SaveMarkers(); };
    } else {
      DetailNode* plan = world.DetailFiles.Get(0);
      QVERIFY(plan);
      plan->Items.Add(Item("Tower", KindBuilding, 1));
      save = [&, plan] { return world.SaveDetail(plan); };
    }
    const QStringList before = AllEntries(dir);
    FileResult r;
    {
      FileSizeLimit limit(room);
      QVERIFY(limit.Set());
      r = save();
    }
    QVERIFY(!r.Ok);
    QVERIFY2(r.Error.contains(file) && r.Error.contains(SystemErrorText(EFBIG)),
             qPrintable(r.Error));
    QCOMPARE(dir.Exists(file), !old.isEmpty());
    QCOMPARE(dir.Read(file), old);
    QCOMPARE(AllEntries(dir), before);
    // With room again the same save goes through.
    QVERIFY(save().Ok);
    QVERIFY(dir.Read(file).size() > old.size());
  }

  // The one write loop every writer shares, on a device that is always full: the failure is
  // seen and said in the system's words, not as "Unknown error".
  void writeOnAFullDeviceSaysSo() {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    QVERIFY2(fd >= 0, "/dev/full cannot be opened");
    QString error;
    const QByteArray bytes(100, 'x');
    SystemFile full = SystemFile::Adopt(fd);
    const bool written = full.WriteAll(bytes.constData(), bytes.size(), error);
    QVERIFY(!written);
    QCOMPARE(error, SystemErrorText(ENOSPC));
    QVERIFY(error != QStringLiteral("Unknown error"));
  }

  // Both kinds of temporary file: a full disk leaves the old file and nothing else, a write
  // with room replaces it whole.
  void temporaryFiles_data() {
    QTest::addColumn<bool>("unnamed");
    QTest::newRow("unnamed") << true;
    QTest::newRow("named, as where the file system has no unnamed ones") << false;
  }
  void temporaryFiles() {
    QFETCH(bool, unnamed);
    Folder dir;
    const QByteArray old = "!5001,Camp,Marker,1S,1E,0S,0E,\r\n";
    dir.Write("Markers.dat", old);
    const QString path = dir.File("Markers.dat");
    const QByteArray bytes(10000, 'x');
    {
      AtomicFile file(path, unnamed);
      FileSizeLimit limit(4096);
      QVERIFY(limit.Set());
      QVERIFY(file.Open());
      QVERIFY(!(file.Write(bytes) && file.Commit()));
      QCOMPARE(file.Error(), SystemErrorText(EFBIG));
    }
    QCOMPARE(dir.Read("Markers.dat"), old);
    QCOMPARE(AllEntries(dir), QStringList{"Markers.dat"});
    AtomicFile file(path, unnamed);
    QVERIFY(file.Open() && file.Write(bytes) && file.Commit());
    QCOMPARE(dir.Read("Markers.dat"), bytes);
    QCOMPARE(AllEntries(dir), QStringList{"Markers.dat"});
  }

  // A program stopped in the middle of a save leaves the old file. An unnamed temporary file
  // goes with the program; a named one stays, named so that the next load knows it for the
  // program's own and removes it.
  void killDuringASaveLeavesTheOldFile_data() { temporaryFiles_data(); }
  void killDuringASaveLeavesTheOldFile() {
    QFETCH(bool, unnamed);
    Folder dir;
    const QByteArray old = "!5001,Camp,Marker,1S,1E,0S,0E,\r\n";
    dir.Write("Markers.dat", old);
    const QStringList before = AllEntries(dir);
    const QString path = dir.File("Markers.dat");
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      AtomicFile file(path, unnamed);
      if (file.Open()) file.Write(QByteArray(4096, 'x'));
      ::raise(SIGKILL);
      ::_exit(1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    QCOMPARE(dir.Read("Markers.dat"), old);
    QStringList left = AllEntries(dir);
    for (const QString& name : before) left.removeOne(name);
    QCOMPARE(left.size(), unnamed ? 0 : 1);
    if (!unnamed) QVERIFY2(IsSaveLeftover(left.front()), qPrintable(left.front()));
    World world(dir.Path());
    QVERIFY(world.LoadAll(false).Ok);
    QCOMPARE(AllEntries(dir), before);
    QCOMPARE(world.Items.Count(), 1);
  }

  // A save replaces what the file holds and keeps what the player made of it: a link stays a
  // link (its target is written), the permissions stay.
  void saveKeepsLinksAndPermissions() {
    Folder dir;
    Folder elsewhere;
    elsewhere.Write("mine.dat", "!5001,Camp,Marker,1S,1E,0S,0E,\r\n");
    QVERIFY(QFile::link(elsewhere.File("mine.dat"), dir.File("Markers.dat")));
    dir.Write("User.dat", "!1,Mill renamed,Town,12.3N,45.6E,0S,0E,\r\n");
    QCOMPARE(::chmod(QFile::encodeName(dir.File("User.dat")).constData(), 0600), 0);
    World world(dir.Path());
    QVERIFY(world.LoadAll(false).Ok);
    for (Node* n : world.Items)
      if (n->Kind == KindMarker) n->Name = "Pin";
    QVERIFY(world.SaveMarkers().Ok);
    QVERIFY(world.SaveUser().Ok);
    QVERIFY(QFileInfo(dir.File("Markers.dat")).isSymLink());
    QVERIFY(elsewhere.Read("mine.dat").contains(",Pin,Marker,1S,1E,0S,0E,\r\n"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(dir.File("User.dat")).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
  }

  // A file the player may not write is not replaced, though the folder would let a new one in
  // (a rename needs no right to the file). Root may write anything: the save runs as another
  // user then, in a child process.
  void readOnlyFileIsNotReplaced() {
    Folder dir;
    const QString path = dir.File("User.dat");
    dir.Write("User.dat", "old");
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    QCOMPARE(::chmod(QFile::encodeName(dir.Path()).constData(), 0777), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
      QString error;
      if (WriteFileAtomically(path, "new", error)) ::_exit(1);
      ::_exit(error.contains("read-only") ? 0 : 2);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);  // 1: replaced, 2: another reason, 3: no other user
    QCOMPARE(dir.Read("User.dat"), QByteArray("old"));
    QCOMPARE(AllEntries(dir), QStringList{"User.dat"});
  }

  // Nothing but a file is replaced: what else stands there stays, and the error says what.
  void somethingElseThanAFileIsNotReplaced_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");
    QTest::newRow("directory") << "dir"
                               << "a directory";
    QTest::newRow("named pipe") << "fifo"
                                << "named pipe";
    QTest::newRow("link to nothing") << "dangling"
                                     << "does not exist";
  }
  void somethingElseThanAFileIsNotReplaced() {
    QFETCH(QString, kind);
    QFETCH(QString, says);
    Folder dir;
    const QString path = dir.File("Markers.dat");
    if (kind == "dir") QVERIFY(QDir().mkdir(path));
    if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (kind == "dangling") QVERIFY(QFile::link(dir.File("gone"), path));
    const QStringList before = AllEntries(dir);
    QString error;
    QVERIFY(!WriteFileAtomically(path, "bytes", error));
    QVERIFY2(error.contains(says), qPrintable(error));
    QCOMPARE(AllEntries(dir), before);
    QVERIFY(!QFileInfo(path).isFile());
  }
};

REGISTER_TEST(AtomicFileTest);
#include "AtomicFileTest.moc"
