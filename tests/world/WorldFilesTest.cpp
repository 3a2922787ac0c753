#include <QRandomGenerator>
#include <QTest>

#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "TestSystem.h"
#include "world/FileNames.h"
#include "world/Records.h"
#include "world/World.h"

namespace {

const QByteArray kPlaces =
    "header\r\n"
    "!1,Old Mill,Town,12.3N 45.6E,3/14/2000,a,b,c,Mill notes\r\n"
    "!2,Gate,Portal,1N 1E,,a,b,c,To (2.0N, 2.0E)\r\n"
    "!3,Well,Other,3N 3E,,a,b,c,\r\n";

// A world whose file layer fails on request, to see what the callers make of it.
class FaultyWorld : public World {
 public:
  using World::World;
  QString FailRead;  // lower-case file name whose read fails
 protected:
  bool ReadFileBytes(const QString& path, QByteArray& bytes, QString& error) const override {
    if (QFileInfo(path).fileName().toLower() == FailRead) {
      error = "Input/output error";
      return false;
    }
    return World::ReadFileBytes(path, bytes, error);
  }
};

QStringList Names(const pList<Node>& list) {
  QStringList names;
  for (const Node* n : list) names << n->Name;
  return names;
}

}  // namespace

class WorldFilesTest : public QObject {
  Q_OBJECT
 private slots:
  void loadSequenceAndProgress() {
    Folder dir;
    dir.Write("Places.dat", kPlaces);
    dir.Write("Updates.dat", "!99,Fresh,Shop,5N,5E,0S,0E,\r\n");
    QByteArray user;
    for (int i = 0; i < 41; ++i)
      user += "!0,Own" + QByteArray::number(i) + ",Other,1S,1E,0S,0E,\r\n";
    dir.Write("User.dat", user);
    dir.Write("Markers.dat", "!3,Here,Marker,1S,1W,0S,0E,\r\n");
    dir.Write("b.map", "!7,Hall,Building,1N,2E,0S,0E,\r\n!7,Road,Road,3N,1W,0S,0E,pts\r\n");
    dir.Write("A.MAP", "!1,Tower,Tower,0S,0E,0S,0E,\r\n");
    World world(dir.Path());
    RecordingObserver seen;
    world.SetObserver(&seen);
    FileResult r = world.LoadAll(true);
    QVERIFY2(r.Ok, qPrintable(r.Error));
    QCOMPARE(seen.Steps, (QStringList{"Places.dat", "Updates.dat", "User.dat", "Markers.dat",
                                      "a.map", "b.map"}));
    QCOMPARE(seen.Finished, 1);
    // Places: 100 at the end; Updates: 100; User: 41 lines -> after lines 20 and 40, then 100;
    // Markers: 100; two detail files: 100 each.
    QCOMPARE(seen.Progress, (QList<int>{100, 100, PercentAfterLines(user, 20),
                                        PercentAfterLines(user, 40), 100, 100, 100, 100}));
    // Identifiers: Updates addition 5001, user additions 5002.., markers after them.
    QCOMPARE(world.Items.Count(), 3 + 1 + 41 + 1);
    QCOMPARE(world.Items.Get(3)->Id, 5001);
    QCOMPARE(world.Items.Get(3)->UserMade, uint8_t(0));
    QCOMPARE(world.Items.Get(4)->Id, 5002);
    QCOMPARE(world.Items.Get(4)->UserMade, uint8_t(1));
    QCOMPARE(world.Items.Get(45)->Name, QString("Here"));
    QCOMPARE(world.Items.Get(45)->Id, 5043);
    QCOMPARE(world.Changes.Count(), 41);
    QCOMPARE(world.LastId, 5043);
    // Detail files in name order, BaseIds 10000 and 20000, items numbered from BaseId + 1.
    QCOMPARE(world.DetailFiles.Count(), 2);
    DetailNode* a = world.DetailFiles.Get(0);
    DetailNode* b = world.DetailFiles.Get(1);
    QCOMPARE(a->FileName, QString("a.map"));
    QCOMPARE(b->BaseId, 20000);
    QCOMPARE(b->Items.Get(0)->Id, 20001);
    QCOMPARE(b->Items.Get(1)->Id, 20002);
    QCOMPARE(b->Items.Get(1)->UserMade, uint8_t(1));
    QCOMPARE(world.LastDetailId, 20002);
    QCOMPARE(world.NextDetailBase, 30000);
    QCOMPARE(b->MinX, -100);
    QCOMPARE(b->MaxX, 200);
    QCOMPARE(b->MinY, -300);
    QCOMPARE(b->MaxY, -100);
    QCOMPARE(world.ItemByRef(20001, true)->Name, QString("Road"));
    // Without detail files the loaded plans stay as they are.
    QVERIFY(world.LoadAll(false).Ok);
    QCOMPARE(world.DetailFiles.Count(), 2);
    QCOMPARE(world.Items.Count(), 46);
  }

  void mergeRules() {
    Folder dir;
    dir.Write("Places.dat", kPlaces);
    dir.Write("User.dat",
              "!1,Renamed,Shop,10N,10E,0S,0E,first notes\r\n"
              "!1,,Dungeon,20N,20E,0S,0E,\r\n"
              "!2,Gate,Portal,1N,1E,2N,2E,Delete\r\n"
              "!3,Well moved,Other,4N,4E,0S,0E,\r\n"
              "!3,Well,Other,3N,3E,0S,0E,delete\r\n"
              "!7777,New place,Town,1S,1E,0S,0E,mine");
    World world(dir.Path());
    QVERIFY(world.LoadAll(false).Ok);
    // Only the exact lower-case text "delete" deletes.
    QCOMPARE(Names(world.Items), (QStringList{"Renamed", "Gate", "New place"}));
    QCOMPARE(world.Items.Get(1)->Desc, QString("Delete"));
    // The item: the first record's name (the second has none), the second's location and kind,
    // and the second's empty notes.
    Node* mill = world.Items.Get(0);
    QCOMPARE(mill->Kind, uint8_t(KindDungeon));
    QCOMPARE(mill->SrcY, -2000);
    QCOMPARE(mill->Desc, QString(""));
    QCOMPARE(mill->UserMade, uint8_t(0));
    // One record for the mill, keeping the name and the notes that the second record lacks.
    // The delete record of the well comes in addition to its change record.
    QCOMPARE(world.Changes.Count(), 5);
    Node* change = world.Changes.Get(0);
    QCOMPARE(change->Name, QString("Renamed"));
    QCOMPARE(change->Desc, QString("first notes"));
    QCOMPARE(change->Kind, uint8_t(KindDungeon));
    QCOMPARE(change->SrcY, -2000);
    QCOMPARE(world.Changes.Get(2)->Name, QString("Well moved"));
    QCOMPARE(world.Changes.Get(3)->Desc, QString("delete"));
    QCOMPARE(world.Changes.Get(3)->Id, 3);
    Node* mine = world.Items.Get(2);
    QCOMPARE(mine->Id, 5001);
    QCOMPARE(mine->UserMade, uint8_t(1));
    QCOMPARE(world.Changes.Get(4)->Id, 5001);
    // Both records of the well are written again; the delete record removes it at the next load.
    QVERIFY(world.SaveUser().Ok);
    World again(dir.Path());
    QVERIFY(again.LoadAll(false).Ok);
    QCOMPARE(Names(again.Items), (QStringList{"Renamed", "Gate", "New place"}));
    QCOMPARE(again.Items.Get(0)->Desc, QString("first notes"));
    QCOMPARE(again.Changes.Count(), 5);
  }

  // A database that lacks places the user changed or deleted (a download cut short, a place
  // dropped for a while): their records stay in User.dat with their Ids, "delete" included,
  // and apply again once the places are back. Made the user's own items instead, they came
  // back as duplicates and the deleted place came back at all.
  void changesOfMissingPlacesAreKept() {
    Folder dir;
    dir.Write("Places.dat", "header\r\n!3687,Mill,Town,1N 1E\r\n");
    const QByteArray user =
        "!3688,Shrine,Other,2N,2E,0S,0E,My own note\r\n"
        "!3690,Old shrine,Other,3N,3E,0S,0E,delete\r\n"
        "!9000,Far away,Other,4N,4E,0S,0E,delete\r\n"  // a delete record never makes an item
        "!+5001,Mine,Shop,1S,1E,0S,0E,\r\n";
    dir.Write("User.dat", user);
    {
      World world(dir.Path());
      QVERIFY(world.LoadAll(false).Ok);
      QCOMPARE(Names(world.Items), (QStringList{"Mill", "Mine"}));
      QCOMPARE(world.Items.Get(1)->Id, 5001);
      QVERIFY(world.SaveUser().Ok);
      QCOMPARE(dir.Read("User.dat"), user);
    }
    dir.Write("Places.dat",
              "header\r\n!3687,Mill,Town,1N 1E\r\n!3688,Shrine,Town,2N 2E,,a,b,c,Database "
              "note\r\n!3690,Old shrine,Town,3N 3E\r\n");
    World world(dir.Path());
    QVERIFY(world.LoadAll(false).Ok);
    QCOMPARE(Names(world.Items), (QStringList{"Mill", "Shrine", "Mine"}));
    const Node* shrine = world.Items.Get(1);
    QCOMPARE(shrine->Id, 3688);
    QCOMPARE(shrine->Desc, QString("My own note"));
    QCOMPARE(int(shrine->Kind), int(KindOther));
    QCOMPARE(shrine->UserMade, uint8_t(0));
    QVERIFY(world.SaveUser().Ok);
    QCOMPARE(dir.Read("User.dat"), user);
  }

  void kindChangedTwice() {
    Folder dir;
    dir.Write("Places.dat", kPlaces);
    World world(dir.Path());
    world.LoadAll(false);
    for (int kind : {KindShop, KindDungeon}) {
      auto rec = std::make_unique<Node>();
      rec->Assign(*world.Items.Get(2));
      rec->Kind = static_cast<uint8_t>(kind);
      world.MergeRecord(world.Items.Get(2), std::move(rec));
      QVERIFY(world.SaveUser().Ok);
    }
    World again(dir.Path());
    again.LoadAll(false);
    QCOMPARE(again.Items.Get(2)->Kind, uint8_t(KindDungeon));
    QCOMPARE(again.Changes.Count(), 1);
  }

  void updatesCountAsDatabase() {
    Folder dir;
    dir.Write("Places.dat", kPlaces);
    dir.Write("Updates.dat", "!2,Gate moved,Portal,9N,9E,0S,0E,\r\n!500,Fresh,Shop,5N,5E,0S,0E,");
    World world(dir.Path());
    world.LoadAll(false);
    QCOMPARE(world.Items.Get(1)->Name, QString("Gate moved"));
    QCOMPARE(world.Items.Get(3)->Name, QString("Fresh"));
    QCOMPARE(world.Items.Get(3)->UserMade, uint8_t(0));
    QCOMPARE(world.Changes.Count(), 0);
  }

  void markersNeverMergeNorReachUser() {
    Folder dir;
    dir.Write("Places.dat", kPlaces);
    dir.Write("User.dat", "!0,Mine,Shop,1S,1E,0S,0E,\r\n");
    dir.Write("Markers.dat",
              "!1,Mark A,Marker,1S,1W,0S,0E,\r\n!5001,Mark B,Marker,2S,2W,0S,0E,\r\n");
    World world(dir.Path());
    world.LoadAll(false);
    QCOMPARE(Names(world.Items),
             (QStringList{"Old Mill", "Gate", "Well", "Mine", "Mark A", "Mark B"}));
    QCOMPARE(world.Items.Get(4)->Id, 5002);
    QCOMPARE(world.Items.Get(5)->Id, 5003);
    QCOMPARE(world.Items.Get(5)->UserMade, uint8_t(0));
    QCOMPARE(world.Changes.Count(), 1);
    QVERIFY(world.SaveUser().Ok);
    QVERIFY(!dir.Read("User.dat").contains("Mark"));
    // Only markers go to Markers.dat; with none the file is empty.
    QVERIFY(world.SaveMarkers().Ok);
    QCOMPARE(
        dir.Read("Markers.dat"),
        QByteArray("!5002,Mark A,Marker,1S,1W,0S,0E,\r\n!5003,Mark B,Marker,2S,2W,0S,0E,\r\n"));
    world.Items.Delete(5);
    world.Items.Delete(4);
    QVERIFY(world.SaveMarkers().Ok);
    QVERIFY(QFile::exists(dir.File("Markers.dat")));
    QCOMPARE(dir.Read("Markers.dat"), QByteArray());
  }

  // An item that another file gives the kind Marker belongs to that file: Markers.dat must not
  // carry it too, or it comes back once more at every start.
  void markersOfOtherFilesStayOutOfMarkersDat() {
    Folder dir;
    dir.Write("Places.dat", kPlaces);
    dir.Write("Updates.dat", "!900,Beacon,Marker,5N,5E,0S,0E,\r\n");
    dir.Write("User.dat",
              "!+0,Camp,Marker,1S,1E,0S,0E,\r\n"   // the user's own item, kind Marker
              "!3,Well,Marker,3N,3E,0S,0E,\r\n");  // a database item changed to Marker
    dir.Write("Markers.dat", "!1,Pin,Marker,2S,2W,0S,0E,\r\n");
    auto markerNames = [](const World& w) {
      QStringList names;
      for (const Node* n : w.Items)
        if (n->Kind == KindMarker) names << n->Name;
      return names;
    };
    {
      World world(dir.Path());
      world.LoadAll(false);
      QCOMPARE(markerNames(world), (QStringList{"Well", "Beacon", "Camp", "Pin"}));
      auto added = std::make_unique<Node>();  // a marker added during the run
      added->Id = ++world.LastId;
      added->Name = QStringLiteral("Fresh");
      added->Kind = KindMarker;
      world.Items.Add(std::move(added));
      QVERIFY(world.SaveMarkers().Ok);
      QCOMPARE(dir.Read("Markers.dat"), QByteArray("!5003,Pin,Marker,2S,2W,0S,0E,\r\n"
                                                   "!5004,Fresh,Marker,0S,0E,0S,0E,\r\n"));
    }
    // Every later start finds each item once, however often the files are saved again.
    for (int start = 2; start <= 3; ++start) {
      World world(dir.Path());
      world.LoadAll(false);
      QCOMPARE(markerNames(world), (QStringList{"Well", "Beacon", "Camp", "Pin", "Fresh"}));
      QVERIFY(world.SaveMarkers().Ok);
      QVERIFY(world.SaveUser().Ok);
    }
  }

  // Items of kind Marker that the database or User.dat hold stay where they are: written to
  // Markers.dat as well, each load made new markers of them and each save doubled them.
  void markersAreSavedOnce() {
    Folder dir;
    dir.Write("Places.dat", "header\r\n!1,Cairn,Marker,1N 1E\r\n");
    dir.Write("Updates.dat", "!900,Flag,Marker,2N,2E,0S,0E,\r\n");
    dir.Write("User.dat", "!0,Pin,Marker,3N,3E,0S,0E,\r\n");
    dir.Write("Markers.dat", "!1,Here,Marker,4N,4E,0S,0E,\r\n");
    for (int round = 0; round < 3; ++round) {
      World world(dir.Path());
      QVERIFY(world.LoadAll(false).Ok);
      QCOMPARE(Names(world.Items), (QStringList{"Cairn", "Flag", "Pin", "Here"}));
      QVERIFY(world.SaveMarkers().Ok);
      QVERIFY(world.SaveUser().Ok);
      QCOMPARE(dir.Read("Markers.dat"), QByteArray("!5003,Here,Marker,4N,4E,0S,0E,\r\n"));
    }
  }

  // The user's own item keeps being the user's own when the database grows new items that
  // take its old number.
  void ownItemSurvivesRenumbering() {
    Folder dir;
    dir.Write("Places.dat", kPlaces);
    dir.Write("Updates.dat", "!900,Fresh A,Shop,5N,5E,0S,0E,\r\n");
    dir.Write("User.dat", "!0,Mine,Shop,1S,1E,0S,0E,my notes\r\n");
    {
      World world(dir.Path());
      world.LoadAll(false);
      QCOMPARE(world.Items.Get(4)->Id, 5002);
      QVERIFY(world.SaveUser().Ok);
      QVERIFY(dir.Read("User.dat").startsWith("!+5002,Mine,"));
    }
    dir.Write("Updates.dat",
              "!900,Fresh A,Shop,5N,5E,0S,0E,\r\n!901,Fresh B,Shop,6N,6E,0S,0E,\r\n");
    World world(dir.Path());
    world.LoadAll(false);
    QCOMPARE(Names(world.Items),
             (QStringList{"Old Mill", "Gate", "Well", "Fresh A", "Fresh B", "Mine"}));
    QCOMPARE(world.Items.Get(4)->Id, 5002);
    QCOMPARE(world.Items.Get(4)->Desc, QString(""));
    QCOMPARE(world.Items.Get(5)->UserMade, uint8_t(1));
    QCOMPARE(world.Items.Get(5)->Desc, QString("my notes"));
  }

  void roundTripKeepsEveryByte() {
    Folder dir;
    QByteArray name;
    for (int c = 0x20; c <= 0xFF; ++c)
      if (c != ',') name += char(c);
    const QByteArray record =
        "!5001," + name + ",Shop,12.3N,45.6E,0S,0E,l1\r\nl2\r\n\r\nl4 \xe9\xff\r\n";
    dir.Write("User.dat", record);
    World world(dir.Path());
    world.LoadAll(false);
    QCOMPARE(world.Items.Get(0)->Name, QString::fromLatin1(name));
    QCOMPARE(world.Items.Get(0)->Desc, QString::fromLatin1("l1\r\nl2\r\n\r\nl4 \xe9\xff"));
    QVERIFY(world.SaveUser().Ok);
    QByteArray expected = record;
    expected.replace("!5001", "!+5001");
    QCOMPARE(dir.Read("User.dat"), expected);
  }

  void lfOnlyAndNoFinalBreak() {
    Folder dir;
    dir.Write("Markers.dat", "!1,A,Marker,1S,1E,0S,0E,x\ny\n!2,B,Marker,2S,2E,0S,0E,z");
    World world(dir.Path());
    world.LoadAll(false);
    QCOMPARE(Names(world.Items), (QStringList{"A", "B"}));
    QCOMPARE(world.Items.Get(0)->Desc, QString("x\r\ny"));
    QCOMPARE(world.Items.Get(1)->Desc, QString("z"));
  }

  // places.dat, USER.DAT and Town.MAP are found; saves keep their spelling.
  void namesWithoutRegardToCase() {
    Folder dir;
    dir.Write("places.dat", kPlaces);
    dir.Write("USER.DAT", "!0,Mine,Shop,1S,1E,0S,0E,\r\n");
    dir.Write("Town.MAP", "!1,Hall,Building,1N,1E,0S,0E,\r\n");
    World world(dir.Path());
    QVERIFY(world.LoadAll(true).Ok);
    QCOMPARE(world.Items.Count(), 4);
    QCOMPARE(world.DetailFiles.Get(0)->FileName, QString("town.map"));
    QCOMPARE(world.DetailFiles.Get(0)->Items.Count(), 1);
    QVERIFY(world.SaveUser().Ok);
    QVERIFY(world.SaveDetail(world.DetailFiles.Get(0)).Ok);
    QCOMPARE(dir.Entries(), (QStringList{"Town.MAP", "USER.DAT", "places.dat"}));
    QVERIFY(dir.Read("USER.DAT").startsWith("!+5001,Mine"));
  }

  // Only regular files are data files: opening a FIFO that bears such a name would block.
  void specialFilesAreNoDataFiles() {
    Folder dir;
    QVERIFY(testsystem::MakeFifo(dir.File("PLACES.DAT")));
    QVERIFY(testsystem::MakeFifo(dir.File("pipe.map")));
    QVERIFY(QDir(dir.Path()).mkdir("dir.map"));
    dir.Write("plan.MAP", "");
    QVERIFY(FindFile(dir.Path(), "Places.dat").isEmpty());
    QVERIFY(FindFile(dir.Path(), "PLACES.DAT").isEmpty());
    QCOMPARE(ListFiles(dir.Path(), ".map"), QStringList{"plan.map"});
  }

  void saveDetailNames_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("ok");
    QTest::newRow("plain") << "Town1"
                           << "Town1.map" << true;
    QTest::newRow("own suffix") << "town2.MAP"
                                << "town2.MAP" << true;
    QTest::newRow("folder dropped") << "../../etc/evil"
                                    << "evil.map" << true;
    QTest::newRow("cancel") << ""
                            << "" << true;
    QTest::newRow("taken") << "OLD"
                           << "" << false;
    // Only a name that ends in ".map" is loaded again as a plan.
    QTest::newRow(".map inside") << "b.maps"
                                 << "b.maps.map" << true;
    QTest::newRow(".map before another ending") << "x.map.txt"
                                                << "x.map.txt.map" << true;
    QTest::newRow("blank after .map") << "trail.map "
                                      << "trail.map" << true;
    QTest::newRow("blanks around") << "  camp  "
                                   << "camp.map" << true;
    QTest::newRow("blanks only") << "   "
                                 << "" << true;
  }
  void saveDetailNames() {
    QFETCH(QString, answer);
    QFETCH(QString, file);
    QFETCH(bool, ok);
    Folder dir;
    dir.Write("old.map", "!1,Keep me,Building,1N,1E,0S,0E,\r\n");
    World world(dir.Path());
    QStringList asked;
    world.SetPrompt([&](const QString& caption, const QString& label, const QString& text) {
      asked << caption << label << text;
      return answer;
    });
    DetailNode* d = world.AddDetailFile(QString());
    d->Items.Add(new Node);
    FileResult r = world.SaveDetail(d);
    QCOMPARE(r.Ok, ok);
    QCOMPARE(asked, (QStringList{"Save Details", "Name of detail file:", ""}));
    QCOMPARE(d->FileName, file);
    QStringList expected = {"old.map"};
    if (!file.isEmpty()) expected << file;
    expected.sort();
    QStringList entries = dir.Entries();
    entries.sort();
    QCOMPARE(entries, expected);
    QVERIFY(dir.Read("old.map").contains("Keep me"));
    World again(dir.Path());
    QVERIFY(again.LoadAll(true).Ok);
    QStringList plans;
    for (const DetailNode* plan : again.DetailFiles) plans << plan->FileName;
    QStringList loaded = {"old.map"};
    if (!file.isEmpty()) loaded << file.toLower();
    loaded.sort();
    QCOMPARE(plans, loaded);
  }

  // A write that fails leaves the previous file as it was and says so. Root ignores file
  // permissions, so the failure is a real one: the file size limit of the process.
  void failedSaveKeepsOldFile() {
    Folder dir;
    const QByteArray old = "!1,Old Mill,Town,12.3N,45.6E,0S,0E,precious\r\n";
    dir.Write("User.dat", old);
    World world(dir.Path());
    world.LoadAll(false);
    for (int i = 0; i < 2000; ++i) {
      auto n = std::make_unique<Node>();
      n->Name = "filler filler filler";
      world.Changes.Add(std::move(n));
    }
    FileResult r;
    {
      FileSizeLimit limit(4096);
      QVERIFY(limit.Set());
      r = world.SaveUser();
    }
    QVERIFY(!r.Ok);
    QVERIFY(r.Error.contains("User.dat"));
    QCOMPARE(dir.Read("User.dat"), old);
    QCOMPARE(dir.Entries(), QStringList{"User.dat"});

    World nowhere(dir.File("no such folder"));
    FileResult r2 = nowhere.SaveMarkers();
    QVERIFY(!r2.Ok);
    QVERIFY(!r2.Error.isEmpty());
  }

  // A change that names the files it writes cannot write another: the save is refused, the
  // file stays as it was, and saves of the files named go through.
  void savesOutsideTheNamedFilesAreRefused() {
    Folder dir;
    const QByteArray old = "!+0,Camp,Other,1S,1E,0S,0E,\r\n";
    dir.Write("User.dat", old);
    World world(dir.Path());
    world.LoadAll(false);
    world.Items.Get(0)->Name = "Tent";
    const QStringList named{"markers.DAT"};
    world.LimitSavesTo(&named);
    const FileResult user = world.SaveUser();
    QVERIFY(!user.Ok);
    QVERIFY(user.Error.contains("User.dat"));
    QCOMPARE(dir.Read("User.dat"), old);
    QVERIFY(world.SaveMarkers().Ok);
    world.LimitSavesTo(nullptr);
    QVERIFY(world.SaveUser().Ok);
  }

  void readErrorProtectsFiles_data() {
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<bool>("userSaves");
    QTest::newRow("Places.dat") << "places.dat" << QStringList{} << false;
    QTest::newRow("User.dat") << "user.dat" << QStringList{"Old Mill", "Gate", "Well"} << false;
    QTest::newRow("Markers.dat") << "markers.dat" << QStringList{"Old Mill", "Gate", "Well", "Mine"}
                                 << true;
  }
  void readErrorProtectsFiles() {
    QFETCH(QString, failing);
    QFETCH(QStringList, loaded);
    QFETCH(bool, userSaves);
    Folder dir;
    dir.Write("Places.dat", kPlaces);
    const QByteArray user = "!1,Changed mill,Shop,1N,1E,0S,0E,\r\n!0,Mine,Shop,1S,1E,0S,0E,\r\n";
    const QByteArray markers = "!1,Mark,Marker,1S,1W,0S,0E,\r\n";
    dir.Write("User.dat", user);
    dir.Write("Markers.dat", markers);
    dir.Write("plan.map", "!1,Hall,Building,1N,1E,0S,0E,\r\n");
    FaultyWorld world(dir.Path());
    world.FailRead = failing;
    FileResult r = world.LoadAll(true);
    QVERIFY(!r.Ok);
    QVERIFY(r.Error.contains(failing, Qt::CaseInsensitive));
    if (failing != "places.dat") loaded[0] = failing == "user.dat" ? "Old Mill" : "Changed mill";
    QCOMPARE(Names(world.Items), loaded);
    QCOMPARE(world.DetailFiles.Get(0)->Items.Count(), 1);  // plans load all the same
    QCOMPARE(world.SaveUser().Ok, userSaves);
    QVERIFY(!world.SaveMarkers().Ok);
    QVERIFY(world.IsProtected("MARKERS.DAT"));
    if (!userSaves) QCOMPARE(dir.Read("User.dat"), user);
    QCOMPARE(dir.Read("Markers.dat"), markers);
    // Once the files read again, saving works again.
    world.FailRead.clear();
    QVERIFY(world.LoadAll(false).Ok);
    QVERIFY(world.SaveMarkers().Ok);
    QVERIFY(!world.IsProtected("Markers.dat"));
  }

  // A save stopped between writing its temporary file and renaming it leaves that file, named
  // as only the program names its files; the next load removes such files and nothing else.
  // The player's own copies beside the data files stay, whatever their names look like.
  void saveLeftoversRemoved() {
    Folder dir;
    dir.Write("Places.dat", kPlaces);
    dir.Write("User.dat", "!0,Mine,Shop,1S,1E,0S,0E,\r\n");
    dir.Write("markers.DAT", "");
    dir.Write("Town.MAP", "!1,Hall,Building,1N,1E,0S,0E,\r\n");
    const QStringList leftovers = {".User.dat.vorlith-save-KUBdS1", ".Town.MAP.vorlith-save-aaaaaa",
                                   ".gone.map.vorlith-save-Zz09Yy",
                                   ".vorlith.ini.vorlith-save-Q1w2E3"};
    const QStringList usersOwn = {"User.dat.Backup",
                                  "Markers.dat.OldOne",
                                  "touskerest.map.Before",
                                  "User.dat.KUBdSD",
                                  "User.dat.bak",
                                  "Town.MAP.XyZabc",
                                  "User.dat.vorlith-save-KUBdS1",        // not hidden
                                  ".User.dat.vorlith-save-KUBdS",        // five letters
                                  ".User.dat.vorlith-save-KUBdS1x",      // seven
                                  ".User.dat.vorlith-save-KUB-S1",       // not a letter
                                  ".User.dat.vorlith-save-KUBdS1.map"};  // a plan of the player's
    for (const QString& name : leftovers + usersOwn) dir.Write(name, "!1,copy,Town,1N,1E,0S,0E,");
    QVERIFY(QDir(dir.Path()).mkdir(".User.dat.vorlith-save-DiRect"));
    QVERIFY(QFile::link(dir.File("Town.MAP"), dir.File(".Town.MAP.vorlith-save-LinKed")));
    World world(dir.Path());
    QVERIFY(world.LoadAll(true).Ok);
    const QStringList entries =
        QDir(dir.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name :
         usersOwn + QStringList{".User.dat.vorlith-save-DiRect", ".Town.MAP.vorlith-save-LinKed"})
      QVERIFY2(entries.contains(name), qPrintable(name));
    for (const QString& name : leftovers) QVERIFY2(!entries.contains(name), qPrintable(name));
    QCOMPARE(world.Items.Count(), 4);        // the copies were never read as data
    QCOMPARE(world.DetailFiles.Count(), 2);  // Town.MAP and the player's ".User.dat....map"
    QCOMPARE(dir.Read("User.dat.Backup"), QByteArray("!1,copy,Town,1N,1E,0S,0E,"));
  }

  // A Places.dat that gives no places says so, once, and changes nothing: no error, no file
  // protected, the file left as it is.
  void placesWithoutPlacesGiveANotice_data() {
    QTest::addColumn<QByteArray>("places");
    QTest::addColumn<QString>("says");
    QTest::newRow("empty") << QByteArray() << "is empty";
    QTest::newRow("binary") << QByteArray("header\r\n!1,A,Town,1N 1E\r\n\0\x1f\x8b", 28)
                            << "NUL bytes";
    QTest::newRow("header only") << QByteArray("Id,Name,Kind\r\n") << "holds no places";
    QTest::newRow("a web page") << QByteArray(
                                       "<html>\r\n<head><title>Error</title></head>\r\n"
                                       "<body>Not found, sorry</body>\r\n</html>\r\n")
                                << "holds no places (none of its 4 lines";
  }
  void placesWithoutPlacesGiveANotice() {
    QFETCH(QByteArray, places);
    QFETCH(QString, says);
    Folder dir;
    dir.Write("Places.dat", places);
    dir.Write("User.dat", "!0,Mine,Shop,1S,1E,0S,0E,\r\n");
    World world(dir.Path());
    FileResult r = world.LoadAll(false);
    QVERIFY(r.Ok);
    QVERIFY(r.Error.isEmpty());
    QCOMPARE(r.Notices.size(), 1);
    QVERIFY2(r.Notices[0].startsWith("Places.dat "), qPrintable(r.Notices[0]));
    QVERIFY2(r.Notices[0].contains(says), qPrintable(r.Notices[0]));
    QVERIFY(r.Notices[0].contains("the map shows only your own items"));
    QCOMPARE(Names(world.Items), QStringList{"Mine"});
    QVERIFY(!world.IsProtected("Places.dat"));
    QVERIFY(world.SaveUser().Ok);
    QCOMPARE(dir.Read("Places.dat"), places);
  }

  // An entry that bears a data file's name but is no file is not read (a pipe would block the
  // load) and not written over by a save; the load says what it found.
  void entryThatIsNoFileIsToldAndKept_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");
    QTest::newRow("Places.dat a directory") << "Places.dat"
                                            << "dir"
                                            << "a directory";
    QTest::newRow("places.dat a pipe") << "places.dat"
                                       << "fifo"
                                       << "named pipe";
    QTest::newRow("Places.dat a dangling link") << "Places.dat"
                                                << "link"
                                                << "does not exist";
    QTest::newRow("User.dat a directory") << "User.dat"
                                          << "dir"
                                          << "a directory";
  }
  void entryThatIsNoFileIsToldAndKept() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, says);
    Folder dir;
    const QString path = dir.File(name);
    if (kind == "dir") QVERIFY(QDir().mkdir(path));
    if (kind == "fifo") QVERIFY(testsystem::MakeFifo(path));
    if (kind == "link") QVERIFY(QFile::link(dir.File("gone"), path));
    World world(dir.Path());
    const FileResult r = world.LoadAll(false);
    QVERIFY(r.Ok);
    QCOMPARE(r.Notices.size(), 1);
    QVERIFY2(r.Notices[0].startsWith(name + " is ") && r.Notices[0].contains(says),
             qPrintable(r.Notices[0]));
    QVERIFY(world.IsProtected(name));
    if (name == "User.dat") {
      QVERIFY(!world.SaveUser().Ok);
      QVERIFY(QFileInfo(path).isDir());
    }
  }

  void placesWithPlacesGiveNoNotice() {
    Folder dir;
    dir.Write("Places.dat", kPlaces);
    World world(dir.Path());
    QVERIFY(world.LoadAll(false).Notices.isEmpty());
    Folder none;  // a missing file is no failure either
    World empty(none.Path());
    QVERIFY(empty.LoadAll(false).Notices.isEmpty());
  }

  // A database Id of 2147483647 leaves no Id for new items: they are not made (they got
  // -2147483648 and were saved so), the load says which, and the files keep what they hold.
  void idsThatWouldOverflowAreRefused() {
    Folder dir;
    dir.Write("Places.dat", "header\r\n!2147483647,Top,Town,1N 1E\r\n!1,Low,Town,2N 2E\r\n");
    dir.Write("Updates.dat", "!1,Low moved,Town,3N,3E,0S,0E,\r\n!77,Fresh,Shop,1S,1E,0S,0E,\r\n");
    const QByteArray user = "!1,Low renamed,Town,3N,3E,0S,0E,\r\n!0,Mine,Shop,1S,1E,0S,0E,\r\n";
    const QByteArray markers = "!1,Mark,Marker,1S,1W,0S,0E,\r\n";
    dir.Write("User.dat", user);
    dir.Write("Markers.dat", markers);
    World world(dir.Path());
    FileResult r = world.LoadAll(false);
    QVERIFY(!r.Ok);
    for (const char* file : {"Updates.dat", "User.dat", "Markers.dat"})
      QVERIFY2(r.Error.contains(QStringLiteral("%1: 1 record(s) were not loaded").arg(file)),
               qPrintable(r.Error));
    QCOMPARE(Names(world.Items), (QStringList{"Top", "Low renamed"}));  // merges still apply
    for (const Node* n : world.Items) QVERIFY(n->Id > 0);
    QCOMPARE(world.LastId, 2147483647);
    QVERIFY(!world.NextId(IdCounter::World));
    QCOMPARE(world.LastId, 2147483647);
    // Saving would lose the records that could not be loaded.
    QVERIFY(!world.SaveUser().Ok);
    QVERIFY(!world.SaveMarkers().Ok);
    QCOMPARE(dir.Read("User.dat"), user);
    QCOMPARE(dir.Read("Markers.dat"), markers);
  }

  void detailIdsThatWouldOverflowAreRefused() {
    World world(QDir::tempPath());
    DetailNode* plan = world.AddDetailFile("edge.map");
    world.LastDetailId = 2147483646;
    FileResult r = world.ReadRecords(
        "!1,A,Building,1N,1E,0S,0E,\r\n!2,B,Building,1N,1E,0S,0E,\r\n"
        "!3,C,Building,1N,1E,0S,0E,\r\n",
        "edge.map", &plan->Items, plan);
    QVERIFY(!r.Ok);
    QVERIFY(r.Error.contains("edge.map: 2 record(s)"));
    QCOMPARE(plan->Items.Count(), 1);
    QCOMPARE(plan->Items.Get(0)->Id, 2147483647);
    QVERIFY(world.IsProtected("EDGE.MAP"));
    QVERIFY(!world.NextId(IdCounter::Detail));
    world.LastDetailId = 5;
    QCOMPARE(world.NextId(IdCounter::Detail), std::optional<int>(6));
    // No room for the 10000 Ids of another plan: refused, nothing added.
    world.NextDetailBase = 2147483647 - 9999;
    QVERIFY(world.AddDetailFile("more.map") == nullptr);
    QCOMPARE(world.DetailFiles.Count(), 1);
    QCOMPARE(world.NextDetailBase, 2147483647 - 9999);
  }

  // The merge by Id keeps its rules with the index: the first item with an Id takes the
  // record, a deleted item gives way to the next one with that Id, own items never merge.
  void mergeFindsTheFirstItemWithTheId() {
    Folder dir;
    dir.Write("Places.dat",
              "header\r\n!7,First,Town,1N 1E\r\n!8,Other,Town,1N 1E\r\n"
              "!7,Second,Town,2N 2E\r\n");
    dir.Write("User.dat",
              "!7,First renamed,Town,1N,1E,0S,0E,\r\n"
              "!7,First,Town,1N,1E,0S,0E,delete\r\n"
              "!7,Second renamed,Town,2N,2E,0S,0E,\r\n"
              "!+8,Own eight,Shop,1S,1E,0S,0E,\r\n"
              "!5003,Own copy,Shop,1S,1E,0S,0E,\r\n"
              "!7,Second again,Town,2N,2E,0S,0E,notes\r\n");
    World world(dir.Path());
    QVERIFY(world.LoadAll(false).Ok);
    QCOMPARE(Names(world.Items), (QStringList{"Other", "Second again", "Own eight", "Own copy"}));
    // Changes: one record for Id 7 (the first), the delete record, the two own items.
    QCOMPARE(world.Changes.Count(), 4);
    QCOMPARE(world.Changes.Get(0)->Name, QString("Second again"));
    QCOMPARE(world.Changes.Get(1)->Desc, QString("delete"));
    QCOMPARE(world.Items.Get(2)->Id, 5001);
    QCOMPARE(world.Items.Get(3)->Id, 5002);  // 5003 names no item yet: an addition
  }

  // LoadAll files the records of Updates.dat and User.dat through one Id index for the whole
  // load; ParseRecord outside a load files each one by walking the lists, and a record file read
  // on its own makes an index for itself. They must come to the same lists, whatever the order
  // and the repeats of the Ids, with changes, deletions and additions in both files, and
  // User.dat records naming the updates' additions and items the load lacks.
  void indexedLoadFilesAsRecordByRecord_data() {
    QTest::addColumn<int>("seed");
    QTest::addColumn<bool>("sorted");  // the places file in the order of its Ids
    QTest::newRow("sorted places") << 1 << true;
    QTest::newRow("sorted places, other records") << 2 << true;
    QTest::newRow("shuffled places") << 3 << false;
    QTest::newRow("shuffled places, other records") << 4 << false;
  }
  void indexedLoadFilesAsRecordByRecord() {
    QFETCH(int, seed);
    QFETCH(bool, sorted);
    QRandomGenerator rng(static_cast<quint32>(seed));
    std::vector<int> ids;
    for (int i = 0; i < 300; ++i) ids.push_back(1 + static_cast<int>(rng.bounded(200)));
    if (sorted) std::sort(ids.begin(), ids.end());
    QByteArray places = "header\r\n";
    for (size_t i = 0; i < ids.size(); ++i)
      places += "!" + QByteArray::number(ids[i]) + ",Place " + QByteArray::number(qsizetype(i)) +
                ",Town,1N 1E,,a,b,c,notes\r\n";
    auto records = [&](int count, int addedFrom) {
      QByteArray text;
      for (int i = 0; i < count; ++i) {
        const int what = static_cast<int>(rng.bounded(6));
        // A place's Id (now and then one no place has), an Id the updates' additions took,
        // an Id nothing has, an own item.
        int id = 1 + static_cast<int>(rng.bounded(210));
        if (what == 3) id = addedFrom + static_cast<int>(rng.bounded(12));
        if (what == 4) id = 700 + static_cast<int>(rng.bounded(50));
        const QByteArray mark = what == 5 ? "+" : "";
        const QByteArray notes = rng.bounded(5) == 0 ? "delete" : rng.bounded(3) ? "n" : "";
        text += "!" + mark + QByteArray::number(id) + "," +
                (rng.bounded(4) ? "Rec " + QByteArray::number(i) : QByteArray()) + ",Shop," +
                QByteArray::number(rng.bounded(90)) + "N," + QByteArray::number(rng.bounded(90)) +
                "E,0S,0E," + notes + "\r\n";
      }
      return text;
    };
    const QByteArray updates = records(60, 5001);
    const QByteArray user = records(120, 5001);
    Folder dir;
    dir.Write("Places.dat", places);
    dir.Write("Updates.dat", updates);
    dir.Write("User.dat", user);
    World loaded(dir.Path());
    QVERIFY(loaded.LoadAll(false).Ok);

    // Updates.dat record by record, User.dat read on its own (its rules for the changes of
    // items the load lacks go with the file), each through an index of its own.
    World plain(dir.Path());
    QVERIFY(plain.LoadPlaces().Ok);
    for (const QByteArray& line : updates.split('\n'))
      if (!line.trimmed().isEmpty()) plain.ParseRecord(QString::fromLatin1(line.trimmed()));
    plain.ResetChanges();
    QVERIFY(plain.LoadRecordFile("User.dat").Ok);
    QCOMPARE(ItemFields(loaded.Items), ItemFields(plain.Items));
    QCOMPARE(ItemFields(loaded.Changes), ItemFields(plain.Changes));
    QCOMPARE(loaded.LastId, plain.LastId);
    // The records did reach the updates' additions, deleted and changed items.
    QVERIFY(loaded.LastId > 5001);
    QVERIFY(loaded.Items.Count() < static_cast<int>(ids.size()) + loaded.LastId - 5000);
  }

  // A data file larger than any the program can hold is a read error, not the end of the
  // program: read whole, it would exhaust the memory.
  void hugeFileIsAReadError() {
    Folder dir;
    dir.Write("Places.dat", kPlaces);
    const QByteArray user = "!1,Changed mill,Shop,1N,1E,0S,0E,\r\n";
    dir.Write("User.dat", user);
    QVERIFY(QFile::resize(dir.File("User.dat"), World::MaxDataFileBytes + 1));  // sparse
    World world(dir.Path());
    FileResult r = world.LoadAll(false);
    QVERIFY(!r.Ok);
    QVERIFY2(r.Error.contains("User.dat could not be read: it holds 1024 MB"), qPrintable(r.Error));
    QCOMPARE(Names(world.Items), (QStringList{"Old Mill", "Gate", "Well"}));
    QVERIFY(!world.SaveUser().Ok);
    QCOMPARE(QFileInfo(dir.File("User.dat")).size(), World::MaxDataFileBytes + 1);
  }

  void badInputNeverCrashes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("nul bytes") << QByteArray(4096, '\0');
    QTest::newRow("10 MB line") << QByteArray("!1,") + QByteArray(10 * 1024 * 1024, 'x');
    QTest::newRow("no commas") << QByteArray("!!!\r\n!\r\nplain\r\n!12\r\n,,,\r\n");
    QTest::newRow("utf-8") << QByteArray(
        "!1,\xd0\x94\xd0\xbe\xd0\xbc,Town,1N 1E,,a,b,c,\xe2\x82\xac");
    // Notes of a portal full of pairs and of compass letters: scanned in linear time.
    QTest::newRow("10 MB of pairs") << "!1,a,Portal,1N 1E,,a,b,c," +
                                           QByteArray(" 1N, 1E").repeated(700000) + " 1N" +
                                           QByteArray("1N").repeated(2000000);
    QTest::newRow("tags") << QByteArray("!1,a,Portal,1N 1E,,a,b,c,<<<<br>>>&gt;&gt;< (1N, 1E)");
  }
  void badInputNeverCrashes() {
    QFETCH(QByteArray, bytes);
    Folder dir;
    dir.Write("Places.dat", "header\r\n" + bytes);  // its first line is never read
    for (const char* name : {"Updates.dat", "User.dat", "Markers.dat", "x.map"})
      dir.Write(name, bytes);
    World world(dir.Path());
    FileResult r = world.LoadAll(true);
    QVERIFY(r.Ok);
    QVERIFY(world.SaveUser().Ok);
    QVERIFY(world.SaveMarkers().Ok);
    QVERIFY(world.SaveDetail(world.DetailFiles.Get(0)).Ok);
  }
};

REGISTER_TEST(WorldFilesTest);
#include "WorldFilesTest.moc"
