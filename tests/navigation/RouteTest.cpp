// The route planner without widgets: small fixtures for the rules of the route graph and the
// tie rules, the faults it must not have, and a comparison with the plain form of the search
// (every item visited for each settled node, the queue scanned for its minimum) on
// random worlds full of equal distances.
#include <QRandomGenerator>
#include <QTest>
#include <cmath>
#include <optional>

#include "TestMain.h"
#include "navigation/RouteListing.h"
#include "navigation/RoutePlanner.h"

namespace {

Node* Add(pList<Node>& items, const char* name, int kind, int x, int y, int dx = 0, int dy = 0) {
  auto* n = new Node;
  n->Name = QString::fromLatin1(name);
  n->Kind = static_cast<uint8_t>(kind);
  n->SrcX = x;
  n->SrcY = y;
  n->DestX = dx;
  n->DestY = dy;
  items.Add(n);
  return n;
}

// "pos:length" for each leg, for readable failures.
QStringList LegsOf(const RoutePlan& plan) {
  QStringList legs;
  for (const RouteLeg& l : plan.Legs) legs << QStringLiteral("%1:%2").arg(l.ItemPos).arg(l.Length);
  return legs;
}

// The plain search, step by step: per-item state, distance and predecessor, a
// queue in the order items were queued, scanned from its first entry for a strictly smaller
// distance; every item visited for each settled one. Squares in 64 bits, and each leg measured
// from the exit point of what it leaves, as the planner does. from: a route from a location
// (then start is unused).
RoutePlan PlainSearch(const pList<Node>& items, int start, int end,
                      std::optional<CoordPair> from = std::nullopt) {
  const int count = items.Count();
  const int S = from ? count : start;  // a location is one more "item" after the others
  auto node = [&](int i) { return items.Get(i); };
  auto exitX = [&](int i) {
    if (i == count) return from->X;
    return IsRoutePortal(*node(i)) ? node(i)->DestX : node(i)->SrcX;
  };
  auto exitY = [&](int i) {
    if (i == count) return from->Y;
    return IsRoutePortal(*node(i)) ? node(i)->DestY : node(i)->SrcY;
  };
  auto cost = [](int x1, int y1, int x2, int y2) {
    const int64_t dx = x2 - x1, dy = y2 - y1;
    return static_cast<int>(std::round(std::sqrt(static_cast<double>(dx * dx + dy * dy))));
  };
  RoutePlan plan;
  const Node* E = node(end);
  if (!from && node(S)->Kind == KindPortal && !IsRoutePortal(*node(S))) {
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
  std::vector<int> state(count + 1, 0), dist(count + 1, 0), prev(count + 1, -1);
  std::vector<int> queue{S};
  state[S] = 2;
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
    const int ex = exitX(p), ey = exitY(p);
    for (int q = 0; q < count; ++q) {
      const Node* n = node(q);
      const bool isNode = IsRoutePortal(*n) || (n->Kind != KindPortal && n == E);
      if (!isNode || q == p) continue;
      const int sum = dist[p] + cost(ex, ey, n->SrcX, n->SrcY);
      if (state[q] == 0) {
        state[q] = 2;
        dist[q] = sum;
        prev[q] = p;
        queue.push_back(q);
      } else if (state[q] == 2 && sum < dist[q]) {
        dist[q] = sum;
        prev[q] = p;
      }
    }
  }
  plan.Status = RouteStatus::Found;
  for (int n = end; n >= 0 && n != S; n = prev[n]) {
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
  void sameAsThePlainSearch();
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

// Random small worlds on a coarse grid, so that many walks are equally long and many portals
// lead onto other items' locations (walks of length 0): the planner must give exactly what the
// plain search gives, for item starts and for starts at a location.
void RouteTest::sameAsThePlainSearch() {
  QRandomGenerator rng(8123);
  RoutePlanner planner;  // one planner for every world: its arrays are reused
  int routes = 0;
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
    }
  }
  QVERIFY(routes > 500);  // the worlds did route through portals, not just walk
}

REGISTER_TEST(RouteTest);
#include "RouteTest.moc"
