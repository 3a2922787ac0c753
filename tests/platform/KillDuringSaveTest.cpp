// A program killed in the middle of a save leaves the file whole: the old one or the new one,
// never a mix of both. The save runs in a child process that the system kills while it writes:
// no file of the child may grow past a limit below the new file's size, and the write that
// crosses it stops the child with SIGKILL on the spot. For User.dat, the settings file and the
// travel options in it, at several points of the write.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>

#include "TestFiles.h"
#include "TestMain.h"
#include "navigation/TravelOptions.h"
#include "platform/IniValues.h"
#include "platform/SettingsKeys.h"
#include "platform/SettingsStore.h"
#include "world/AtomicFile.h"
#include "world/World.h"

namespace {

using namespace testfiles;

void KillNow(int) { ::raise(SIGKILL); }

// Runs save in a child process in which no file may grow past limit bytes (0: no limit). True
// when the child was killed during the save, false when it ended by itself.
bool KilledDuring(const std::function<void()>& save, rlim_t limit) {
  const pid_t child = ::fork();
  if (child < 0) qFatal("fork failed");
  if (child == 0) {
    struct rlimit none {
      0, 0
    };
    ::setrlimit(RLIMIT_CORE, &none);
    if (limit > 0) {
      // The write that crosses the limit raises SIGXFSZ in the child, which kills it there.
      std::signal(SIGXFSZ, KillNow);
      struct rlimit at {
        limit, limit
      };
      ::setrlimit(RLIMIT_FSIZE, &at);
    }
    save();
    ::_exit(0);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) qFatal("waitpid failed");
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) qFatal("the save ended otherwise");
  return false;
}

// The entries of folder but the given ones and what a stopped save may leave for the next load
// to remove.
QStringList Others(const QString& folder, const QStringList& known) {
  QStringList left;
  for (const QString& name :
       QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
    if (!known.contains(name) && !IsSaveLeftover(name)) left << name;
  return left;
}

QByteArray UserRecords(int count, const QByteArray& name) {
  QByteArray out;
  for (int i = 0; i < count; ++i)
    out += "!" + QByteArray::number(600000 + i) + "," + name + " " + QByteArray::number(i) +
           ",Town," + QByteArray::number(i % 80) + ".5N," + QByteArray::number(i % 70) +
           ".5E,0S,0E,A spot of the player's own.\r\n";
  return out;
}

// A places database of count portals, each leading somewhere.
QByteArray Portals(int count) {
  QByteArray out = "Velmarch places database export\r\n";
  for (int i = 0; i < count; ++i)
    out += "!" + QByteArray::number(100 + i) + ",Gate " + QByteArray::number(i) + ",Portal," +
           QByteArray::number(i % 80) + ".0N " + QByteArray::number(i % 60) +
           ".0E,5/1/2003,a,b,c,Leads to 10.0N 20.0E\r\n";
  return out;
}

}  // namespace

class KillDuringSaveTest : public QObject {
  Q_OBJECT

 private slots:
  void killDuringTheSaveOfUserDat_data();
  void killDuringTheSaveOfUserDat();
  void killDuringTheSaveOfTheSettings_data();
  void killDuringTheSaveOfTheSettings();
  void killDuringTheSaveOfTheTravelOptions_data();
  void killDuringTheSaveOfTheTravelOptions();
};

// Where in the new file the kill lands, as a share of its size (1: none, the save ends).
static void KillPoints() {
  QTest::addColumn<double>("share");
  QTest::newRow("at its first block") << 0.001;
  QTest::newRow("a third in") << 0.33;
  QTest::newRow("half way") << 0.5;
  QTest::newRow("at its last byte") << 0.99999;
  QTest::newRow("no kill") << 1.0;
}

void KillDuringSaveTest::killDuringTheSaveOfUserDat_data() { KillPoints(); }

void KillDuringSaveTest::killDuringTheSaveOfUserDat() {
  QFETCH(double, share);
  QTemporaryDir dir;
  const QByteArray old = UserRecords(30000, "Spot");
  QVERIFY(Write(dir.filePath("User.dat"), old));
  World world(dir.path());
  QVERIFY(world.LoadAll(false).Ok);
  for (Node* n : world.Changes) n->Name = "Renamed " + n->Name;
  // The new file, as the save makes it: written once without a kill, elsewhere.
  QTemporaryDir elsewhere;
  QVERIFY(Write(elsewhere.filePath("User.dat"), old));
  World copy(elsewhere.path());
  QVERIFY(copy.LoadAll(false).Ok);
  for (Node* n : copy.Changes) n->Name = "Renamed " + n->Name;
  QVERIFY(copy.SaveUser().Ok);
  const QByteArray fresh = Read(elsewhere.filePath("User.dat"));
  QVERIFY(fresh.size() > old.size() && fresh != old);

  const rlim_t limit = share < 1 ? rlim_t(fresh.size() * share) : 0;
  const bool killed = KilledDuring([&world] { world.SaveUser(); }, limit);
  QCOMPARE(killed, share < 1);
  QCOMPARE(Read(dir.filePath("User.dat")), killed ? old : fresh);
  QCOMPARE(Others(dir.path(), {"User.dat"}), QStringList());
  // The next start reads it whole, and a stopped save leaves nothing behind it.
  World next(dir.path());
  QVERIFY(next.LoadAll(false).Ok);
  QCOMPARE(next.Changes.Count(), 30000);
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"User.dat"});
}

void KillDuringSaveTest::killDuringTheSaveOfTheSettings_data() { KillPoints(); }

// A settings file as long as a player's gets (a long address, the placement of the windows),
// rewritten whole when an option changes.
void KillDuringSaveTest::killDuringTheSaveOfTheSettings() {
  QFETCH(double, share);
  QTemporaryDir dir;
  const QString ini = dir.filePath("vorlith.ini");
  const QByteArray old = "[Settings]\nGrid=0\nDBURL=http://places.example/places.asp?" +
                         QByteArray(12000, 'q') +
                         "\nProxyServer=proxy.example\n\n[Main]\nTop=10\nLeft=20\nWidth=900\n";
  QVERIFY(Write(ini, old));
  const auto change = [&ini] {
    SettingsStore store(ini);
    WriteIniBool(store, "Settings", "Grid", true);
  };
  QTemporaryDir elsewhere;
  QVERIFY(Write(elsewhere.filePath("vorlith.ini"), old));
  {
    SettingsStore store(elsewhere.filePath("vorlith.ini"));
    WriteIniBool(store, "Settings", "Grid", true);
  }
  const QByteArray fresh = Read(elsewhere.filePath("vorlith.ini"));
  QVERIFY(fresh != old && fresh.size() == old.size());

  const rlim_t limit = share < 1 ? rlim_t(fresh.size() * share) : 0;
  const bool killed = KilledDuring(change, limit);
  QCOMPARE(killed, share < 1);
  QCOMPARE(Read(ini), killed ? old : fresh);
  QCOMPARE(Others(dir.path(), {"vorlith.ini"}), QStringList());
}

void KillDuringSaveTest::killDuringTheSaveOfTheTravelOptions_data() {
  QTest::addColumn<int>("writes");  // the whole writes of the file before the kill (-1: none)
  QTest::newRow("the first change") << 0;
  QTest::newRow("the 40th change") << 39;
  QTest::newRow("the last change") << 99;
  QTest::newRow("no kill") << -1;
}

// The travel options change one key at a time, each change a whole write of the file: 100
// portals more to avoid are 100 writes of a file that grows with each. A kill in the middle of
// one of them leaves the file as the writes before it made it, never a part of one.
void KillDuringSaveTest::killDuringTheSaveOfTheTravelOptions() {
  QFETCH(int, writes);
  QTemporaryDir dir;
  QVERIFY(Write(dir.filePath("Places.dat"), Portals(200)));
  World world(dir.path());
  QVERIFY(world.LoadAll(false).Ok);
  const QString ini = dir.filePath("vorlith.ini");
  const SettingsSchema schema =
      OwnSettings().Add(TravelOptions::Section, TravelOptions::SettingKeys());
  const QString section(TravelOptions::Section);
  TravelOptions travel;
  // What each write leaves: the file after the first 100 portals, then after each one more.
  QByteArrayList states;
  {
    SettingsStore store(ini, schema);
    for (int i = 0; i < 100; ++i) travel.AvoidPortal(world, i);
    for (const auto& [key, value] : travel.SettingValues(world))
      store.SetValue(section, key, value);
    states << Read(ini);
  }
  const QByteArray old = states.front();
  const auto avoidMore = [&](bool record) {
    SettingsStore store(ini, schema);
    for (int i = 100; i < 200; ++i) {
      travel.AvoidPortal(world, i);
      for (const auto& [key, value] : travel.SettingValues(world))
        store.SetValue(section, key, value);
      if (record) states << Read(ini);
    }
  };
  {
    // The states, made once without a kill on a copy of the file.
    const TravelOptions before = travel;
    avoidMore(true);
    travel = before;
    QVERIFY(Write(ini, old));
  }
  QCOMPARE(states.size(), 101);
  // The kill lands half way into write number writes + 1, of states[writes + 1].
  const rlim_t limit =
      writes < 0
          ? 0
          : rlim_t(states[writes].size() + (states[writes + 1].size() - states[writes].size()) / 2);
  const bool killed = KilledDuring([&] { avoidMore(false); }, limit);
  QCOMPARE(killed, writes >= 0);
  QCOMPARE(Read(ini), states[writes < 0 ? 100 : writes]);
  QCOMPARE(Others(dir.path(), {"vorlith.ini", "Places.dat"}), QStringList());
  // Read back, every avoided portal of those writes is there.
  SettingsStore store(ini, schema);
  TravelOptions back;
  back.ReadSettings([&](const QString& key) { return store.Value(section, key); });
  back.Renew(world);
  QCOMPARE(back.AvoidedPortals().Count(), writes < 0 ? 200 : 100 + writes);
}

REGISTER_TEST(KillDuringSaveTest);
#include "KillDuringSaveTest.moc"
