// Routes with stops on the way: each piece is the single plan of its pair under the same
// options, the total their sum, and the best order no longer than any order of the stops
// (all of them tried, up to six stops, on random worlds full of equal distances), of equal
// totals the first in the order given; a few fixtures for what stands in a route's way.
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <numeric>

#include "TestMain.h"
#include "TestNodes.h"
#include "navigation/RouteStops.h"

namespace {

QString LegsOf(const std::vector<RouteLeg>& legs) {
  QStringList out;
  for (const RouteLeg& l : legs)
    out << QStringLiteral("%1%2:%3@%4,%5")
               .arg(l.Recall ? "R" : "")
               .arg(l.ItemPos)
               .arg(l.Length)
               .arg(l.From.X)
               .arg(l.From.Y);
  return out.join(u' ');
}

// The plan of one pair as RoutePlanner gives it; a (from) location when start is null.
RoutePlan Single(RoutePlanner& planner, const pList<Node>& items, const Node* start,
                 std::optional<CoordPair> from, const Node* end, const RouteOptions& o) {
  return from ? planner.PlanFrom(items, *from, end, o) : planner.Plan(items, start, end, o);
}

struct RandomWorld {
  pList<Node> Items;
  RouteOptions Options;
};

void Fill(RandomWorld& w, QRandomGenerator& rng, int count) {
  const int step = rng.bounded(4) == 0 ? 20000 : 100;
  auto coord = [&] { return (rng.bounded(11) - 5) * step; };
  for (int i = 0; i < count; ++i) {
    const int r = rng.bounded(10);
    const int kind = r < 6 ? KindPortal : r < 8 ? KindTown : KindShop;
    const bool dest = kind == KindPortal && rng.bounded(10) != 0;
    Add(w.Items, "n", kind, coord(), coord(), dest ? coord() : 0, dest ? coord() : 0);
  }
  w.Options.UseRecalls = rng.bounded(3) == 0;
  for (int k = rng.bounded(3); k > 0; --k)
    w.Options.RecallPoints.push_back(w.Items.Get(rng.bounded(count)));
  for (int k = rng.bounded(count / 8 + 1); k > 0; --k)
    w.Options.AvoidedPortals.push_back(w.Items.Get(rng.bounded(count)));
}

}  // namespace

class RouteStopsTest : public QObject {
  Q_OBJECT

 private slots:
  void noStopsIsThePlanOfThePair();
  void piecesAndBestOrderOnRandomWorlds();
  void fixtures_data();
  void fixtures();
  void cancelledRunPlansNothing();
};

// Without stops the plan is the single plan of start and end, whatever the options.
void RouteStopsTest::noStopsIsThePlanOfThePair() {
  QRandomGenerator rng(77);
  RoutePlanner planner;
  StopsPlanner stops;
  for (int world = 0; world < 300; ++world) {
    RandomWorld w;
    const int count = 2 + rng.bounded(30);
    Fill(w, rng, count);
    const Node* s = w.Items.Get(rng.bounded(count));
    const Node* e = w.Items.Get(rng.bounded(count));
    for (const bool best : {false, true}) {
      stops.Prepare(w.Items, s, std::nullopt, {}, e, w.Options, best);
      const StopsPlan got = stops.Run();
      const RoutePlan want = planner.Plan(w.Items, s, e, w.Options);
      const QByteArray where = QByteArray::number(world);
      QVERIFY2(int(got.Route.Status) == int(want.Status), where);
      QVERIFY2(LegsOf(got.Route.Legs) == LegsOf(want.Legs), where);
      QCOMPARE(got.Route.Total, want.Total);
    }
  }
}

// Up to six stops on small random worlds: with the order given and with the best order, from
// an item and from a location, on one thread and on three.
void RouteStopsTest::piecesAndBestOrderOnRandomWorlds() {
  QRandomGenerator rng(4242);
  RoutePlanner planner;
  StopsPlanner stops;
  int reordered = 0;
  int routes = 0;
  int failed = 0;
  for (int world = 0; world < 500; ++world) {
    RandomWorld w;
    const int count = 8 + rng.bounded(30);
    Fill(w, rng, count);
    const int stopCount = rng.bounded(7);
    std::vector<const Node*> chosen;
    while (static_cast<int>(chosen.size()) < stopCount) {
      const Node* n = w.Items.Get(rng.bounded(count));
      if (std::find(chosen.begin(), chosen.end(), n) == chosen.end()) chosen.push_back(n);
    }
    const Node* start = w.Items.Get(rng.bounded(count));
    const Node* end = w.Items.Get(rng.bounded(count));
    std::optional<CoordPair> from;
    if (rng.bounded(4) == 0) from = CoordPair{(rng.bounded(11) - 5) * 100, 300};
    // The pairwise plans, one by one.
    std::vector<const Node*> points{from ? nullptr : start};
    points.insert(points.end(), chosen.begin(), chosen.end());
    points.push_back(end);
    const int n = static_cast<int>(points.size());
    std::vector<RoutePlan> pair(static_cast<size_t>(n * n));
    for (int a = 0; a + 1 < n; ++a)
      for (int b = 1; b < n; ++b)
        if (a != b)
          pair[a * n + b] = Single(planner, w.Items, points[a], a == 0 ? from : std::nullopt,
                                   points[b], w.Options);
    auto pieceOk = [&](int a, int b) {
      const RouteStatus s = pair[a * n + b].Status;
      return s == RouteStatus::Found || s == RouteStatus::SameItem;
    };
    // The total of an order, -1 when one of its pieces has no route.
    auto totalOf = [&](const std::vector<int>& order) -> int64_t {
      int64_t total = 0;
      int at = 0;
      for (size_t k = 0; k <= order.size(); ++k) {
        const int next = k < order.size() ? order[k] + 1 : n - 1;
        if (!pieceOk(at, next)) return -1;
        total += pair[at * n + next].Total;
        at = next;
      }
      return total;
    };
    // Every order, in lexicographic order: the first with the least total is the one wanted.
    std::vector<int> given(chosen.size());
    std::iota(given.begin(), given.end(), 0);
    std::vector<int> order = given;
    int64_t bestTotal = -1;
    std::vector<int> bestOrder;
    do {
      const int64_t total = totalOf(order);
      if (total >= 0 && (bestTotal < 0 || total < bestTotal)) {
        bestTotal = total;
        bestOrder = order;
      }
    } while (std::next_permutation(order.begin(), order.end()));
    const int64_t givenTotal = totalOf(given);

    for (const bool best : {false, true}) {
      for (const int threads : {1, 3}) {
        stops.Prepare(w.Items, start, from, chosen, end, w.Options, best);
        const StopsPlan got = stops.Run(threads);
        const QByteArray where = QStringLiteral("world %1 best %2 threads %3")
                                     .arg(world)
                                     .arg(best)
                                     .arg(threads)
                                     .toLatin1();
        if (got.Route.Status != RouteStatus::Found && got.Route.Status != RouteStatus::SameItem) {
          ++failed;
          // Only when no order has a route (best), or the order given has none.
          QVERIFY2((best ? bestTotal : givenTotal) < 0, where);
          QVERIFY2(got.Route.Legs.empty(), where);
          continue;
        }
        QVERIFY2((best ? bestTotal : givenTotal) >= 0, where);
        ++routes;
        QCOMPARE(got.Order, best ? bestOrder : given);
        if (best && got.Order != given) ++reordered;
        QCOMPARE(static_cast<int>(got.Pieces.size()), static_cast<int>(chosen.size()) + 1);
        int at = 0;
        int sum = 0;
        for (size_t k = 0; k < got.Pieces.size(); ++k) {
          const RoutePiece& p = got.Pieces[k];
          const int next = k < got.Order.size() ? got.Order[k] + 1 : n - 1;
          QCOMPARE(p.Stop, k < got.Order.size() ? got.Order[k] : -1);
          const RoutePlan& want = pair[at * n + next];
          const std::vector<RouteLeg> legs(got.Route.Legs.begin() + p.FirstLeg,
                                           got.Route.Legs.begin() + p.FirstLeg + p.LegCount);
          QVERIFY2(LegsOf(legs) == LegsOf(want.Legs), where);
          QCOMPARE(p.Total, want.Total);
          sum += p.Total;
          at = next;
        }
        QCOMPARE(got.Route.Total, sum);
        QCOMPARE(int64_t(got.Route.Total), best ? bestTotal : givenTotal);
        if (best) QCOMPARE(int64_t(got.GivenTotal), givenTotal);
      }
    }
  }
  // The worlds did what the test is about: routes found, best orders other than the given
  // one, and routes that some stop stood in the way of.
  QVERIFY(routes > 1200);
  QVERIFY(reordered > 300);
  QVERIFY(failed > 100);
}

// Places along a line east of 0,0 (hundredths): start S at 0, stops and portals as named.
void RouteStopsTest::fixtures_data() {
  QTest::addColumn<int>("fixture");
  QTest::addColumn<bool>("best");
  QTest::addColumn<int>("status");
  QTest::addColumn<int>("failedStop");
  QTest::addColumn<QList<int>>("order");
  QTest::addColumn<int>("total");
  QTest::addColumn<int>("givenTotal");
  // 0: S at 0, stops far (3000) then near (1000), End at 4000: given order walks back.
  QTest::newRow("order as given") << 0 << false << int(RouteStatus::Found) << -1
                                  << QList<int>{0, 1} << 3000 + 2000 + 3000 << -1;
  QTest::newRow("best order: near first")
      << 0 << true << int(RouteStatus::Found) << -1 << QList<int>{1, 0} << 4000 << 8000;
  // 1: the second stop a portal without destination: no route reaches it, in any order.
  QTest::newRow("a stop no route reaches")
      << 1 << false << int(RouteStatus::EndUnreachable) << 1 << QList<int>{0, 1} << 0 << -1;
  QTest::newRow("a stop no route reaches, best order")
      << 1 << true << int(RouteStatus::EndUnreachable) << 1 << QList<int>{0, 1} << 0 << -1;
  // 2: the first stop is the start: that piece has no legs.
  QTest::newRow("a stop where the start is")
      << 2 << false << int(RouteStatus::Found) << -1 << QList<int>{0, 1} << 2000 << -1;
  // 3: a portal stop is taken at once when leaving it: 0 -> P at 1000 (to 9000) -> End 9500.
  QTest::newRow("a portal stop is taken on leaving it")
      << 3 << false << int(RouteStatus::Found) << -1 << QList<int>{0} << 1500 << -1;
}

void RouteStopsTest::fixtures() {
  QFETCH(int, fixture);
  QFETCH(bool, best);
  QFETCH(int, status);
  QFETCH(int, failedStop);
  QFETCH(QList<int>, order);
  QFETCH(int, total);
  QFETCH(int, givenTotal);
  pList<Node> items;
  const Node* s = Add(items, "S", KindTown, 0, 0);
  std::vector<const Node*> stops;
  const Node* end = nullptr;
  switch (fixture) {
    case 0:
      stops = {Add(items, "far", KindShop, 3000, 0), Add(items, "near", KindShop, 1000, 0)};
      end = Add(items, "E", KindTown, 4000, 0);
      break;
    case 1:
      stops = {Add(items, "shop", KindShop, 1000, 0), Add(items, "N", KindPortal, 2000, 0)};
      end = Add(items, "E", KindTown, 4000, 0);
      break;
    case 2:
      stops = {s, Add(items, "shop", KindShop, 1000, 0)};
      end = Add(items, "E", KindTown, 2000, 0);
      break;
    case 3:
      stops = {Add(items, "P", KindPortal, 1000, 0, 9000, 0)};
      end = Add(items, "E", KindTown, 9500, 0);
      break;
  }
  StopsPlanner planner;
  planner.Prepare(items, s, std::nullopt, stops, end, {}, best);
  const StopsPlan got = planner.Run();
  QCOMPARE(int(got.Route.Status), status);
  QCOMPARE(got.FailedStop, failedStop);
  if (status != int(RouteStatus::Found)) {
    QVERIFY(got.Route.Legs.empty());
    return;
  }
  QCOMPARE(QList<int>(got.Order.begin(), got.Order.end()), order);
  QCOMPARE(got.Route.Total, total);
  QCOMPARE(got.GivenTotal, givenTotal);
  if (fixture == 2) QCOMPARE(got.Pieces.front().LegCount, 0);
  if (fixture == 3) {
    // The piece after the portal stop walks from its destination.
    QCOMPARE(got.Route.Legs.back().From, (CoordPair{9000, 0}));
    QCOMPARE(got.Route.Legs.back().Length, 500);
  }
}

void RouteStopsTest::cancelledRunPlansNothing() {
  pList<Node> items;
  const Node* s = Add(items, "S", KindTown, 0, 0);
  const Node* stop = Add(items, "shop", KindShop, 1000, 0);
  const Node* e = Add(items, "E", KindTown, 2000, 0);
  StopsPlanner planner;
  planner.Prepare(items, s, std::nullopt, {stop}, e, {}, true);
  const std::atomic<bool> cancel{true};
  const StopsPlan got = planner.Run(1, &cancel);
  QVERIFY(got.Cancelled);
  QVERIFY(got.Route.Legs.empty());
}

REGISTER_TEST(RouteStopsTest);
#include "RouteStopsTest.moc"
