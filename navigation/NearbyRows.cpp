#include "navigation/NearbyRows.h"

#include <QElapsedTimer>
#include <algorithm>
#include <numeric>

#include "world/SpatialIndex.h"

namespace {

bool IsListed(const Node& n, const NearbyFilter& f) {
  return (f.Zoomed || KindShown(f.ShowKinds, n.Kind)) && f.View.Contains(n.SrcX, n.SrcY);
}

// The order of two row keys: below 0, 0 or above 0.
int CompareKeys(const RowKey& a, const RowKey& b) {
  if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix ? -1 : 1;
  return QtPrivate::compareStrings(a.Folded, b.Folded);
}

// A list of a part of the world is sorted on its own up to this many items; more are taken
// from the kept order of all items, which costs one pass over it however many are listed.
constexpr size_t MaxSortedPart = 50000;

int64_t ElapsedNs(const QElapsedTimer& clock) { return clock.nsecsElapsed(); }

}  // namespace

NearbyList::NearbyList(const WorldDocument& doc)
    : Doc(doc), Following(std::make_unique<QObject>()) {
  // A list under way was begun on the world as it was: it begins again on the world as it is.
  QObject::connect(&doc, &WorldDocument::Changed, Following.get(), [this] {
    if (!Finished) Start(Filter);
  });
  QObject::connect(&doc, &WorldDocument::Reloaded, Following.get(), [this] {
    Forget();
    if (!Finished) Start(Filter);
  });
}

NearbyList::~NearbyList() = default;

bool NearbyList::Before(const Listed& a, const Listed& b) {
  const int c = CompareKeys(*a.Key, *b.Key);
  return c != 0 ? c < 0 : a.Order < b.Order;
}

std::vector<NearbyList::Listed> NearbyList::Merge(const std::vector<Listed>& a,
                                                  const std::vector<Listed>& b) {
  std::vector<Listed> out;
  out.reserve(a.size() + b.size());
  std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out), Before);
  return out;
}

bool NearbyList::Renew(int id, const Node& n) {
  Label& l = ById[static_cast<size_t>(id)];
  if (l.Uid == n.Uid() && l.Rev == n.Rev()) return false;
  l.Uid = n.Uid();
  l.Rev = n.Rev();
  l.Key = RowKey::Of(n.LabelText());
  return true;
}

void NearbyList::Forget() {
  Sorting = SortSteps{};
  ById.clear();
  Order.clear();
  OrderReady = false;
  Synced = 0;
  Prepared = 0;
}

bool NearbyList::IdBefore(int a, int b) const {
  const SpatialIndex& index = Doc.Index();
  const pList<Node>& items = Doc.Data().Items;
  const int c = CompareKeys(ById[static_cast<size_t>(a)].Key, ById[static_cast<size_t>(b)].Key);
  return c != 0 ? c < 0 : index.PosOf(items, a) < index.PosOf(items, b);
}

void NearbyList::SortAll() {
  const SpatialIndex& index = Doc.Index();
  const pList<Node>& items = Doc.Data().Items;
  const int ids = index.IdCount(items);
  ById.resize(static_cast<size_t>(ids));
  Order.clear();
  std::vector<int> pos(static_cast<size_t>(ids), -1);
  for (int id = 0; id < ids; ++id) {
    Label& l = ById[static_cast<size_t>(id)];
    const Node* n = index.ItemOf(items, id);
    if (!n) {
      l = Label{};
      continue;
    }
    Renew(id, *n);
    l.Ordered = true;
    pos[static_cast<size_t>(id)] = index.PosOf(items, id);
    Order.push_back(id);
  }
  std::sort(Order.begin(), Order.end(), [&](int a, int b) {
    const int c = CompareKeys(ById[static_cast<size_t>(a)].Key, ById[static_cast<size_t>(b)].Key);
    return c != 0 ? c < 0 : pos[static_cast<size_t>(a)] < pos[static_cast<size_t>(b)];
  });
  OrderReady = true;
  Synced = index.Version();
  Prepared = ids;
}

void NearbyList::Unorder(int id) {
  Label& l = ById[static_cast<size_t>(id)];
  l.Ordered = false;
  // Its position may be gone with it: found by its key among the equal ones.
  auto at = std::lower_bound(Order.begin(), Order.end(), id, [&](int a, int b) {
    return CompareKeys(ById[static_cast<size_t>(a)].Key, ById[static_cast<size_t>(b)].Key) < 0;
  });
  for (; at != Order.end() && *at != id; ++at)
    if (CompareKeys(ById[static_cast<size_t>(*at)].Key, l.Key) != 0) {
      at = Order.end();
      break;
    }
  if (at != Order.end())
    Order.erase(at);
  else
    OrderReady = false;  // not where its key says: the order is sorted anew
}

void NearbyList::Reorder(int id) {
  auto at = std::lower_bound(Order.begin(), Order.end(), id,
                             [&](int a, int b) { return IdBefore(a, b); });
  Order.insert(at, id);
  ById[static_cast<size_t>(id)].Ordered = true;
}

void NearbyList::CatchUp() {
  const SpatialIndex& index = Doc.Index();
  const pList<Node>& items = Doc.Data().Items;
  std::vector<int> changed;
  if (OrderReady && Synced == index.Version()) return;
  if (!OrderReady || !index.ChangedSince(items, Synced, changed) ||
      changed.size() * 8 > Order.size()) {
    SortAll();
    return;
  }
  ById.resize(std::max(ById.size(), static_cast<size_t>(index.IdCount(items))));
  for (const int id : changed) {
    const Node* n = index.ItemOf(items, id);
    Label& l = ById[static_cast<size_t>(id)];
    if (n && l.Ordered && l.Uid == n->Uid() && l.Rev == n->Rev()) continue;
    if (l.Ordered) Unorder(id);
    if (!OrderReady) break;
    if (!n) {
      l = Label{};
      continue;
    }
    Renew(id, *n);
    Reorder(id);
  }
  if (!OrderReady) {
    SortAll();
    return;
  }
  Synced = index.Version();
}

bool NearbyList::Prepare(int budget) {
  if (OrderReady) return true;
  const SpatialIndex& index = Doc.Index();
  const pList<Node>& items = Doc.Data().Items;
  const int ids = index.IdCount(items);
  ById.resize(std::max(ById.size(), static_cast<size_t>(ids)));
  if (Prepared < ids) {
    const int end = std::min(ids, Prepared + std::max(budget, 1));
    for (int id = Prepared; id < end; ++id)
      if (const Node* n = index.ItemOf(items, id)) Renew(id, *n);
    Prepared = end;
    return false;
  }
  return SortStep(static_cast<size_t>(std::max(budget, 1)));
}

bool NearbyList::SortStep(size_t budget) {
  const SpatialIndex& index = Doc.Index();
  const pList<Node>& items = Doc.Data().Items;
  SortSteps& s = Sorting;
  if (!s.Active || s.Version != index.Version()) {
    // Afresh: every item number with the position it has now.
    s = SortSteps{};
    s.Active = true;
    s.Version = index.Version();
    const int ids = index.IdCount(items);
    ById.resize(std::max(ById.size(), static_cast<size_t>(ids)));
    s.Pos.assign(static_cast<size_t>(ids), -1);
    for (int pos = 0; pos < items.Count(); ++pos) {
      const int id = index.IdAt(items, pos);
      s.Pos[static_cast<size_t>(id)] = pos;
      s.From.push_back(id);
    }
    s.To.resize(s.From.size());
    s.Run = budget;
    return false;
  }
  auto before = [&](int a, int b) {
    const int c = CompareKeys(ById[static_cast<size_t>(a)].Key, ById[static_cast<size_t>(b)].Key);
    return c != 0 ? c < 0 : s.Pos[static_cast<size_t>(a)] < s.Pos[static_cast<size_t>(b)];
  };
  const size_t n = s.From.size();
  if (s.Width == 0) {
    // A run: its labels checked (the world may have changed since they were made), sorted.
    const size_t end = std::min(n, s.At + s.Run);
    for (size_t k = s.At; k < end; ++k) {
      const int id = s.From[k];
      Renew(id, *items.Get(s.Pos[static_cast<size_t>(id)]));
    }
    std::sort(s.From.begin() + static_cast<std::ptrdiff_t>(s.At),
              s.From.begin() + static_cast<std::ptrdiff_t>(end), before);
    s.At = end;
    if (s.At < n) return false;
    s.Width = s.Run;
    s.At = 0;
  }
  for (size_t moved = 0; moved < budget && s.Width < n;) {
    if (!s.Merging) {
      if (s.At >= n) {  // a pass is done: the runs are twice as long
        s.From.swap(s.To);
        s.Width *= 2;
        s.At = 0;
        continue;
      }
      s.Left = s.At;
      s.Mid = std::min(n, s.At + s.Width);
      s.Right = s.Mid;
      s.End = std::min(n, s.At + 2 * s.Width);
      s.Out = s.At;
      s.Merging = true;
    }
    for (; moved < budget && (s.Left < s.Mid || s.Right < s.End); ++moved)
      s.To[s.Out++] =
          s.Right >= s.End || (s.Left < s.Mid && !before(s.From[s.Right], s.From[s.Left]))
              ? s.From[s.Left++]
              : s.From[s.Right++];
    if (s.Left == s.Mid && s.Right == s.End) {
      s.Merging = false;
      s.At = s.End;
    }
  }
  if (s.Width < n) return false;
  Order.swap(s.From);
  for (const int id : Order) ById[static_cast<size_t>(id)].Ordered = true;
  OrderReady = true;
  Synced = s.Version;
  s = SortSteps{};
  return true;
}

// --- A list ---

void NearbyList::Start(const NearbyFilter& filter) {
  Filter = filter;
  Now = Phase::Find;
  Finished = false;
  Found.clear();
  World.clear();
  FreshKeys.clear();
  WalkAt = 0;
}

const NearbyItems& NearbyList::Build(const NearbyFilter& filter) {
  Start(filter);
  while (!Step(INT64_MAX)) {
  }
  return Out;
}

void NearbyList::FindWorld() {
  const SpatialIndex& index = Doc.Index();
  const pList<Node>& items = Doc.Data().Items;
  index.Find(items, Filter.View, SpatialIndex::Reach::Located, Found);
  Found.erase(std::remove_if(Found.begin(), Found.end(),
                             [&](int pos) { return !IsListed(*items.Get(pos), Filter); }),
              Found.end());
  ById.resize(std::max(ById.size(), static_cast<size_t>(index.IdCount(items))));
  if (Found.size() * 4 < static_cast<size_t>(items.Count()) && Found.size() <= MaxSortedPart) {
    // A part of the world, sorted on its own. A key that sits in the kept order is left as it
    // is for that order to catch up with; a changed one gets a key for this list alone.
    World.reserve(Found.size());
    for (const int pos : Found) {
      const Node& n = *items.Get(pos);
      const int id = index.IdAt(items, pos);
      const Label& l = ById[static_cast<size_t>(id)];
      const RowKey* key = &l.Key;
      if (l.Uid != n.Uid() || l.Rev != n.Rev()) {
        if (l.Ordered) {
          FreshKeys.push_back(RowKey::Of(n.LabelText()));
          key = &FreshKeys.back();
        } else {
          Renew(id, n);
        }
      }
      World.push_back({key, n.Uid(), pos});
    }
    std::sort(World.begin(), World.end(), Before);
    Now = Phase::Finish;
    return;
  }
  // Most of the world: taken from the kept order of all items, once it is up to date.
  ListedIds.assign(ById.size(), 0);
  for (const int pos : Found) ListedIds[static_cast<size_t>(index.IdAt(items, pos))] = 1;
  Now = Phase::Prepare;
}

bool NearbyList::WalkOrder(int64_t deadline) {
  const SpatialIndex& index = Doc.Index();
  const pList<Node>& items = Doc.Data().Items;
  QElapsedTimer clock;
  clock.start();
  if (WalkAt == 0) World.reserve(Found.size());
  while (WalkAt < Order.size()) {
    const size_t end = std::min(Order.size(), WalkAt + 8192);
    for (; WalkAt < end; ++WalkAt) {
      const int id = Order[WalkAt];
      if (static_cast<size_t>(id) >= ListedIds.size() || !ListedIds[static_cast<size_t>(id)])
        continue;
      const Label& l = ById[static_cast<size_t>(id)];
      World.push_back({&l.Key, l.Uid, index.PosOf(items, id)});
    }
    if (ElapsedNs(clock) >= deadline) return false;
  }
  return true;
}

void NearbyList::FinishList() {
  const pList<Node>& items = Doc.Data().Items;
  // Plan items: only the listed ones get keys, sorted plan by plan.
  std::vector<Listed> plans;
  std::deque<RowKey> planKeys;
  if (Filter.ShowDetails) {
    const SpatialIndex& index = Doc.Index();
    int order = items.Count();
    std::vector<int> found;
    for (const DetailNode* d : Doc.Data().DetailFiles) {
      std::vector<Listed> plan;
      auto list = [&](int i) {
        const Node* n = d->Items.Get(i);
        if (!n || !IsListed(*n, Filter)) return;
        planKeys.push_back(RowKey::Of(n->LabelText()));
        plan.push_back({&planKeys.back(), n->Uid(), order + i});
      };
      if (index.Find(d->Items, Filter.View, SpatialIndex::Reach::Located, found)) {
        for (const int i : found) list(i);
      } else {
        for (int i = 0; i < d->Items.Count(); ++i) list(i);
      }
      order += d->Items.Count();
      std::sort(plan.begin(), plan.end(), Before);
      plans = plans.empty() ? std::move(plan) : Merge(plans, plan);
    }
  }
  Out.RouteChoices.resize(World.size());
  for (size_t i = 0; i < World.size(); ++i) Out.RouteChoices[i] = World[i].Uid;
  if (plans.empty()) {
    Out.Nearby = Out.RouteChoices;
  } else {
    // World items come before plan items in item order, so they come first among equal keys.
    const std::vector<Listed> all = Merge(World, plans);
    Out.Nearby.resize(all.size());
    for (size_t i = 0; i < all.size(); ++i) Out.Nearby[i] = all[i].Uid;
  }
  World.clear();
  FreshKeys.clear();
  Found.clear();
  Finished = true;
}

bool NearbyList::Step(int64_t budgetNs) {
  QElapsedTimer clock;
  clock.start();
  while (!Finished) {
    switch (Now) {
      case Phase::Find:
        FindWorld();
        break;
      case Phase::Prepare:
        // The kept order, made or brought up to date (in steps while it is made).
        if (OrderReady) CatchUp();
        while (!OrderReady) {
          if (Prepare(20000)) break;
          if (ElapsedNs(clock) >= budgetNs) return false;
        }
        CatchUp();
        // The order may have numbers the list's marks do not cover yet.
        ListedIds.resize(std::max(ListedIds.size(), ById.size()), 0);
        Now = Phase::Walk;
        break;
      case Phase::Walk:
        if (!WalkOrder(budgetNs - ElapsedNs(clock))) return false;
        Now = Phase::Finish;
        break;
      case Phase::Finish:
        FinishList();
        break;
    }
    if (!Finished && ElapsedNs(clock) >= budgetNs) return false;
  }
  return true;
}

NearbyItems WalkNearby(const WorldDocument& doc, const NearbyFilter& filter) {
  struct Entry {
    RowKey Key;
    ItemId Uid;
    int Order;
  };
  auto sorted = [](std::vector<Entry>& v) {
    std::sort(v.begin(), v.end(), [](const Entry& a, const Entry& b) {
      const int c = CompareKeys(a.Key, b.Key);
      return c != 0 ? c < 0 : a.Order < b.Order;
    });
  };
  const World& w = doc.Data();
  std::vector<Entry> world;
  for (int i = 0; i < w.Items.Count(); ++i) {
    const Node& n = *w.Items.Get(i);
    if (IsListed(n, filter)) world.push_back({RowKey::Of(n.LabelText()), n.Uid(), i});
  }
  sorted(world);
  std::vector<Entry> all = world;
  if (filter.ShowDetails) {
    int order = w.Items.Count();
    for (const DetailNode* d : w.DetailFiles)
      for (int i = 0; i < d->Items.Count(); ++i, ++order) {
        const Node& n = *d->Items.Get(i);
        if (IsListed(n, filter)) all.push_back({RowKey::Of(n.LabelText()), n.Uid(), order});
      }
    sorted(all);
  }
  NearbyItems out;
  for (const Entry& e : world) out.RouteChoices.push_back(e.Uid);
  for (const Entry& e : all) out.Nearby.push_back(e.Uid);
  return out;
}
