// Where the program keeps its files, and the seeding of a new folder from the sample world.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "TestMain.h"
#include "UpdateTestData.h"
#include "platform/ProgramFolder.h"

class ProgramFolderTest : public QObject {
  Q_OBJECT

 private slots:
  void chooseFolder_data();
  void chooseFolder();
  void seedCopiesOnlyWhatIsMissing();
  void holdsWorld();
};

void ProgramFolderTest::chooseFolder_data() {
  QTest::addColumn<bool>("writable");
  QTest::addColumn<bool>("installed");
  QTest::addColumn<QString>("data");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<bool>("seed");
  QTest::newRow("build folder") << true << false << ""
                                << "/exe" << false;
  QTest::newRow("read-only folder") << false << false << ""
                                    << "/user" << true;
  QTest::newRow("installed, even when writable") << true << true << ""
                                                 << "/user" << true;
  QTest::newRow("installed and read-only") << false << true << ""
                                           << "/user" << true;
  QTest::newRow("--data wins") << true << false << "/elsewhere"
                               << "/elsewhere" << true;
  QTest::newRow("--data when installed") << false << true << "/elsewhere"
                                         << "/elsewhere" << true;
}

void ProgramFolderTest::chooseFolder() {
  QFETCH(bool, writable);
  QFETCH(bool, installed);
  QFETCH(QString, data);
  QFETCH(QString, folder);
  QFETCH(bool, seed);
  ProgramFolderFacts facts;
  facts.ExeDir = "/exe";
  facts.ExeDirWritable = writable;
  facts.Installed = installed;
  facts.DataOption = data;
  facts.UserDataDir = "/user";
  const ProgramFolderChoice choice = ChooseProgramFolder(facts);
  QCOMPARE(choice.Folder, folder);
  QCOMPARE(choice.SeedWhenEmpty, seed);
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

REGISTER_TEST(ProgramFolderTest);
#include "ProgramFolderTest.moc"
