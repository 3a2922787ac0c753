// The world document's load on a worker thread against its load on the calling thread: the
// same items, plans, counters, protections and messages; every item numbered once; an index
// that answers as the one built in place, and keeps in step with changes made afterwards; the
// progress heard on the calling thread, in order, while that thread goes on serving events.
#include <QDir>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <array>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <thread>

#include "TestSupport.h"
#include "world/OffThread.h"
#include "world/WorldDocument.h"

namespace {

// A world of every kind of file: places (with portals and dates), updates, the user's changes
// and additions, markers and two plans with shapes; enough lines for the readers to report
// their progress many times.
void WriteWorld(const Folder& dir, quint32 seed) {
  QRandomGenerator rng(seed);
  auto coord = [&rng](char pos, char neg) {
    const int v = static_cast<int>(rng.bounded(-9000, 9000));
    return QByteArray::number(std::abs(v) / 100.0, 'f', 1) + (v < 0 ? neg : pos);
  };
  QByteArray places = "header\r\n";
  for (int i = 1; i <= 900; ++i) {
    const bool portal = i % 7 == 0;
    places += "!" + QByteArray::number(i) + ",Place " + QByteArray::number(i) + "," +
              (portal  ? "Portal"
               : i % 3 ? "Town"
                       : "Dungeon") +
              "," + coord('N', 'S') + " " + coord('E', 'W') + ",3/14/2000,a,b,c," +
              (portal ? "To (" + coord('N', 'S') + ", " + coord('E', 'W') + ")" : "notes") + "\r\n";
  }
  dir.Write("Places.dat", places);
  dir.Write("Updates.dat", "!901,Fresh,Shop,5N,5E,0S,0E,\r\n!3,Moved,Town,1N,1E,0S,0E,\r\n");
  QByteArray user = "!2,Renamed,Shop,10N,10E,0S,0E,mine\r\n!5,Place 5,Town,1N,1E,0S,0E,delete\r\n";
  for (int i = 0; i < 60; ++i)
    user += "!0,Own " + QByteArray::number(i) + ",Other," + coord('S', 'N') + "," +
            coord('E', 'W') + ",0S,0E,\r\n";
  dir.Write("User.dat", user);
  dir.Write("Markers.dat", "!3,Here,Marker,1S,1W,0S,0E,\r\n!4,There,Marker,2S,2W,0S,0E,\r\n");
  dir.Write("b.map",
            "!7,Hall,Building,1N,2E,0S,0E,=1N,2E 1.5N,2E 1.5N,2.5E\r\n!7,Road,Road,3N,1W,0S,0E,"
            "=3N,1W 3N,2W 4N,2W\r\n");
  dir.Write("A.MAP", "!1,Tower,Tower,0S,0E,0S,0E,\r\n!2,Wall,Lines,0S,0E,1S,1E,=0S,0E 1S,1E\r\n");
}

QStringList Plans(const World& w) {
  QStringList plans;
  for (const DetailNode* d : w.DetailFiles)
    plans << QStringLiteral("%1 %2 %3..%4 %5..%6 | %7")
                 .arg(d->FileName)
                 .arg(d->BaseId)
                 .arg(d->MinX)
                 .arg(d->MaxX)
                 .arg(d->MinY)
                 .arg(d->MaxY)
                 .arg(ItemFields(d->Items).join(u';'));
  return plans;
}

// The lists of the world that the index holds: the items', then each plan's.
std::vector<const pList<Node>*> IndexedLists(const World& w) {
  std::vector<const pList<Node>*> lists{&w.Items};
  for (const DetailNode* d : w.DetailFiles) lists.push_back(&d->Items);
  return lists;
}

// What the index gives for box on list, Find failing as -1.
std::vector<int> Found(const SpatialIndex& index, const pList<Node>& list, const WorldRect& box,
                       SpatialIndex::Reach reach) {
  std::vector<int> positions;
  if (!index.Find(list, box, reach, positions)) return {-1};
  return positions;
}

// The positions of list's items located in box, by a walk over every item.
std::vector<int> Walked(const pList<Node>& list, const WorldRect& box) {
  std::vector<int> positions;
  for (int i = 0; i < list.Count(); ++i)
    if (box.Contains(list.Get(i)->SrcX, list.Get(i)->SrcY)) positions.push_back(i);
  return positions;
}

// Boxes over the world: small and large, here and there, one around everything.
std::vector<WorldRect> Boxes() {
  QRandomGenerator rng(7);
  std::vector<WorldRect> boxes{WorldRect{-1000000, 1000000, -1000000, 1000000}};
  for (int k = 0; k < 40; ++k) {
    const int x = static_cast<int>(rng.bounded(-9500, 9500));
    const int y = static_cast<int>(rng.bounded(-9500, 9500));
    const int span = std::array{50, 400, 3000, 9000}[k % 4];
    boxes.push_back(WorldRect{x - span, x + span, y - span, y + span});
  }
  return boxes;
}

// Checks that doc's index answers on every list and box as reference's does and as the walk
// over the items does.
void CompareIndexes(const WorldDocument& doc, const WorldDocument& reference) {
  const auto lists = IndexedLists(doc.Data());
  const auto theirs = IndexedLists(reference.Data());
  QCOMPARE(lists.size(), theirs.size());
  for (size_t k = 0; k < lists.size(); ++k) {
    QCOMPARE(doc.Index().PathCount(*lists[k]), reference.Index().PathCount(*theirs[k]));
    for (const WorldRect& box : Boxes()) {
      for (const auto reach :
           {SpatialIndex::Reach::Located, SpatialIndex::Reach::Drawn, SpatialIndex::Reach::Picked})
        QCOMPARE(Found(doc.Index(), *lists[k], box, reach),
                 Found(reference.Index(), *theirs[k], box, reach));
      QCOMPARE(Found(doc.Index(), *lists[k], box, SpatialIndex::Reach::Located),
               Walked(*lists[k], box));
    }
  }
  for (const WorldRect& box : Boxes()) {
    std::vector<int> mine;
    std::vector<int> want;
    QVERIFY(doc.Index().FindPortalLines(doc->Items, box, mine));
    QVERIFY(reference.Index().FindPortalLines(reference->Items, box, want));
    QCOMPARE(mine, want);
  }
}

// Every item of the index's lists has a number of its own, by which the document finds it,
// and the ref the world reads it by.
void CheckNumbers(const WorldDocument& doc) {
  std::set<ItemId> seen;
  for (const pList<Node>* list : IndexedLists(doc.Data()))
    for (const Node* n : *list) {
      QVERIFY(n->Uid() != 0);
      QVERIFY2(seen.insert(n->Uid()).second, qPrintable(n->Name));
      QCOMPARE(doc.ItemOf(n->Uid()), n);
      const ItemRef ref = doc.RefOf(n->Uid());
      QCOMPARE(doc->ItemByRef(ref, true), n);
      QCOMPARE(doc.IdOf(ref), n->Uid());
    }
}

// Records the reports in one log, on which thread each came, and what the document held when
// the load was said to have ended.
class ThreadNotingObserver : public RecordingObserver {
 public:
  const WorldDocument* Doc = nullptr;
  QStringList Log;         // "Places.dat", "50%", ... in the order heard
  bool OffThread = false;  // a report came on another thread than the test's
  int ItemsAtFinish = -1;
  void ShowProgress(int percent) override {
    Note();
    Log << QString::number(percent) + '%';
    RecordingObserver::ShowProgress(percent);
  }
  void ShowLoadStep(const QString& text) override {
    Note();
    Log << text;
    RecordingObserver::ShowLoadStep(text);
  }
  void FinishLoad() override {
    Note();
    ItemsAtFinish = Doc ? Doc->Data().Items.Count() : -1;
    RecordingObserver::FinishLoad();
  }

 private:
  void Note() { OffThread = OffThread || QThread::currentThread() != qApp->thread(); }
};

// The log without a report that repeats the one before it.
QStringList WithoutRepeats(const QStringList& log) {
  QStringList out;
  for (const QString& v : log)
    if (out.isEmpty() || out.back() != v) out << v;
  return out;
}

}  // namespace

class WorldLoadTest : public QObject {
  Q_OBJECT
 private slots:
  void sameWorldAsLoadInPlace_data() {
    QTest::addColumn<bool>("markersNoFile");
    QTest::newRow("every file read") << false;
    // Not read, protected from saves, and said so: the same notice and protection.
    QTest::newRow("Markers.dat a directory") << true;
  }
  void sameWorldAsLoadInPlace() {
    QFETCH(bool, markersNoFile);
    Folder dir;
    WriteWorld(dir, 11);
    if (markersNoFile) {
      QFile::remove(dir.File("Markers.dat"));
      QVERIFY(QDir(dir.Path()).mkdir("Markers.dat"));
    }
    WorldDocument inPlace(dir.Path());
    ThreadNotingObserver heard;
    inPlace.SetObserver(&heard);
    const FileResult want = inPlace.Load(true);

    WorldDocument doc(dir.Path());
    ThreadNotingObserver seen;
    seen.Doc = &doc;
    doc.SetObserver(&seen);
    QSignalSpy reloaded(&doc, &WorldDocument::Reloaded);
    connect(&doc, &WorldDocument::Reloaded, this, [&] { QCOMPARE(seen.Finished, 1); });
    // Posted before the load: run while it loads, as the load's thread serves its events.
    bool served = false;
    QMetaObject::invokeMethod(
        this, [&served] { served = true; }, Qt::QueuedConnection);
    const FileResult got = doc.LoadOffThread();
    QVERIFY(served);

    QCOMPARE(got.Ok, want.Ok);
    QCOMPARE(got.Error, want.Error);
    QCOMPARE(got.Notices, want.Notices);
    QCOMPARE(got.Notices.isEmpty(), !markersNoFile);
    QCOMPARE(doc->IsProtected("Markers.dat"), markersNoFile);
    QCOMPARE(ItemFields(doc->Items), ItemFields(inPlace->Items));
    QCOMPARE(ItemFields(doc->Changes), ItemFields(inPlace->Changes));
    QCOMPARE(Plans(doc.Data()), Plans(inPlace.Data()));
    QCOMPARE(doc->DetailFiles.Count(), 2);
    QCOMPARE(doc->LastId, inPlace->LastId);
    QCOMPARE(doc->LastDetailId, inPlace->LastDetailId);
    QCOMPARE(doc->NextDetailBase, inPlace->NextDetailBase);
    for (const char* name : {"Places.dat", "Updates.dat", "User.dat", "Markers.dat"})
      QCOMPARE(doc->IsProtected(name), inPlace->IsProtected(name));

    // Heard on this thread, in the order of the load in place (a repeated percent once), the
    // end once the items are the document's, and Reloaded after it.
    QVERIFY(!seen.OffThread);
    QCOMPARE(seen.Log, WithoutRepeats(heard.Log));
    QCOMPARE(seen.Steps.size(), 6);
    QVERIFY(seen.Progress.size() > 10);
    QCOMPARE(seen.Finished, 1);
    QCOMPARE(seen.ItemsAtFinish, inPlace->Items.Count());
    QCOMPARE(reloaded.count(), 1);

    CheckNumbers(doc);
    CompareIndexes(doc, inPlace);
  }

  // The index taken over from the worker is the document's: changes made afterwards, to the
  // items' fields and to the lists, are filed in it as in the index built in place.
  void adoptedIndexFollowsChanges() {
    Folder dir;
    WriteWorld(dir, 12);
    WorldDocument inPlace(dir.Path());
    inPlace.Load(true);
    WorldDocument doc(dir.Path());
    doc.LoadOffThread();
    for (WorldDocument* d : {&doc, &inPlace}) {
      const World& w = d->Data();
      const Node* moved = w.Items.Get(10);
      const DetailNode* plan = w.DetailFiles.Get(1);
      ChangeScope scope;
      scope.Items = {moved};
      scope.Lists = {&w.Items, &plan->Items};
      d->Change(scope, [&](WorldDocument::Edit& e) {
        Node& m = e.Own(moved);
        m.SrcX = 4321;
        m.SrcY = -1234;
        e.Taken.push_back(e.Own(&w.Items).Take(3));
        auto added = std::make_unique<Node>();
        added->Name = "Added";
        added->SrcX = 4300;
        added->SrcY = -1200;
        e.Own(&w.Items).Add(std::move(added));
        auto building = std::make_unique<Node>();
        building->Name = "Shed";
        building->Kind = KindBuilding;
        building->SrcX = 150;
        building->SrcY = -120;
        e.Own(&plan->Items).Insert(0, std::move(building));
      });
    }
    QCOMPARE(ItemFields(doc->Items), ItemFields(inPlace->Items));
    CheckNumbers(doc);
    CompareIndexes(doc, inPlace);
  }

  // The numbers PrepareLoaded takes on another thread are never given to any item after it,
  // before the adoption or after it.
  void preparedNumbersAreNotGivenAgain() {
    Folder dir;
    WriteWorld(dir, 13);
    WorldDocument doc(dir.Path());
    doc.Load(true);
    PreparedWorld prepared;
    std::thread worker([&] {
      auto loaded = std::make_unique<World>(dir.Path());
      loaded->LoadAll(true);
      prepared = doc.PrepareLoaded(std::move(loaded));
    });
    worker.join();
    std::set<ItemId> numbers;
    for (const Node* n : prepared.Data()->Items) numbers.insert(n->Uid());
    for (const DetailNode* d : prepared.Data()->DetailFiles)
      for (const Node* n : d->Items) numbers.insert(n->Uid());
    auto add = [&doc](const QString& name) {
      const pList<Node>* items = &doc->Items;
      ChangeScope scope;
      scope.Lists = {items};
      doc.Change(scope, [&](WorldDocument::Edit& e) {
        auto n = std::make_unique<Node>();
        n->Name = name;
        e.Own(items).Add(std::move(n));
      });
      return doc->Items.Get(doc->Items.Count() - 1)->Uid();
    };
    QVERIFY(!numbers.count(add("before")));
    const int loadedItems = prepared.Data()->Items.Count();
    QSignalSpy reloaded(&doc, &WorldDocument::Reloaded);
    doc.Adopt(std::move(prepared));
    QCOMPARE(reloaded.count(), 1);
    QCOMPARE(doc->Items.Count(), loadedItems);
    CheckNumbers(doc);
    QVERIFY(!numbers.count(add("after")));
    CheckNumbers(doc);
  }

  // The job's reports reach the observer in order on this thread; its exception comes back.
  void offThreadJobReportsAndFails() {
    ThreadNotingObserver seen;
    bool ranElsewhere = false;
    RunOffThread(
        [&](LoadObserver& progress) {
          ranElsewhere = QThread::currentThread() != qApp->thread();
          for (const QString step : {"one", "two"}) {
            progress.ShowLoadStep(step);
            for (int p = 0; p <= 100; ++p) progress.ShowProgress(p / 2);
          }
          progress.FinishLoad();
        },
        &seen);
    QVERIFY(ranElsewhere);
    QVERIFY(!seen.OffThread);
    QCOMPARE(seen.Steps, (QStringList{"one", "two"}));
    QList<int> once;
    for (int p = 0; p <= 50; ++p) once << p;
    QCOMPARE(seen.Progress, once + once);
    QCOMPARE(seen.Finished, 0);  // the caller ends the load
    bool thrown = false;
    try {
      RunOffThread([](LoadObserver&) { throw std::runtime_error("disk gone"); }, nullptr);
    } catch (const std::runtime_error& e) {
      thrown = QString(e.what()) == "disk gone";
    }
    QVERIFY(thrown);
  }
};

REGISTER_TEST(WorldLoadTest);
#include "WorldLoadTest.moc"
