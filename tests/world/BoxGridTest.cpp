#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "TestSupport.h"
#include "world/BoxGrid.h"

namespace {

// The plain answer: every member's box tested, in id order.
std::vector<int> Walk(const std::map<int, WorldRect>& members, const WorldRect& q) {
  std::vector<int> out;
  for (const auto& [id, box] : members)
    if (q.Meets(box)) out.push_back(id);
  return out;
}

template <class Visit>
std::vector<int> Sorted(Visit visit) {
  std::vector<int> out;
  visit([&](int id) { out.push_back(id); });
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

class BoxGridTest : public QObject {
  Q_OBJECT
 private slots:
  // Members put, moved a little (within their cell) and far (out of it, while packed and while
  // loose), dropped and put again under the same id, with packings by hand and by the grid
  // itself: every query and the list of every member as the plain walk gives them.
  void answersAsTheWalk_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("members");
    QTest::addColumn<int>("boxShare");  // percent of the members that are boxes, not points
    QTest::newRow("points") << 1u << 3000 << 0;
    QTest::newRow("boxes and points") << 2u << 3000 << 40;
    QTest::newRow("few, mostly boxes") << 3u << 40 << 90;
    QTest::newRow("many changes past the loose limit") << 4u << 20000 << 20;
  }
  void answersAsTheWalk() {
    QFETCH(quint32, seed);
    QFETCH(int, members);
    QFETCH(int, boxShare);
    QRandomGenerator rng(seed);
    const WorldRect extent{-5000, 5000, -4000, 4000};
    auto between = [&](int lo, int hi) { return lo + static_cast<int>(rng.bounded(hi - lo + 1)); };
    auto boxNear = [&](int x, int y) {
      if (static_cast<int>(rng.bounded(100)) >= boxShare) return WorldRect{x, x, y, y};
      // Corners in either order; now and then far beyond the extent (filed at its edge).
      const int reach = rng.bounded(10) ? between(0, 300) : between(0, 20000);
      return WorldRect{x, x + between(-reach, reach), y, y + between(-reach, reach)};
    };
    auto somewhere = [&] {
      return boxNear(between(extent.MinX - 500, extent.MaxX + 500),
                     between(extent.MinY - 500, extent.MaxY + 500));
    };
    auto normal = [](WorldRect b) {
      if (b.MaxX < b.MinX) std::swap(b.MinX, b.MaxX);
      if (b.MaxY < b.MinY) std::swap(b.MinY, b.MaxY);
      return b;
    };

    BoxGrid grid;
    grid.Reset(extent, members, members);
    std::map<int, WorldRect> plain;
    for (int id = 0; id < members; ++id)
      if (rng.bounded(4)) {
        const WorldRect b = somewhere();
        grid.Put(id, b);
        plain[id] = normal(b);
      }
    grid.Pack();

    for (int round = 0; round < 30; ++round) {
      const int changes = between(1, std::max(2, members / 8));
      for (int c = 0; c < changes; ++c) {
        const int id = between(0, members + 50);  // now and then an id beyond the first ones
        const auto at = plain.find(id);
        switch (rng.bounded(5)) {
          case 0:
            grid.Drop(id);
            plain.erase(id);
            break;
          case 1:
            if (at != plain.end()) {
              WorldRect b = at->second;
              const int dx = between(-3, 3);
              const int dy = between(-3, 3);
              b = WorldRect{b.MinX + dx, b.MaxX + dx, b.MinY + dy, b.MaxY + dy};
              grid.Put(id, b);
              at->second = b;
              break;
            }
            [[fallthrough]];
          default: {
            const WorldRect b = somewhere();
            grid.Put(id, b);
            plain[id] = normal(b);
          }
        }
      }
      if (rng.bounded(4) == 0) grid.Pack();

      QCOMPARE(grid.Size(), static_cast<int>(plain.size()));
      for (int id = -1; id < members + 52; id += 7)
        QCOMPARE(grid.Holds(id), plain.count(id) == 1);
      QCOMPARE(Sorted([&](auto f) { grid.Each(f); }), Walk(plain, WorldRect{INT_MIN, INT_MAX,
                                                                            INT_MIN, INT_MAX}));
      for (int probe = 0; probe < 20; ++probe) {
        const int x = between(extent.MinX - 1000, extent.MaxX + 1000);
        const int y = between(extent.MinY - 1000, extent.MaxY + 1000);
        const int w = probe % 5 == 0 ? between(0, 12000) : between(0, 400);
        const int h = probe % 5 == 0 ? between(0, 12000) : between(0, 400);
        const WorldRect q{x, x + w, y, y + h};
        QCOMPARE(Sorted([&](auto f) { grid.Query(q, f); }), Walk(plain, q));
      }
    }
  }

  // A grid laid out for nobody, then filled one member at a time without a packing by hand.
  void filledAfterAnEmptyStart() {
    BoxGrid grid;
    grid.Reset(WorldRect{0, 1000, 0, 1000}, 0, 0);
    grid.Pack();
    std::map<int, WorldRect> plain;
    for (int id = 0; id < 2000; ++id) {
      const WorldRect b{id % 997, id % 997, id / 2, id / 2};
      grid.Put(id, b);
      plain[id] = b;
    }
    const WorldRect q{100, 300, 200, 700};
    QCOMPARE(Sorted([&](auto f) { grid.Query(q, f); }), Walk(plain, q));
    QCOMPARE(grid.Size(), 2000);
  }
};

REGISTER_TEST(BoxGridTest);
#include "BoxGridTest.moc"
