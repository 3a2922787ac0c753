/*
 * Checks how pList owns and indexes its items, how texts match to kinds, how a node is copied and
 * labelled, and how World turns items into reference numbers and back. The ownership tests fill
 * lists with counted objects and read the counter after each step, so a missing or extra free
 * shows as a wrong number. The reference tests put nodes in a world list and in a detail file's
 * list, then go from item to reference and back. Each test builds its own lists and worlds, so
 * they share no state and can run in any order.
 */
#include <QTest>

#include "TestSupport.h"
#include "world/Node.h"
#include "world/World.h"

namespace {

// Counts live instances so that the tests see what was freed.
struct Tracked {
  // The counter must outlive the object, because the destructor writes through the same pointer.
  explicit Tracked(int* alive) : Alive(alive) { ++*Alive; }
  ~Tracked() { --*Alive; }
  // A copy would lower the counter when destroyed without ever having raised it, so copying is
  // ruled out.
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  int* Alive;
  int Id = 0;
  QString Name;
};

}  // namespace

class ListTest : public QObject {
  Q_OBJECT
 private slots:
  void getOutsideRange() {
    pList<Node> list;
    QVERIFY(list.Get(0) == nullptr);
    QVERIFY(list.Get(-1) == nullptr);
    list.Add(new Node);
    list.Add(new Node);
    QVERIFY(list.Get(-1) == nullptr);
    QVERIFY(list.Get(2) == nullptr);
    QVERIFY(list.Get(65536) == nullptr);  // would be position 0 if only the low 16 bits counted
    // 65537 is 65536 + 1, so its low 16 bits would name the second of the two items.
    QVERIFY(list.Get(65537) == nullptr);
  }

  void readInBothDirections() {
    pList<Node> list;
    for (int i = 0; i < 50; ++i) {
      auto n = std::make_unique<Node>();
      n->Id = i;
      list.Add(std::move(n));
    }
    // The reads climb, jump from the last position back to the first, then descend, so a Get that
    // depended on the position read before would show here.
    for (int i = 0; i < 50; ++i) QCOMPARE(list.Get(i)->Id, i);
    QCOMPARE(list.Get(0)->Id, 0);
    for (int i = 49; i >= 0; --i) QCOMPARE(list.Get(i)->Id, i);
    QCOMPARE(list.IndexOf(list.Get(17)), 17);
  }

  void removeReleasesDeleteFrees() {
    int alive = 0;
    {
      pList<Tracked> list;
      auto* a = new Tracked(&alive);
      auto* b = new Tracked(&alive);
      auto* c = new Tracked(&alive);
      list.Add(a);
      list.Add(b);
      list.Add(c);
      // The stranger has a counter of its own, so alive keeps counting only the three list items.
      int others = 0;
      Tracked stranger(&others);
      QVERIFY(list.Remove(&stranger) == nullptr);
      QCOMPARE(list.Count(), 3);
      // Remove hands the object back to the caller without freeing it, which is why alive stays at
      // 3 and b needs its own delete below.
      QCOMPARE(list.Remove(b), b);
      QCOMPARE(list.Count(), 2);
      QCOMPARE(alive, 3);
      b->Name = "still usable";
      QCOMPARE(list.Get(1), c);  // positions after it shift down
      delete b;
      // With b gone two objects live; Delete(0) frees a, so only c is left and moves to position
      // 0.
      list.Delete(0);
      QCOMPARE(alive, 1);
      QCOMPARE(list.Get(0), c);
      list.Delete(5);  // nothing there
      QCOMPARE(list.Count(), 1);
    }
    QCOMPARE(alive, 0);  // destruction frees the rest
  }

  void deleteIfFreesInOnePassKeepingOrder() {
    int alive = 0;
    pList<Tracked> list;
    for (int i = 0; i < 6; ++i) {
      auto* n = new Tracked(&alive);
      n->Id = i;
      list.Add(n);
    }
    // Ids 0, 2 and 4 are freed and counted in the result; 1, 3 and 5 stay in order, which is 2 * i
    // + 1 for positions 0 to 2.
    QCOMPARE(list.DeleteIf([](const Tracked* n) { return n->Id % 2 == 0; }), 3);
    QCOMPARE(alive, 3);
    QCOMPARE(list.Count(), 3);
    for (int i = 0; i < 3; ++i) QCOMPARE(list.Get(i)->Id, 2 * i + 1);
    QCOMPARE(list.DeleteIf([](const Tracked*) { return false; }), 0);
  }

  void dropAllKeepsObjects() {
    int alive = 0;
    std::vector<std::unique_ptr<Tracked>> owners;
    for (int i = 0; i < 3; ++i) owners.push_back(std::make_unique<Tracked>(&alive));
    {
      pList<Tracked> work;
      for (auto& o : owners) work.Add(o.get());
      work.DropAll();
      QCOMPARE(work.Count(), 0);
      for (auto& o : owners) work.Add(o.get());
      // The list frees what it still holds when it goes out of scope, so without this second
      // DropAll the objects would be freed here and again by owners.
      work.DropAll();
    }
    QCOMPARE(alive, 3);
    pList<Tracked> owning;
    // Here release() gives up each object, so the list is the sole owner and Clear may free them.
    for (auto& o : owners) owning.Add(o.release());
    owning.Clear();
    QCOMPARE(alive, 0);
    QCOMPARE(owning.Count(), 0);
    QVERIFY(owning.Get(0) == nullptr);
  }

  void matchKind_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("kind");
    // Case is ignored and longer text such as "TOWN HALL" still matches. "Tower" and "Town" share
    // three letters but must differ, and "Mo" is too short for "Mobs". Text that matches nothing,
    // including the empty text, gives 4.
    const QList<QPair<const char*, int>> rows = {
        {"Towns", 0},    {"town", 0},   {"TOWN HALL", 0}, {"Festival Stone", 7},
        {"festival", 7}, {"Lines", 12}, {"Line", 12},     {"Tower", 15},
        {"", 4},         {"Mobs", 14},  {"Done", 4},      {"Marker", 20},
        {"Mo", 4},       {"Portal", 1}, {"Unknown", 4}};
    for (const auto& r : rows) QTest::addRow("%s", r.first) << QString(r.first) << r.second;
  }
  void matchKind() {
    QFETCH(QString, field);
    QFETCH(int, kind);
    QCOMPARE(int(MatchKind(field)), kind);
  }

  void kindNamesAreTheirOwnMatch() {
    // Kind 21 is named "Done", which the table above matches to 4, so the round trip can hold only
    // up to KindMarker.
    for (int k = 0; k <= KindMarker; ++k) QCOMPARE(int(MatchKind(KindName(k))), k);
    QCOMPARE(KindName(21), QString("Done"));
    QCOMPARE(KindName(99), QString("Other"));
  }

  void assignAndLabel() {
    Node a;
    a.Id = 7;
    a.Name = "Old Mill";
    a.SrcX = 4560;
    a.SrcY = -1230;
    a.Kind = KindShop;
    a.UserMade = 1;
    Node b;
    b.Assign(a);
    QCOMPARE(b.Id, 7);
    QCOMPARE(b.Kind, uint8_t(KindShop));
    QCOMPARE(b.UserMade, uint8_t(1));
    // Coordinates are hundredths, with north and west negative: SrcY -1230 prints as 12.3N and
    // SrcX 4560 as 45.6E, north-south first.
    QCOMPARE(b.LabelText(), QString("Old Mill (12.3N,45.6E)"));
    DetailNode d;
    // Bounds start inside out, so a minimum or maximum taken with an ordinary coordinate replaces
    // them.
    QCOMPARE(d.MinX, 2147483647);
    QCOMPARE(d.MaxY, -2147483647);
  }

  void itemByRef() {
    World world(QDir::tempPath());
    for (int i = 0; i < 3; ++i) world.Items.Add(new Node);
    DetailNode* d = world.AddDetailFile("north.map");
    // A detail item's short reference is BaseId plus its position: 10003 is position 3 and 10005
    // is one past the five items. The second argument of ItemByRef must be true for detail items
    // to be found.
    QCOMPARE(d->BaseId, 10000);
    for (int i = 0; i < 5; ++i) d->Items.Add(new Node);
    QVERIFY(world.ItemByRef(-1, true) == nullptr);
    QCOMPARE(world.ItemByRef(2, false), world.Items.Get(2));
    QVERIFY(world.ItemByRef(3, true) == nullptr);
    QVERIFY(world.ItemByRef(10003, false) == nullptr);
    QCOMPARE(world.ItemByRef(10003, true), d->Items.Get(3));
    QVERIFY(world.ItemByRef(10005, true) == nullptr);
    QVERIFY(world.ItemByRef(20000, true) == nullptr);
    QCOMPARE(world.RefOf(d->Items.Get(4)), 10004);
    QCOMPARE(world.RefOf(world.Items.Get(1)), 1);
    Node stranger;
    QCOMPARE(world.RefOf(&stranger), -1);
  }

  // A world list longer than the short form can address must not alias detail items.
  void longListsNeverAlias() {
    World world(QDir::tempPath());
    for (int i = 0; i < 10005; ++i) {
      auto n = std::make_unique<Node>();
      n->Id = i;
      world.Items.Add(std::move(n));
    }
    DetailNode* d = world.AddDetailFile("a.map");
    for (int i = 0; i < 10002; ++i) {
      auto n = std::make_unique<Node>();
      n->Id = -i;
      d->Items.Add(std::move(n));
    }
    // 9999 and 10000 lie on either side of the point where a plain position would equal the first
    // detail file's BaseId.
    for (int pos : {0, 9999, 10000, 10004}) {
      Node* n = world.Items.Get(pos);
      ItemRef ref = world.RefOf(n);
      QCOMPARE(ref, WorldRef(pos));
      QCOMPARE(world.ItemByRef(ref, false), n);
      QCOMPARE(world.ItemByRef(ref, true), n);
    }
    QVERIFY(WorldRef(10000) != 10000);
    QCOMPARE(world.ItemByRef(10000, true), d->Items.Get(0));
    for (int pos : {0, 9999, 10000, 10001}) {
      Node* n = d->Items.Get(pos);
      ItemRef ref = world.RefOf(n);
      QVERIFY(ref >= ItemRefBase);
      QCOMPARE(world.ItemByRef(ref, true), n);
      QVERIFY(world.ItemByRef(ref, false) == nullptr);
    }
    // The plain sum 10000 + 10000 would give 20000, so positions from 10000 up need another form.
    QVERIFY(DetailRef(d->BaseId, 10000) != 20000);
  }
};

REGISTER_TEST(ListTest);
#include "ListTest.moc"
