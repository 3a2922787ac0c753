// The kept travel options: recall points and avoided portals as the settings file keeps them,
// and found again (or dropped, never mistaken for another item) after a reload or a new
// database.
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <vector>

#include "TestEntries.h"
#include "TestMain.h"
#include "navigation/TravelOptions.h"
#include "world/World.h"

namespace {

// The world before the reload, positions 0..5: three database items (a lifestone, two
// portals), a town, the user's own lifestone and a marker.
const Entry Stone{21, "Amber Stone", KindLifestone, 100, 100, 0};
const Entry Gate{22, "Gate, North", KindPortal, 200, 200, 0};
const Entry Arch{23, "Arch", KindPortal, 300, 300, 0};
const Entry Town{24, "Mill", KindTown, 400, 400, 0};
const Entry Camp{5001, "Camp", KindLifestone, 500, 500, 1};
const Entry Flag{5002, "Flag", KindMarker, 600, 600, 0};

void FillBefore(World& w) { Fill(w, {Stone, Gate, Arch, Town, Camp, Flag}); }

// A world in a folder of its own holding the items before the reload, and the options.
struct Before {
  QTemporaryDir Dir;
  World W{Dir.path()};
  TravelOptions T;
  Before() { FillBefore(W); }
};

using Values = QMap<QString, QString>;

Values ValuesOf(const TravelOptions& t, const World& w) {
  Values v;
  for (const auto& [key, value] : t.SettingValues(w)) v.insert(key, value);
  return v;
}

// Reads as the window does, from what the settings file holds.
TravelOptions ReadBack(const Values& file) {
  TravelOptions t;
  t.ReadSettings([&file](const QString& key) -> std::optional<QString> {
    if (!file.contains(key)) return std::nullopt;
    return file.value(key);
  });
  return t;
}

std::vector<ItemRef> RefsOf(const KeptItems& k) { return k.Refs(); }

}  // namespace

class TravelOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  // What is kept, through the settings file's texts and a restart, is found again.
  void keptAcrossARestart() {
    Before b;
    World& w = b.W;
    TravelOptions& t = b.T;
    t.SetUseRecalls(true);
    QCOMPARE(t.AddRecallPoint(w, 4), TravelOptions::Result::Kept);
    QCOMPARE(t.AddRecallPoint(w, 0), TravelOptions::Result::Kept);
    QCOMPARE(t.AvoidPortal(w, 1), TravelOptions::Result::Kept);
    const Values file = ValuesOf(t, w);
    QCOMPARE(file.value("UseRecalls"), QString("1"));
    // The name comes last, so that a comma in it is kept.
    QCOMPARE(file.value("Avoid1"), QString("22,1,200,200,db,Gate, North"));
    QCOMPARE(file.value("Recall1"), QString("5001,2,500,500,user,Camp"));
    TravelOptions read = ReadBack(file);
    QVERIFY(read.UseRecalls());
    QVERIFY(RefsOf(read.RecallPoints()).empty());  // not found before the world is loaded
    // Written before the world is loaded, the entries stay as they were read.
    QCOMPARE(ValuesOf(read, w), file);
    FillBefore(w);
    QCOMPARE(read.Renew(w), QString());
    QCOMPARE(RefsOf(read.RecallPoints()), (std::vector<ItemRef>{4, 0}));
    QCOMPARE(RefsOf(read.AvoidedPortals()), (std::vector<ItemRef>{1}));
    const RouteOptions route = read.ForRoutes(w);
    QVERIFY(route.UseRecalls);
    QCOMPARE(route.RecallPoints, (std::vector<const Node*>{w.Items.Get(4), w.Items.Get(0)}));
    QCOMPARE(route.AvoidedPortals, (std::vector<const Node*>{w.Items.Get(1)}));
  }

  // After a reload or a new database: which entries are found again, as which item.
  void renewedAfterAReload_data() {
    QTest::addColumn<int>("kept");          // position of the recall point before the reload
    QTest::addColumn<int>("found");         // its position after, -1 dropped
    QTest::addColumn<QString>("name");      // its name as kept afterwards
    QTest::addColumn<bool>("renameFirst");  // renamed in place (the editor) before the reload
    QTest::newRow("database item moved down in the list") << 0 << 2 << "Amber Stone" << false;
    QTest::newRow("user item with a new Id") << 4 << 5 << "Camp" << false;
    QTest::newRow("user item renamed in place, then reloaded") << 4 << 5 << "Camp Two" << true;
    QTest::newRow("marker with a new Id") << 5 << 6 << "Flag" << false;
    QTest::newRow("database item renamed and moved by the database")
        << 3 << 4 << "Old Mill" << false;
    QTest::newRow("database item gone") << 2 << -1 << "" << false;
  }
  void renewedAfterAReload() {
    QFETCH(int, kept);
    QFETCH(int, found);
    QFETCH(QString, name);
    QFETCH(bool, renameFirst);
    Before b;
    World& w = b.W;
    TravelOptions& t = b.T;
    QCOMPARE(t.AddRecallPoint(w, kept), TravelOptions::Result::Kept);
    if (renameFirst) w.Items.Get(kept)->Name = "Camp Two";
    t.Capture(w);
    // The new database brings two items in front, drops the Arch, renames and moves the
    // Mill; the user's items and the marker come with new Ids, and a new user item takes
    // the Camp's old one.
    Entry mill = Town;
    mill.Name = "Old Mill";
    mill.X = 450;
    Entry camp = Camp;
    camp.Id = 5002;
    if (renameFirst) camp.Name = "Camp Two";
    Fill(w, {Entry{11, "Inn", KindShop, 50, 50, 0}, Entry{12, "Well", KindOther, 60, 60, 0}, Stone,
             Gate, mill, camp, Entry{5003, "Flag", KindMarker, 600, 600, 0},
             Entry{5001, "Tent", KindLifestone, 1, 1, 1}});
    const QString message = t.Renew(w);
    const std::vector<ItemRef> refs = RefsOf(t.RecallPoints());
    if (found < 0) {
      QVERIFY(refs.empty());
      QCOMPARE(message, QString("Not found in the world any more, so removed: recall point Arch "
                                "(3S,3E)."));
      QVERIFY(ValuesOf(t, w).value("Recall1").isEmpty());
      return;
    }
    QCOMPARE(refs, (std::vector<ItemRef>{found}));
    QVERIFY(message.isEmpty());
    // What is written now names the item as it is.
    QVERIFY(ValuesOf(t, w).value("Recall1").endsWith("," + name));
  }

  // A user item is never taken by its Id alone, nor one of two look-alikes: after a reload
  // either may be another item.
  void neverAnotherItem() {
    Before b;
    World& w = b.W;
    TravelOptions& t = b.T;
    Fill(w, {Camp, Flag, Entry{5003, "Flag", KindMarker, 600, 600, 0}});
    t.AddRecallPoint(w, 0);
    t.AddRecallPoint(w, 2);
    t.Capture(w);
    Fill(w,
         {Entry{5001, "Tent", KindLifestone, 1, 1, 1}, Entry{5010, "Flag", KindMarker, 600, 600, 0},
          Entry{5011, "Flag", KindMarker, 600, 600, 0}});
    QCOMPARE(t.Renew(w), QString("Not found in the world any more, so removed: recall points "
                                 "Camp (5S,5E), Flag (6S,6E)."));
    QVERIFY(RefsOf(t.RecallPoints()).empty());
  }

  // An avoided portal that the new database made into something else is dropped; a ref that
  // a change moved without a capture is not taken for another item when the options are
  // written.
  void avoidedStaysAPortal() {
    Before b;
    World& w = b.W;
    TravelOptions& t = b.T;
    t.AvoidPortal(w, 1);
    t.AvoidPortal(w, 2);
    t.Capture(w);
    Entry arch = Arch;
    arch.Kind = KindTown;
    Fill(w, {Stone, Gate, arch, Town});
    QCOMPARE(t.Renew(w), QString("Not found in the world any more, so removed: avoided portal "
                                 "Arch (3S,3E)."));
    QCOMPARE(RefsOf(t.AvoidedPortals()), (std::vector<ItemRef>{1}));
    w.Items.Delete(0);  // positions shift: ref 1 names the town now
    QCOMPARE(ValuesOf(t, w).value("Avoid1"), QString("22,1,200,200,db,Gate, North"));
  }

  // Each entry keeps its slot: adding or removing one changes one value of the file.
  void oneChangeOneValue() {
    Before b;
    World& w = b.W;
    TravelOptions& t = b.T;
    t.AvoidPortal(w, 1);
    t.AvoidPortal(w, 2);
    const Values two = ValuesOf(t, w);
    QVERIFY(t.StopAvoiding(1));
    Values one = ValuesOf(t, w);
    QCOMPARE(one.value("Avoid1"), QString());  // cleared, so the file forgets it
    QCOMPARE(one.value("Avoid2"), two.value("Avoid2"));
    one.remove("Avoid1");
    Values rest = two;
    rest.remove("Avoid1");
    QCOMPARE(one, rest);
    // The freed slot is taken again.
    t.AvoidPortal(w, 1);
    QCOMPARE(ValuesOf(t, w), two);
    // Slots beyond any ever used are not written at all.
    QVERIFY(!two.contains("Avoid3"));
    QVERIFY(!two.contains("Recall1"));
    QCOMPARE(t.ClearAvoided(), 2);
    const Values cleared = ValuesOf(t, w);
    QVERIFY(cleared.contains("Avoid2") && cleared.value("Avoid2").isEmpty());
  }

  void whatMayBeKept() {
    Before b;
    World& w = b.W;
    DetailNode* plan = w.AddDetailFile(QStringLiteral("a.map"));
    auto* hall = new Node;
    hall->Kind = KindPortal;
    plan->Items.Add(hall);
    using R = TravelOptions::Result;
    TravelOptions& t = b.T;
    QCOMPARE(t.AvoidPortal(w, 3), R::NotAllowed);  // a town
    QCOMPARE(t.AvoidPortal(w, DetailRef(plan->BaseId, 0)), R::NotAllowed);
    QCOMPARE(t.AddRecallPoint(w, DetailRef(plan->BaseId, 0)), R::NotAllowed);
    QCOMPARE(t.AddRecallPoint(w, -1), R::NotAllowed);
    QCOMPARE(t.AvoidPortal(w, 1), R::Kept);
    QCOMPARE(t.AvoidPortal(w, 1), R::AlreadyKept);
    QVERIFY(t.IsAvoided(1) && !t.IsAvoided(2));
    for (int i = 0; i < TravelOptions::MaxRecallPoints; ++i) {
      auto* n = new Node;
      n->Id = 100 + i;
      n->Name = QStringLiteral("Stone %1").arg(i);
      w.Items.Add(n);
      QCOMPARE(t.AddRecallPoint(w, w.Items.Count() - 1), R::Kept);
    }
    QCOMPARE(t.AddRecallPoint(w, 0), R::Full);
    QVERIFY(!t.IsRecallPoint(0));
    QVERIFY(TravelOptions::FullText(true).contains("5 recall points"));
    QVERIFY(t.RemoveRecallPoint(w.Items.Count() - 1));
    QCOMPARE(t.AddRecallPoint(w, 0), R::Kept);
  }

  // A settings file edited by hand: what cannot be read names nothing, the rest is kept.
  void unreadableEntries_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("no name field") << "21,2,100,100,db";
    QTest::newRow("not a number") << "21,2,1oo,100,db,Amber Stone";
    QTest::newRow("unknown origin") << "21,2,100,100,web,Amber Stone";
    QTest::newRow("kind out of range") << "21,99,100,100,db,Amber Stone";
    QTest::newRow("id out of range") << "99999999999,2,100,100,db,Amber Stone";
  }
  void unreadableEntries() {
    QFETCH(QString, text);
    Before b;
    World& w = b.W;
    TravelOptions t = ReadBack(Values{{"UseRecalls", "2"},
                                      {"Recall1", text},
                                      {"Recall2", "5001,2,500,500,user,Camp"},
                                      {"Recall3", "5001,2,500,500,user,Camp"}});
    QVERIFY(t.UseRecalls());
    QCOMPARE(t.Renew(w), QString());
    QCOMPARE(RefsOf(t.RecallPoints()), (std::vector<ItemRef>{4}));  // the copy read once
    // The unreadable slot is cleared when the options are written.
    QCOMPARE(ValuesOf(t, w).value("Recall1"), QString());
  }

  // A new database that drops many at once: the message stays one readable line.
  void manyDropped() {
    Before b;
    World& w = b.W;
    TravelOptions& t = b.T;
    w.Items.Clear();
    for (int i = 0; i < 6; ++i) {
      auto* n = new Node;
      n->Id = 30 + i;
      n->Name = QStringLiteral("P%1").arg(i);
      n->Kind = KindPortal;
      w.Items.Add(n);
    }
    for (int i = 0; i < 6; ++i) t.AvoidPortal(w, i);
    t.AddRecallPoint(w, 0);
    t.Capture(w);
    w.Items.Clear();
    QCOMPARE(t.Renew(w), QString("Not found in the world any more, so removed: recall point P0 "
                                 "(0S,0E); avoided portals P0 (0S,0E), P1 (0S,0E), P2 (0S,0E) "
                                 "and 3 more."));
    QCOMPARE(t.AvoidedPortals().Count(), 0);
  }

  // The stops keep the order the player gives them: added last, a removal closes the gap, a
  // move or the best order rearranges them; the file's slots follow (a slot left over is
  // written empty), and so does a restart and a reload that drops one.
  void stopsInTheirOrder() {
    Before b;
    World& w = b.W;
    TravelOptions& t = b.T;
    QVERIFY(!t.BestOrder() && !t.Directions());
    for (const ItemRef ref : {3, 0, 4, 2}) QCOMPARE(t.AddStop(w, ref), TravelOptions::Result::Kept);
    QCOMPARE(t.AddStop(w, 0), TravelOptions::Result::AlreadyKept);
    QCOMPARE(t.AddStop(w, 99), TravelOptions::Result::NotAllowed);
    QVERIFY(t.RemoveStop(0));
    QCOMPARE(t.AddStop(w, 1), TravelOptions::Result::Kept);  // last, not in the gap
    QCOMPARE(RefsOf(t.Stops()), (std::vector<ItemRef>{3, 4, 2, 1}));
    QVERIFY(t.MoveStop(3, 0));
    QCOMPARE(RefsOf(t.Stops()), (std::vector<ItemRef>{1, 3, 4, 2}));
    QVERIFY(!t.MoveStop(0, 4));
    QVERIFY(t.ReorderStops({2, 3, 0, 1}));
    QCOMPARE(RefsOf(t.Stops()), (std::vector<ItemRef>{4, 2, 1, 3}));
    QVERIFY(!t.ReorderStops({0, 0, 1, 2}));
    QVERIFY(t.RemoveStop(2));
    t.SetBestOrder(true);
    t.SetDirections(true);
    const Values file = ValuesOf(t, w);
    QCOMPARE(file.value("BestOrder"), QString("1"));
    QCOMPARE(file.value("Directions"), QString("1"));
    QCOMPARE(file.value("Stop1"), QString("5001,2,500,500,user,Camp"));
    QCOMPARE(file.value("Stop2"), QString("22,1,200,200,db,Gate, North"));
    QCOMPARE(file.value("Stop3"), QString("24,0,400,400,db,Mill"));
    QVERIFY(file.contains("Stop4") && file.value("Stop4").isEmpty());
    TravelOptions read = ReadBack(file);
    QVERIFY(read.BestOrder() && read.Directions());
    QCOMPARE(read.Renew(w), QString());
    QCOMPARE(RefsOf(read.Stops()), (std::vector<ItemRef>{4, 1, 3}));
    QCOMPARE(read.StopItems(w),
             (std::vector<const Node*>{w.Items.Get(4), w.Items.Get(1), w.Items.Get(3)}));
    // The middle stop gone: the others close up, and the player is told.
    Values without = file;
    without.remove("Stop4");
    w.Items.Delete(1);
    TravelOptions again = ReadBack(without);
    QCOMPARE(again.Renew(w),
             QString("Not found in the world any more, so removed: stop Gate, North (2S,2E)."));
    QCOMPARE(RefsOf(again.Stops()), (std::vector<ItemRef>{3, 2}));
    QCOMPARE(ValuesOf(again, w).value("Stop2"), QString("24,0,400,400,db,Mill"));
    QVERIFY(ValuesOf(again, w).value("Stop3").isEmpty());
    QCOMPARE(again.AddStop(w, 0), TravelOptions::Result::Kept);
    QCOMPARE(RefsOf(again.Stops()), (std::vector<ItemRef>{3, 2, 0}));
  }

  // Each change is told once with what it touched, and a call that changes nothing (an item
  // kept already, a full list, a flag set as it was, a move to no place) tells nothing, so
  // that the window writes the file and replans only for a real change.
  void toldOfEachChange() {
    Before b;
    World& w = b.W;
    TravelOptions& t = b.T;
    using C = TravelOptions::Change;
    std::vector<C> told;
    t.OnChanged([&told](C what) { told.push_back(what); });
    const auto after = [&](const std::function<void()>& call) {
      told.clear();
      call();
      return told;
    };
    using Told = std::vector<C>;
    QCOMPARE(after([&] { t.SetUseRecalls(true); }), Told{C::Recalls});
    QCOMPARE(after([&] { t.SetUseRecalls(true); }), Told{});
    QCOMPARE(after([&] { t.AddRecallPoint(w, 0); }), Told{C::Recalls});
    QCOMPARE(after([&] { t.AddRecallPoint(w, 0); }), Told{});
    QCOMPARE(after([&] { t.RemoveRecallPoint(0); }), Told{C::Recalls});
    QCOMPARE(after([&] { t.RemoveRecallPoint(0); }), Told{});
    QCOMPARE(after([&] { t.AvoidPortal(w, 1); }), Told{C::Avoided});
    QCOMPARE(after([&] { t.AvoidPortal(w, 3); }), Told{});  // a town
    QCOMPARE(after([&] { t.StopAvoiding(2); }), Told{});
    QCOMPARE(after([&] { t.ClearAvoided(); }), Told{C::Avoided});
    QCOMPARE(after([&] { t.ClearAvoided(); }), Told{});
    QCOMPARE(after([&] {
               t.AddStop(w, 3);
               t.AddStop(w, 4);
             }),
             (Told{C::Stops, C::Stops}));
    QCOMPARE(after([&] { t.MoveStop(0, 1); }), Told{C::Stops});
    QCOMPARE(after([&] { t.MoveStop(0, 2); }), Told{});
    QCOMPARE(after([&] { t.ReorderStops({1, 0}); }), Told{C::StopsOrdered});
    QCOMPARE(after([&] { t.RemoveStop(3); }), Told{C::Stops});
    QCOMPARE(after([&] { t.SetBestOrder(true); }), Told{C::BestOrder});
    QCOMPARE(after([&] { t.SetDirections(true); }), Told{C::Directions});
    QCOMPARE(after([&] { t.SetDirections(true); }), Told{});
    QCOMPARE(after([&] { t.Capture(w); }), Told{});
    QCOMPARE(after([&] { t.Follow(w); }), Told{C::Items});
    QCOMPARE(after([&] { t.Renew(w); }), Told{C::Items});
    QCOMPARE(after([&] { t.ReadSettings([](const QString&) { return std::nullopt; }); }), Told{});
    for (int i = 0; i < TravelOptions::MaxRecallPoints; ++i) t.AddRecallPoint(w, i);
    QCOMPARE(after([&] { QCOMPARE(t.AddRecallPoint(w, 5), TravelOptions::Result::Full); }), Told{});
  }

  // Every key written is one the settings file knows as the program's own.
  void keysAreListed() {
    Before b;
    World& w = b.W;
    TravelOptions& t = b.T;
    w.Items.Clear();
    for (int i = 0; i < TravelOptions::MaxAvoidedPortals; ++i) {
      auto* n = new Node;
      n->Id = 1000 + i;
      n->Kind = KindPortal;
      w.Items.Add(n);
      QCOMPARE(t.AvoidPortal(w, i), TravelOptions::Result::Kept);
    }
    for (int i = 0; i < TravelOptions::MaxRecallPoints; ++i) t.AddRecallPoint(w, i);
    for (int i = 0; i < TravelOptions::MaxStops; ++i)
      QCOMPARE(t.AddStop(w, i), TravelOptions::Result::Kept);
    QStringList listed;
    for (QLatin1String key : TravelOptions::SettingKeys()) listed << QString(key);
    QStringList written;
    for (const auto& [key, value] : t.SettingValues(w)) written << key;
    listed.sort();
    written.sort();
    QCOMPARE(written, listed);
  }
};

REGISTER_TEST(TravelOptionsTest);
#include "TravelOptionsTest.moc"
