// The route planner without widgets: small fixtures for the rules of the route graph, the tie
// rules and the travel options, the faults it must not have, and a comparison with the plain
// form of the search (every item visited for each settled node, the queue scanned for its
// minimum) on random worlds full of equal distances, with and without the options.
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <optional>

#include "TestMain.h"
#include "TestNodes.h"
#include "navigation/RouteListing.h"
#include "navigation/RoutePlanner.h"

namespace {

// "pos:length" for each leg ("Rpos:length" for a recall), for readable failures.
QStringList LegsOf(const RoutePlan& plan) {
  QStringList legs;
  for (const RouteLeg& l : plan.Legs)
    legs << QStringLiteral("%1%2:%3").arg(l.Recall ? "R" : "").arg(l.ItemPos).arg(l.Length);
  return legs;
}

// The plain search, step by step: per-vertex state, distance and predecessor, a queue in the
// order vertices were queued, scanned from its first entry for a strictly smaller distance;
// every item visited for each settled vertex. Squares in 64 bits, and each leg measured from
// the exit point of what it leaves, as the planner does. from: a route from a location (then
// start is unused). The options, written out: the start, once settled, offers a recall to each
// recall point first (cost 0, landing on the point's location) and then its walks; avoided
// portals are no vertices, and an avoided start portal is not taken.
RoutePlan PlainSearch(const pList<Node>& items, int start, int end,
                      std::optional<CoordPair> from = std::nullopt,
                      const RouteOptions& options = {}) {
  const int count = items.Count();
  auto node = [&](int i) { return items.Get(i); };
  auto avoided = [&](const Node* n) {
    const auto& a = options.AvoidedPortals;
    return std::find(a.begin(), a.end(), n) != a.end();
  };
  auto taken = [&](int i) { return IsRoutePortal(*node(i)) && !avoided(node(i)); };
  // Vertices: the items, a location start (count), the recall points (count + 1 on).
  std::vector<int> recallItem;
  if (options.UseRecalls) {
    for (const Node* r : options.RecallPoints)
      if (items.IndexOf(r) >= 0) recallItem.push_back(items.IndexOf(r));
  }
  const int firstRecall = count + 1;
  const int vertices = firstRecall + static_cast<int>(recallItem.size());
  const int S = from ? count : start;
  auto exitX = [&](int v) {
    if (v == count) return from->X;
    if (v >= firstRecall) return node(recallItem[v - firstRecall])->SrcX;
    return taken(v) ? node(v)->DestX : node(v)->SrcX;
  };
  auto exitY = [&](int v) {
    if (v == count) return from->Y;
    if (v >= firstRecall) return node(recallItem[v - firstRecall])->SrcY;
    return taken(v) ? node(v)->DestY : node(v)->SrcY;
  };
  auto cost = [](int x1, int y1, int x2, int y2) {
    const int64_t dx = x2 - x1, dy = y2 - y1;
    return static_cast<int>(std::round(std::sqrt(static_cast<double>(dx * dx + dy * dy))));
  };
  RoutePlan plan;
  const Node* E = node(end);
  const bool startWalks = from || node(S)->Kind != KindPortal || IsRoutePortal(*node(S));
  if (!startWalks && recallItem.empty()) {
    plan.Status = RouteStatus::StartUnusable;
    return plan;
  }
  if (!from && S == end) {
    plan.Status = RouteStatus::SameItem;
    return plan;
  }
  if (E->Kind == KindPortal && !IsRoutePortal(*E)) {
    plan.Status = RouteStatus::EndUnreachable;
    return plan;
  }
  if (IsRoutePortal(*E) && avoided(E)) {
    plan.Status = RouteStatus::EndAvoided;
    return plan;
  }
  std::vector<int> state(vertices, 0), dist(vertices, 0), prev(vertices, -1);
  std::vector<int> queue{S};
  state[S] = 2;
  auto offer = [&](int p, int q, int sum) {
    if (state[q] == 0) {
      state[q] = 2;
      dist[q] = sum;
      prev[q] = p;
      queue.push_back(q);
    } else if (state[q] == 2 && sum < dist[q]) {
      dist[q] = sum;
      prev[q] = p;
    }
  };
  while (!queue.empty()) {
    int best = 2147483647, at = -1;
    for (size_t k = 0; k < queue.size(); ++k) {
      if (dist[queue[k]] < best) {
        best = dist[queue[k]];
        at = static_cast<int>(k);
      }
    }
    const int p = queue[at];
    state[p] = 1;
    queue.erase(queue.begin() + at);
    if (p == S) {
      for (int r = firstRecall; r < vertices; ++r) offer(p, r, 0);
      if (!startWalks) continue;
    }
    const int ex = exitX(p), ey = exitY(p);
    for (int q = 0; q < count; ++q) {
      const Node* n = node(q);
      const bool isNode = taken(q) || (n->Kind != KindPortal && n == E);
      if (!isNode || q == p) continue;
      offer(p, q, dist[p] + cost(ex, ey, n->SrcX, n->SrcY));
    }
  }
  plan.Status = RouteStatus::Found;
  for (int n = end; n >= 0 && n != S; n = prev[n]) {
    if (n >= firstRecall) {
      plan.Legs.insert(plan.Legs.begin(), RouteLeg{recallItem[n - firstRecall], 0, true});
      continue;
    }
    const int len = cost(exitX(prev[n]), exitY(prev[n]), node(n)->SrcX, node(n)->SrcY);
    plan.Legs.insert(plan.Legs.begin(), RouteLeg{n, len});
    plan.Total += len;
  }
  return plan;
}

}  // namespace

class RouteTest : public QObject {
  Q_OBJECT

 private slots:
  void walkCostIn64Bits_data();
  void walkCostIn64Bits();
  void routes_data();
  void routes();
  void earliestQueuedWins_data();
  void earliestQueuedWins();
  void missingStartOrEnd();
  void fromALocation();
  void listingTexts();
  void travelOptions_data();
  void travelOptions();
  void recallFromALocation();
  void routeAsText();
  void sameAsThePlainSearch();
  void inertOptionsChangeNoRow();
};

void RouteTest::walkCostIn64Bits_data() {
  QTest::addColumn<int>("x1");
  QTest::addColumn<int>("y1");
  QTest::addColumn<int>("x2");
  QTest::addColumn<int>("y2");
  QTest::addColumn<int>("cost");
  QTest::newRow("3-4-5") << 0 << 0 << 300 << -400 << 500;
  QTest::newRow("rounds down") << 0 << 0 << 1 << 1 << 1;  // 1.414
  QTest::newRow("rounds up") << 0 << 0 << 1 << 2 << 2;    // 2.236
  QTest::newRow("same point") << 77 << -5 << 77 << -5 << 0;
  // Record files hold locations up to 999.99 units: 32-bit squares would overflow here.
  QTest::newRow("corner to corner of the file range")
      << -99999 << -99999 << 99999 << 99999 << 282840;
  QTest::newRow("one axis beyond 32-bit squares") << -99999 << 0 << 99999 << 0 << 199998;
}

void RouteTest::walkCostIn64Bits() {
  QFETCH(int, x1);
  QFETCH(int, y1);
  QFETCH(int, x2);
  QFETCH(int, y2);
  QFETCH(int, cost);
  QCOMPARE(WalkCost(x1, y1, x2, y2), cost);
}

// Fixtures of a few items; start and end are Items positions.
void RouteTest::routes_data() {
  QTest::addColumn<int>("fixture");
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("end");
  QTest::addColumn<int>("status");
  QTest::addColumn<QStringList>("legs");
  QTest::addColumn<int>("total");
  const auto found = int(RouteStatus::Found);
  // 0: towns A (0,0) and B (300,400), a town T on the way, a portal far off.
  QTest::newRow("on foot past a town on the way: one row, the straight distance")
      << 0 << 0 << 1 << found << QStringList{"1:500"} << 500;
  // 1: A (0,0), portal P (100,0) to (10000,0) (destination y 0), B (10100,0).
  QTest::newRow("portal with destination y 0 takes part")
      << 1 << 0 << 2 << found << QStringList{"1:100", "2:100"} << 200;
  // 2: A (0,0), portal P (0,100) to (0,10000) (destination x 0), B (0,10100).
  QTest::newRow("portal with destination x 0 takes part")
      << 2 << 0 << 2 << found << QStringList{"1:100", "2:100"} << 200;
  // 3: start portal S (0,0) to (5000,0), town B (5300,400).
  QTest::newRow("start portal: first leg from its destination")
      << 3 << 0 << 1 << found << QStringList{"1:500"} << 500;
  // 4: A (0,0), B (1000,0), portal P (500,0) to (500,0): through P is just as long.
  QTest::newRow("an equal later offer keeps the predecessor")
      << 4 << 0 << 1 << found << QStringList{"1:1000"} << 1000;
  // 5: A (0,0), portal without destination N (100,0), B (300,0).
  QTest::newRow("end is a portal without destination")
      << 5 << 0 << 1 << int(RouteStatus::EndUnreachable) << QStringList{} << 0;
  QTest::newRow("start is a portal without destination")
      << 5 << 1 << 2 << int(RouteStatus::StartUnusable) << QStringList{} << 0;
  QTest::newRow("start is the end")
      << 5 << 2 << 2 << int(RouteStatus::SameItem) << QStringList{} << 0;
  // 6: edge of the file range: A (-99999,-99999), portal (-99990,-99999) to (99990,99999),
  // B (99999,99999).
  QTest::newRow("locations at the edge of the file range")
      << 6 << 0 << 2 << found << QStringList{"1:9", "2:9"} << 18;
  // 7: two portals chained: A (0,0), P1 (100,0) to (5000,0), P2 (5100,0) to (9000,9000),
  // B (9000,9100).
  QTest::newRow("two portals in a row")
      << 7 << 0 << 3 << found << QStringList{"1:100", "2:100", "3:100"} << 300;
}

void RouteTest::routes() {
  QFETCH(int, fixture);
  QFETCH(int, start);
  QFETCH(int, end);
  QFETCH(int, status);
  QFETCH(QStringList, legs);
  QFETCH(int, total);
  pList<Node> items;
  switch (fixture) {
    case 0:
      Add(items, "A", KindTown, 0, 0);
      Add(items, "B", KindTown, 300, 400);
      Add(items, "T", KindTown, 150, 200);
      Add(items, "far", KindPortal, 9000, 9000, 9100, 9100);
      break;
    case 1:
      Add(items, "A", KindTown, 0, 0);
      Add(items, "P", KindPortal, 100, 0, 10000, 0);
      Add(items, "B", KindTown, 10100, 0);
      break;
    case 2:
      Add(items, "A", KindTown, 0, 0);
      Add(items, "P", KindPortal, 0, 100, 0, 10000);
      Add(items, "B", KindTown, 0, 10100);
      break;
    case 3:
      Add(items, "S", KindPortal, 0, 0, 5000, 0);
      Add(items, "B", KindTown, 5300, 400);
      break;
    case 4:
      Add(items, "A", KindTown, 0, 0);
      Add(items, "B", KindTown, 1000, 0);
      Add(items, "P", KindPortal, 500, 0, 500, 0);
      break;
    case 5:
      Add(items, "A", KindTown, 0, 0);
      Add(items, "N", KindPortal, 100, 0);
      Add(items, "B", KindTown, 300, 0);
      break;
    case 6:
      Add(items, "A", KindTown, -99999, -99999);
      Add(items, "P", KindPortal, -99990, -99999, 99990, 99999);
      Add(items, "B", KindTown, 99999, 99999);
      break;
    case 7:
      Add(items, "A", KindTown, 0, 0);
      Add(items, "P1", KindPortal, 100, 0, 5000, 0);
      Add(items, "P2", KindPortal, 5100, 0, 9000, 9000);
      Add(items, "B", KindTown, 9000, 9100);
      break;
  }
  RoutePlanner planner;
  const RoutePlan plan = planner.Plan(items, items.Get(start), items.Get(end));
  QCOMPARE(int(plan.Status), status);
  QCOMPARE(LegsOf(plan), legs);
  QCOMPARE(plan.Total, total);
  // Total is the length of the route found: the sum of what the rows show.
  int sum = 0;
  for (const RouteLeg& l : plan.Legs) sum += l.Length;
  QCOMPARE(sum, plan.Total);
}

// Two portals equally far from the start lead to places equally far from the end: the one
// queued first (the earlier in Items) is settled first and keeps the end.
void RouteTest::earliestQueuedWins_data() {
  QTest::addColumn<bool>("upperFirst");
  QTest::newRow("upper portal earlier in Items") << true;
  QTest::newRow("lower portal earlier in Items") << false;
}

void RouteTest::earliestQueuedWins() {
  QFETCH(bool, upperFirst);
  pList<Node> items;
  Add(items, "A", KindTown, 0, 0);
  const char* names[] = {"upper", "lower"};
  const int ys[] = {-100, 100};
  for (int k = 0; k < 2; ++k) {
    const int i = upperFirst ? k : 1 - k;
    Add(items, names[i], KindPortal, 0, ys[i], 5000, ys[i]);
  }
  Add(items, "B", KindTown, 5000, 0);
  RoutePlanner planner;
  const RoutePlan plan = planner.Plan(items, items.Get(0), items.Get(3));
  QCOMPARE(LegsOf(plan), (QStringList{"1:100", "3:100"}));
  QCOMPARE(items.Get(plan.Legs.front().ItemPos)->Name, QString(upperFirst ? "upper" : "lower"));
}

// An end or start that is no item of the list (none chosen, or deleted since) plans nothing.
void RouteTest::missingStartOrEnd() {
  pList<Node> items;
  Node* a = Add(items, "A", KindTown, 0, 0);
  Node* b = Add(items, "B", KindTown, 100, 0);
  Node gone;
  RoutePlanner planner;
  QCOMPARE(int(planner.Plan(items, nullptr, b).Status), int(RouteStatus::NoStart));
  QCOMPARE(int(planner.Plan(items, a, nullptr).Status), int(RouteStatus::NoEnd));
  QCOMPARE(int(planner.Plan(items, nullptr, nullptr).Status), int(RouteStatus::NoStartNoEnd));
  QCOMPARE(int(planner.Plan(items, &gone, b).Status), int(RouteStatus::NoStart));
  QCOMPARE(int(planner.Plan(items, a, &gone).Status), int(RouteStatus::NoEnd));
  QCOMPARE(int(planner.PlanFrom(items, {0, 0}, &gone).Status), int(RouteStatus::NoEnd));
  QVERIFY(planner.Plan(items, a, &gone).Legs.empty());
}

void RouteTest::fromALocation() {
  pList<Node> items;
  Add(items, "A", KindTown, 0, 0);
  Add(items, "P", KindPortal, 400, 300, 8000, 0);
  Add(items, "B", KindTown, 8000, 500);
  Add(items, "N", KindPortal, 10, 10);
  RoutePlanner planner;
  // From (0,0): walk 500 to the portal, 500 from its destination.
  RoutePlan plan = planner.PlanFrom(items, {0, 0}, items.Get(2));
  QCOMPARE(int(plan.Status), int(RouteStatus::Found));
  QCOMPARE(LegsOf(plan), (QStringList{"1:500", "2:500"}));
  QCOMPARE(plan.Total, 1000);
  // From the end's own location: one leg of 0.
  plan = planner.PlanFrom(items, {8000, 500}, items.Get(2));
  QCOMPARE(LegsOf(plan), (QStringList{"2:0"}));
  plan = planner.PlanFrom(items, {0, 0}, items.Get(3));
  QCOMPARE(int(plan.Status), int(RouteStatus::EndUnreachable));
}

void RouteTest::listingTexts() {
  pList<Node> items;
  Add(items, "A", KindTown, 0, 0);
  Add(items, "P", KindPortal, 1234, 0, 5000, -1230);
  Add(items, "B", KindTown, 5000, 0);
  RoutePlanner planner;
  const RoutePlan plan = planner.Plan(items, items.Get(0), items.Get(2));
  const ItemRows rows = RouteRows(plan, items);
  QCOMPARE(rows.size(), size_t(2));
  QCOMPARE(rows[0].Text, QString("P (0S,12.34E) 12.34km"));
  QCOMPARE(rows[0].Ref, 1);
  QCOMPARE(rows[1].Text, QString("B (0S,50E) 12.3km"));
  QCOMPARE(RouteTotalText(plan).Text, QString("24.64km"));
  QVERIFY(RouteTotalText(plan).Detail.isEmpty());
  const ItemRow cursor = CursorStartRow({250, -1230});
  QCOMPARE(cursor.Text, QString("Start at cursor (12.3N,2.5E)"));
  QCOMPARE(cursor.Ref, -1);
  RoutePlan same;
  same.Status = RouteStatus::SameItem;
  QCOMPARE(RouteTotalText(same).Text, QString("0km"));
  RoutePlan unreachable;
  unreachable.Status = RouteStatus::EndUnreachable;
  QCOMPARE(RouteTotalText(unreachable).Text, QString("End unreachable"));
  QVERIFY(RouteTotalText(unreachable).Detail.contains("portal without a destination"));
}

namespace {

std::vector<const Node*> NodesAt(const pList<Node>& items, const QList<int>& positions) {
  std::vector<const Node*> nodes;
  for (int p : positions) nodes.push_back(items.Get(p));
  return nodes;
}

// The fixture worlds of travelOptions.
void FillTravelWorld(pList<Node>& items, int fixture) {
  switch (fixture) {
    case 0:  // A (0,0), lifestone L far east, B just beyond it.
      Add(items, "A", KindTown, 0, 0);
      Add(items, "L", KindLifestone, 10000, 0);
      Add(items, "B", KindTown, 10100, 0);
      break;
    case 1:  // A (0,0), B (1000,0), lifestone L (2000,0): a recall to L is no shorter.
      Add(items, "A", KindTown, 0, 0);
      Add(items, "B", KindTown, 1000, 0);
      Add(items, "L", KindLifestone, 2000, 0);
      break;
    case 2:  // A (0,0), L (5000,5000), portal P beside L to (9000,0), B (9000,100).
      Add(items, "A", KindTown, 0, 0);
      Add(items, "L", KindLifestone, 5000, 5000);
      Add(items, "P", KindPortal, 5000, 5100, 9000, 0);
      Add(items, "B", KindTown, 9000, 100);
      break;
    case 3:  // A (0,0), portal P (100,0) to (10000,0), B (10100,0), portal Q (0,300) to B.
      Add(items, "A", KindTown, 0, 0);
      Add(items, "P", KindPortal, 100, 0, 10000, 0);
      Add(items, "B", KindTown, 10100, 0);
      Add(items, "Q", KindPortal, 0, 300, 10100, 0);
      break;
    case 4:  // start portal S (0,0) to (5000,0), town B (5300,400).
      Add(items, "S", KindPortal, 0, 0, 5000, 0);
      Add(items, "B", KindTown, 5300, 400);
      break;
    case 5:  // A (0,0), portal without destination N (100,0), B (300,0).
      Add(items, "A", KindTown, 0, 0);
      Add(items, "N", KindPortal, 100, 0);
      Add(items, "B", KindTown, 300, 0);
      break;
  }
}

}  // namespace

void RouteTest::travelOptions_data() {
  QTest::addColumn<int>("fixture");
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("end");
  QTest::addColumn<QList<int>>("recalls");
  QTest::addColumn<bool>("useRecalls");
  QTest::addColumn<QList<int>>("avoided");
  QTest::addColumn<int>("status");
  QTest::addColumn<QStringList>("legs");
  QTest::addColumn<int>("total");
  const auto found = int(RouteStatus::Found);
  using L = QList<int>;
  QTest::newRow("a recall to the point beside the end")
      << 0 << 0 << 2 << L{1} << true << L{} << found << QStringList{"R1:0", "2:100"} << 100;
  QTest::newRow("recall points unused while recalls are off")
      << 0 << 0 << 2 << L{1} << false << L{} << found << QStringList{"2:10100"} << 10100;
  QTest::newRow("a recall no shorter than the walk: the walk stays")
      << 1 << 0 << 1 << L{2} << true << L{} << found << QStringList{"1:1000"} << 1000;
  QTest::newRow("after the recall the route walks and takes a portal")
      << 2 << 0 << 3 << L{1} << true << L{} << found << QStringList{"R1:0", "2:100", "3:100"}
      << 200;
  QTest::newRow("the nearer of two recall points")
      << 2 << 0 << 3 << L{3, 1} << true << L{} << found << QStringList{"R3:0", "3:0"} << 0;
  QTest::newRow("an avoided portal is not taken: the next best way")
      << 3 << 0 << 2 << L{} << false << L{1} << found << QStringList{"3:300", "2:0"} << 300;
  QTest::newRow("both portals avoided: on foot")
      << 3 << 0 << 2 << L{} << false << L{1, 3} << found << QStringList{"2:10100"} << 10100;
  QTest::newRow("an avoided end is unreachable")
      << 3 << 0 << 1 << L{} << false << L{1} << int(RouteStatus::EndAvoided) << QStringList{} << 0;
  QTest::newRow("an avoided end is unreachable with recalls as well")
      << 3 << 0 << 1 << L{2} << true << L{1} << int(RouteStatus::EndAvoided) << QStringList{} << 0;
  QTest::newRow("an avoided start portal is left where it stands")
      << 4 << 0 << 1 << L{} << false << L{0} << found << QStringList{"1:5315"} << 5315;
  QTest::newRow("avoiding a town changes nothing")
      << 4 << 0 << 1 << L{} << false << L{1} << found << QStringList{"1:500"} << 500;
  QTest::newRow("a start portal without destination leaves by recall")
      << 5 << 1 << 2 << L{0} << true << L{} << found << QStringList{"R0:0", "2:300"} << 300;
  QTest::newRow("without a recall it stays unusable")
      << 5 << 1 << 2 << L{0} << false << L{} << int(RouteStatus::StartUnusable) << QStringList{}
      << 0;
  QTest::newRow("the end a portal without destination, recalls or not")
      << 5 << 0 << 1 << L{2} << true << L{} << int(RouteStatus::EndUnreachable) << QStringList{}
      << 0;
}

void RouteTest::travelOptions() {
  QFETCH(int, fixture);
  QFETCH(int, start);
  QFETCH(int, end);
  QFETCH(QList<int>, recalls);
  QFETCH(bool, useRecalls);
  QFETCH(QList<int>, avoided);
  QFETCH(int, status);
  QFETCH(QStringList, legs);
  QFETCH(int, total);
  pList<Node> items;
  FillTravelWorld(items, fixture);
  RouteOptions options;
  options.RecallPoints = NodesAt(items, recalls);
  options.UseRecalls = useRecalls;
  options.AvoidedPortals = NodesAt(items, avoided);
  RoutePlanner planner;
  const RoutePlan plan = planner.Plan(items, items.Get(start), items.Get(end), options);
  QCOMPARE(int(plan.Status), status);
  QCOMPARE(LegsOf(plan), legs);
  QCOMPARE(plan.Total, total);
  // The plain search agrees on every fixture.
  const RoutePlan plain = PlainSearch(items, start, end, std::nullopt, options);
  QCOMPARE(int(plain.Status), status);
  QCOMPARE(LegsOf(plain), legs);
}

void RouteTest::recallFromALocation() {
  pList<Node> items;
  FillTravelWorld(items, 2);
  Node gone;
  gone.SrcX = 9000;
  gone.SrcY = 100;
  RouteOptions options;
  options.UseRecalls = true;
  // A recall point that is no item of the list (deleted since) takes no part.
  options.RecallPoints = {&gone, items.Get(1)};
  RoutePlanner planner;
  RoutePlan plan = planner.PlanFrom(items, {100, 100}, items.Get(3), options);
  QCOMPARE(LegsOf(plan), (QStringList{"R1:0", "2:100", "3:100"}));
  options.AvoidedPortals = {items.Get(2)};
  plan = planner.PlanFrom(items, {100, 100}, items.Get(3), options);
  QCOMPARE(LegsOf(plan), (QStringList{"R1:0", "3:6325"}));
  plan = planner.PlanFrom(items, {100, 100}, items.Get(2), options);
  QCOMPARE(int(plan.Status), int(RouteStatus::EndAvoided));
  QCOMPARE(RouteTotalText(plan).Text, QString("End unreachable"));
  QVERIFY(RouteTotalText(plan).Detail.contains("avoid"));
}

// The rows of a route that begins with a recall, and the route as text for the clipboard.
void RouteTest::routeAsText() {
  pList<Node> items;
  FillTravelWorld(items, 2);
  RouteOptions options;
  options.UseRecalls = true;
  options.RecallPoints = {items.Get(1)};
  RoutePlanner planner;
  const RoutePlan plan = planner.Plan(items, items.Get(0), items.Get(3), options);
  const ItemRows rows = RouteRows(plan, items);
  QCOMPARE(rows.size(), size_t(3));
  QCOMPARE(rows[0].Text, QString("Recall to L (50S,50E) 0km"));
  QCOMPARE(rows[0].Ref, RecallRowRef);
  QCOMPARE(rows[1].Text, QString("P (51S,50E) 1km"));
  QCOMPARE(rows[1].Ref, 2);
  QCOMPARE(RouteText(plan, items, items.Get(0)), QString("Route from A (0S,0E) to B (1S,90E)\n"
                                                         "1. Recall to L (50S,50E) 0km\n"
                                                         "2. P (51S,50E) 1km\n"
                                                         "3. B (1S,90E) 1km\n"
                                                         "Total: 2km\n"));
  const RoutePlan fromCursor = planner.PlanFrom(items, {8000, -200}, items.Get(3));
  QCOMPARE(RouteText(fromCursor, items, CoordPair{8000, -200}),
           QString("Route from 2N,80E to B (1S,90E)\n"
                   "1. B (1S,90E) 10.44km\n"
                   "Total: 10.44km\n"));
  RoutePlan same;
  same.Status = RouteStatus::SameItem;
  QCOMPARE(RouteText(same, items, items.Get(3)),
           QString("Route from B (1S,90E) to B (1S,90E)\nTotal: 0km\n"));
  // Nothing to copy where no route was found.
  RoutePlan unreachable;
  unreachable.Status = RouteStatus::EndAvoided;
  QVERIFY(RouteText(unreachable, items, items.Get(0)).isEmpty());
  QVERIFY(RouteText(unreachable, items, CoordPair{0, 0}).isEmpty());
}

// Random small worlds on a coarse grid, so that many walks are equally long and many portals
// lead onto other items' locations (walks of length 0): the planner must give exactly what the
// plain search gives, for item starts and for starts at a location.
void RouteTest::sameAsThePlainSearch() {
  QRandomGenerator rng(8123);
  QRandomGenerator optionRng(5501);  // of its own, so that the worlds stay the ones they were
  RoutePlanner planner;              // one planner for every world: its arrays are reused
  int routes = 0;
  int recalled = 0;
  int endsAvoided = 0;
  int changed = 0;
  Node outside;  // a recall point that is no item of the world
  for (int world = 0; world < 1500; ++world) {
    pList<Node> items;
    const int count = 2 + rng.bounded(40);
    const int step = world % 5 == 0 ? 20000 : 100;  // some worlds reach the file range
    auto coord = [&] { return (rng.bounded(11) - 5) * step; };
    for (int i = 0; i < count; ++i) {
      const int r = rng.bounded(10);
      const int kind = r < 6 ? KindPortal : r < 8 ? KindTown : KindShop;
      int dx = 0, dy = 0;
      if (kind == KindPortal && rng.bounded(8) != 0) {
        dx = coord();
        dy = coord();
      }
      Add(items, "n", kind, coord(), coord(), dx, dy);
    }
    for (int trial = 0; trial < 4; ++trial) {
      const int s = rng.bounded(count);
      const int e = rng.bounded(count);
      const RoutePlan want = PlainSearch(items, s, e);
      const RoutePlan got = planner.Plan(items, items.Get(s), items.Get(e));
      const QByteArray where =
          QStringLiteral("world %1 start %2 end %3").arg(world).arg(s).arg(e).toLatin1();
      QVERIFY2(int(got.Status) == int(want.Status), where.constData());
      QVERIFY2(LegsOf(got) == LegsOf(want), where.constData());
      QVERIFY2(got.Total == want.Total, where.constData());
      const CoordPair from{coord(), coord()};
      const RoutePlan wantFrom = PlainSearch(items, -1, e, from);
      const RoutePlan gotFrom = planner.PlanFrom(items, from, items.Get(e));
      QVERIFY2(int(gotFrom.Status) == int(wantFrom.Status), where.constData());
      QVERIFY2(LegsOf(gotFrom) == LegsOf(wantFrom), where.constData());
      QVERIFY2(gotFrom.Total == wantFrom.Total, where.constData());
      if (got.Legs.size() > 1) ++routes;

      // The same with travel options: recall points anywhere (the start, the end, portals,
      // one that is no item of the list), avoided portals among them.
      RouteOptions options;
      options.UseRecalls = optionRng.bounded(5) != 0;
      for (int k = optionRng.bounded(4); k > 0; --k)
        options.RecallPoints.push_back(items.Get(optionRng.bounded(count)));
      if (optionRng.bounded(6) == 0) options.RecallPoints.push_back(&outside);
      for (int k = optionRng.bounded(count / 3 + 1); k > 0; --k)
        options.AvoidedPortals.push_back(items.Get(optionRng.bounded(count)));
      const RoutePlan wantOpt = PlainSearch(items, s, e, std::nullopt, options);
      const RoutePlan gotOpt = planner.Plan(items, items.Get(s), items.Get(e), options);
      QVERIFY2(int(gotOpt.Status) == int(wantOpt.Status), where.constData());
      QVERIFY2(LegsOf(gotOpt) == LegsOf(wantOpt), where.constData());
      QVERIFY2(gotOpt.Total == wantOpt.Total, where.constData());
      const RoutePlan wantOptFrom = PlainSearch(items, -1, e, from, options);
      const RoutePlan gotOptFrom = planner.PlanFrom(items, from, items.Get(e), options);
      QVERIFY2(int(gotOptFrom.Status) == int(wantOptFrom.Status), where.constData());
      QVERIFY2(LegsOf(gotOptFrom) == LegsOf(wantOptFrom), where.constData());
      QVERIFY2(gotOptFrom.Total == wantOptFrom.Total, where.constData());
      for (const RoutePlan* p : {&gotOpt, &gotOptFrom}) {
        if (!p->Legs.empty() && p->Legs.front().Recall) ++recalled;
        if (p->Status == RouteStatus::EndAvoided) ++endsAvoided;
      }
      if (gotOpt.Status == RouteStatus::Found && got.Status == RouteStatus::Found &&
          LegsOf(gotOpt) != LegsOf(got))
        ++changed;
    }
  }
  QVERIFY(routes > 500);  // the worlds did route through portals, not just walk
  // The options did take part: routes began with recalls, ends were avoided, and routes
  // went other ways than without the options.
  QVERIFY(recalled > 2000);
  QVERIFY(endsAvoided > 300);
  QVERIFY(changed > 1000);
}

// With no recall point that may be used and no portal avoided (recall points while recalls are
// off, recalls on without points, "avoided" items that are no portals or no items of the
// list), every route has the rows the planner gives without options: the plain search without
// options, which is how routes were planned before there were options.
void RouteTest::inertOptionsChangeNoRow() {
  QRandomGenerator rng(2291);
  RoutePlanner planner;
  Node outside;
  outside.Kind = KindPortal;
  outside.DestX = 100;
  for (int world = 0; world < 400; ++world) {
    pList<Node> items;
    const int count = 2 + rng.bounded(30);
    auto coord = [&] { return (rng.bounded(11) - 5) * 100; };
    for (int i = 0; i < count; ++i) {
      const int r = rng.bounded(10);
      const int kind = r < 6 ? KindPortal : r < 8 ? KindTown : KindLifestone;
      const bool dest = kind == KindPortal && rng.bounded(8) != 0;
      Add(items, "n", kind, coord(), coord(), dest ? coord() : 0, dest ? coord() : 0);
    }
    std::vector<const Node*> notPortals{&outside};
    for (const Node* n : items)
      if (!IsRoutePortal(*n)) notPortals.push_back(n);
    RouteOptions off;
    off.RecallPoints = {items.Get(0), items.Get(count - 1)};
    RouteOptions empty;
    empty.UseRecalls = true;
    RouteOptions noPortals;
    noPortals.AvoidedPortals = notPortals;
    for (int trial = 0; trial < 4; ++trial) {
      const int s = rng.bounded(count);
      const int e = rng.bounded(count);
      const RoutePlan before = PlainSearch(items, s, e);
      const ItemRows rows = RouteRows(before, items);
      const CoordPair from{coord(), coord()};
      const ItemRows rowsFrom = RouteRows(PlainSearch(items, -1, e, from), items);
      for (const RouteOptions* o : {&off, &empty, &noPortals}) {
        const QByteArray where = QStringLiteral("world %1 start %2 end %3 options %4")
                                     .arg(world)
                                     .arg(s)
                                     .arg(e)
                                     .arg(o == &off     ? "off"
                                          : o == &empty ? "empty"
                                                        : "towns")
                                     .toLatin1();
        const RoutePlan got = planner.Plan(items, items.Get(s), items.Get(e), *o);
        QVERIFY2(int(got.Status) == int(before.Status), where.constData());
        QVERIFY2(RouteRows(got, items) == rows, where.constData());
        QVERIFY2(RouteTotalText(got).Text == RouteTotalText(before).Text, where.constData());
        const RoutePlan gotFrom = planner.PlanFrom(items, from, items.Get(e), *o);
        QVERIFY2(RouteRows(gotFrom, items) == rowsFrom, where.constData());
      }
    }
  }
}

REGISTER_TEST(RouteTest);
#include "RouteTest.moc"
