// What the Route list shows of a plan and what the map draws of it: the rows as they always
// were while directions are off (on random worlds, from items and from locations), the
// directions' words, the steps with their rows and numbers, the stops' first rows, and the
// copied route as the list shows it.
#include <QRandomGenerator>
#include <QTest>

#include "TestMain.h"
#include "TestNodes.h"
#include "navigation/RouteListing.h"
#include "navigation/RouteStops.h"

namespace {

QStringList Texts(const ItemRows& rows) {
  QStringList out;
  for (const ItemRow& r : rows) out << r.Text;
  return out;
}

// "Way from->to row/number" for each step, for readable failures.
QStringList StepsOf(const std::vector<RouteStep>& steps) {
  static const char* const ways[] = {"start", "walk", "portal", "recall"};
  QStringList out;
  for (const RouteStep& s : steps)
    out << QStringLiteral("%1 %2,%3->%4,%5 %6/%7")
               .arg(ways[int(s.By)])
               .arg(s.FromX)
               .arg(s.FromY)
               .arg(s.ToX)
               .arg(s.ToY)
               .arg(s.Row)
               .arg(s.Number);
  return out;
}

// A at 60S 60E; the portal P 10 units east of it leads to 65S 95E, where the mill stands
// (0.2 units off); B 5 units north-east of that; the lifestone L 10 units north-west of B; a
// shop 30 units south of A, and beside it the portal Wild that leads where no place is.
struct Travel {
  pList<Node> Items;
  Node* A = Add(Items, "A", KindTown, 6000, 6000);
  Node* P = Add(Items, "P", KindPortal, 7000, 6000, 9500, 6500);
  Node* B = Add(Items, "B", KindTown, 10000, 6000);
  Node* L = Add(Items, "L", KindLifestone, 9000, 5000);
  Node* Mill = Add(Items, "Mill", KindShop, 9520, 6510);
  Node* Far = Add(Items, "Far shop", KindShop, 6000, 9000);
  Node* Wild = Add(Items, "Wild", KindPortal, 6000, 8500, -2000, -2000);  // to nowhere
};

}  // namespace

class DirectionsTest : public QObject {
  Q_OBJECT

 private slots:
  void rowsOfEveryPlanAsEver();
  void words_data();
  void words();
  void stepsAndNumbers();
  void stopsSayWhereTheyLead();
  void copiedAsShown();
  void arrivalPlace();
};

// Without directions and stops the rows are RouteRows' (and the cursor's row first for a route
// from a location), for any plan.
void DirectionsTest::rowsOfEveryPlanAsEver() {
  QRandomGenerator rng(1771);
  RoutePlanner planner;
  for (int world = 0; world < 300; ++world) {
    pList<Node> items;
    const int count = 2 + rng.bounded(30);
    auto coord = [&] { return (rng.bounded(11) - 5) * 100; };
    for (int i = 0; i < count; ++i) {
      const int kind = rng.bounded(3) ? KindPortal : KindTown;
      const bool dest = kind == KindPortal && rng.bounded(8);
      Add(items, "n", kind, coord(), coord(), dest ? coord() : 0, dest ? coord() : 0);
    }
    RouteOptions o;
    o.UseRecalls = rng.bounded(2);
    o.RecallPoints = {items.Get(rng.bounded(count))};
    const Node* s = items.Get(rng.bounded(count));
    const Node* e = items.Get(rng.bounded(count));
    const RoutePlan plan = planner.Plan(items, s, e, o);
    const ListedRoute listed = ListRoute(plan, {}, {items, s, std::nullopt, false, nullptr});
    QCOMPARE(listed.Rows, plan.Status == RouteStatus::Found ? RouteRows(plan, items) : ItemRows{});
    const CoordPair from{coord(), coord()};
    const RoutePlan fromPlan = planner.PlanFrom(items, from, e, o);
    ItemRows want;
    if (fromPlan.Status == RouteStatus::Found) {
      want.push_back(CursorStartRow(from));
      for (const ItemRow& r : RouteRows(fromPlan, items)) want.push_back(r);
    }
    QCOMPARE(ListRoute(fromPlan, {}, {items, nullptr, from, false, nullptr}).Rows, want);
  }
}

void DirectionsTest::words_data() {
  QTest::addColumn<QString>("start");  // a place, or "cursor" (at 60S 55E)
  QTest::addColumn<QString>("end");
  QTest::addColumn<bool>("recall");
  QTest::addColumn<QStringList>("rows");
  QTest::newRow("a walk, the portal's jump, a walk")
      << "A" << "B" << false
      << QStringList{"Walk 10km E to P", "Through the portal to Mill (65S, 95E)",
                     "Walk 7.07km NE to B"};
  QTest::newRow("a recall, then a walk")
      << "A" << "B" << true << QStringList{"Recall to L", "Walk 14.14km SE to B"};
  QTest::newRow("a start portal is taken at once")
      << "P" << "B" << false
      << QStringList{"Through the portal to Mill (65S, 95E)", "Walk 7.07km NE to B"};
  QTest::newRow("from the cursor")
      << "cursor" << "P" << false << QStringList{"Start at cursor (60S,55E)", "Walk 15km E to P"};
  QTest::newRow("due south, no portal in the way")
      << "A" << "Far shop" << false << QStringList{"Walk 30km S to Far shop"};
  QTest::newRow("a long walk south-west")
      << "B" << "Far shop" << false << QStringList{"Walk 50km SW to Far shop"};
  QTest::newRow("the jump lands where no place is")
      << "Wild" << "A" << false
      << QStringList{"Through the portal to (20N, 20W)", "Walk 113.14km SE to A"};
}

void DirectionsTest::words() {
  QFETCH(QString, start);
  QFETCH(QString, end);
  QFETCH(bool, recall);
  QFETCH(QStringList, rows);
  Travel t;
  auto named = [&t](const QString& name) -> const Node* {
    for (const Node* n : t.Items)
      if (n->Name == name) return n;
    return nullptr;
  };
  RouteOptions o;
  o.UseRecalls = recall;
  o.RecallPoints = {t.L};
  RoutePlanner planner;
  const bool cursor = start == "cursor";
  const CoordPair at{5500, 6000};
  const RoutePlan plan = cursor ? planner.PlanFrom(t.Items, at, named(end), o)
                                : planner.Plan(t.Items, named(start), named(end), o);
  const ListedRoute listed = ListRoute(
      plan, {},
      {t.Items, cursor ? nullptr : named(start), cursor ? std::optional(at) : std::nullopt,
       true, nullptr});
  QCOMPARE(Texts(listed.Rows), rows);
}

// Each step has the row that shows it; the rows are numbered as Copy Route numbers them, and
// a jump's number shows only when it has a row of its own.
void DirectionsTest::stepsAndNumbers() {
  Travel t;
  RoutePlanner planner;
  const RoutePlan plan = planner.Plan(t.Items, t.A, t.B);
  const ListedRoute off = ListRoute(plan, {}, {t.Items, t.A, std::nullopt, false, nullptr});
  QCOMPARE(StepsOf(off.Steps), (QStringList{"start 6000,6000->6000,6000 -1/0",
                                            "walk 6000,6000->7000,6000 0/1",
                                            "portal 7000,6000->9500,6500 0/0",
                                            "walk 9500,6500->10000,6000 1/2"}));
  const ListedRoute on = ListRoute(plan, {}, {t.Items, t.A, std::nullopt, true, nullptr});
  QCOMPARE(StepsOf(on.Steps), (QStringList{"start 6000,6000->6000,6000 -1/0",
                                           "walk 6000,6000->7000,6000 0/1",
                                           "portal 7000,6000->9500,6500 1/2",
                                           "walk 9500,6500->10000,6000 2/3"}));
  // The jump's row selects the portal; the walks' rows what they reach.
  QCOMPARE(on.Rows[1].Ref, WorldRef(t.Items.IndexOf(t.P)));
  QCOMPARE(on.Rows[2].Ref, WorldRef(t.Items.IndexOf(t.B)));
  // From the cursor: its row comes first, with the start's step, and no number.
  const CoordPair at{5500, 6000};
  const ListedRoute from = ListRoute(planner.PlanFrom(t.Items, at, t.P), {},
                                     {t.Items, nullptr, at, false, nullptr});
  QCOMPARE(StepsOf(from.Steps), (QStringList{"start 5500,6000->5500,6000 0/0",
                                             "walk 5500,6000->7000,6000 1/1"}));
}

// A route with stops: the first row of each piece says where it leads, in the order visited.
void DirectionsTest::stopsSayWhereTheyLead() {
  Travel t;
  StopsPlanner planner;
  planner.Prepare(t.Items, t.A, std::nullopt, {t.Mill, t.Far}, t.B, {}, true);
  const StopsPlan plan = planner.Run();
  QCOMPARE(plan.Order, (std::vector<int>{1, 0}));
  const ListedRoute on = ListRoute(plan.Route, plan.Pieces, {t.Items, t.A, std::nullopt, true, nullptr});
  QVERIFY(!on.Rows.empty());
  QCOMPARE(on.Rows.front().Text, QString("To stop 1, Far shop: Walk 30km S to Far shop"));
  QStringList leads;
  for (const ItemRow& r : on.Rows)
    if (r.Text.startsWith("To ")) leads << r.Text.section(u':', 0, 0);
  QCOMPARE(leads, (QStringList{"To stop 1, Far shop", "To stop 2, Mill", "To the end, B"}));
  // Without directions the same leads come before the rows as they always read.
  const ListedRoute off = ListRoute(plan.Route, plan.Pieces, {t.Items, t.A, std::nullopt, false, nullptr});
  QCOMPARE(off.Rows.front().Text, "To stop 1, Far shop: " + t.Far->LabelText() + " 30km");
  QCOMPARE(off.Rows.size(), plan.Route.Legs.size());
}

void DirectionsTest::copiedAsShown() {
  Travel t;
  RoutePlanner planner;
  const RoutePlan plan = planner.Plan(t.Items, t.A, t.B);
  const ListedRoute on = ListRoute(plan, {}, {t.Items, t.A, std::nullopt, true, nullptr});
  QCOMPARE(RouteText(plan, t.Items, on.Rows, t.A, std::nullopt),
           QString("Route from A (60S,60E) to B (60S,100E)\n"
                   "1. Walk 10km E to P\n"
                   "2. Through the portal to Mill (65S, 95E)\n"
                   "3. Walk 7.07km NE to B\n"
                   "Total: 17.07km\n"));
  // Without directions, the copy as it always was.
  const ListedRoute off = ListRoute(plan, {}, {t.Items, t.A, std::nullopt, false, nullptr});
  QCOMPARE(RouteText(plan, t.Items, off.Rows, t.A, std::nullopt), RouteText(plan, t.Items, t.A));
}

void DirectionsTest::arrivalPlace() {
  Travel t;
  QCOMPARE(ArrivalPlace(t.Items, nullptr, {9500, 6500}), t.Mill);
  QCOMPARE(ArrivalPlace(t.Items, nullptr, {9520 + ArrivalReach, 6510}), t.Mill);  // at the reach
  QCOMPARE(ArrivalPlace(t.Items, nullptr, {9521 + ArrivalReach, 6510}), nullptr);
  // A portal is no place to arrive at.
  QCOMPARE(ArrivalPlace(t.Items, nullptr, {7000, 6000}), nullptr);
}

REGISTER_TEST(DirectionsTest);
#include "DirectionsTest.moc"
