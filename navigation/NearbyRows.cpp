#include "navigation/NearbyRows.h"

#include <algorithm>
#include <numeric>

#include "world/SpatialIndex.h"

namespace {

bool IsListed(const Node& n, const NearbyFilter& f) {
  return (f.Zoomed || KindShown(f.ShowKinds, n.Kind)) && f.View.Contains(n.SrcX, n.SrcY);
}

bool SameText(const QString& a, const QString& b) {
  // The label shares the item's text: mostly the very same buffer.
  return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// The order of two row keys: below 0, 0 or above 0.
int CompareKeys(const RowKey& a, const RowKey& b) {
  if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix ? -1 : 1;
  return QtPrivate::compareStrings(a.Folded, b.Folded);
}

}  // namespace

bool NearbyRowBuilder::Fits(const Label& l, const Node& n) {
  return l.Item == &n && l.X == n.SrcX && l.Y == n.SrcY && SameText(l.Name, n.Name);
}

bool NearbyRowBuilder::Renew(Labels& labels, size_t pos, const Node& n) {
  Label& l = labels[pos];
  if (Fits(l, n)) return false;
  l.Item = &n;
  l.Name = n.Name;
  l.X = n.SrcX;
  l.Y = n.SrcY;
  const QString text = n.LabelText();
  // Another item with the same text (an item moved up after a removal) keeps its key.
  if (l.Text != text) {
    l.Text = text;
    l.Key = RowKey::Of(l.Text);
  }
  return true;
}

bool NearbyRowBuilder::Before(const Listed& a, const Listed& b) {
  const int c = CompareKeys(a.L->Key, b.L->Key);
  return c != 0 ? c < 0 : a.Order < b.Order;
}

std::vector<NearbyRowBuilder::Listed> NearbyRowBuilder::Merge(const std::vector<Listed>& a,
                                                              const std::vector<Listed>& b) {
  std::vector<Listed> out;
  out.reserve(a.size() + b.size());
  std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out), Before);
  return out;
}

std::vector<NearbyRowBuilder::Listed> NearbyRowBuilder::WorldByWalk(const pList<Node>& items,
                                                                    const NearbyFilter& filter) {
  const int count = items.Count();
  if (World.size() != static_cast<size_t>(count)) {
    World.resize(static_cast<size_t>(count));
    WorldSorted = false;
  }
  std::vector<int> listed;
  for (int i = 0; i < count; ++i) {
    const Node* n = items.Get(i);
    if (n && IsListed(*n, filter)) listed.push_back(i);
  }
  std::vector<Listed> world;
  world.reserve(listed.size());
  if (listed.size() * 4 < static_cast<size_t>(count)) {
    // A part of the world: its own labels, sorted. A label made anew here no longer fits the
    // kept order of all items (the others are checked when that order is needed next).
    for (const int i : listed) {
      if (Renew(World, static_cast<size_t>(i), *items.Get(i))) WorldSorted = false;
      world.push_back({&World[static_cast<size_t>(i)], WorldRef(i), i});
    }
    std::sort(world.begin(), world.end(), Before);
    return world;
  }
  // Most of the world: every item has its label, listed or not, and the order of all of them
  // is kept; the listed ones are taken from it in that order.
  for (int i = 0; i < count; ++i) {
    const Node* n = items.Get(i);
    if (!n)
      World[static_cast<size_t>(i)] = Label{};
    else if (Renew(World, static_cast<size_t>(i), *n))
      WorldSorted = false;
  }
  if (!WorldSorted) {
    WorldOrder.resize(static_cast<size_t>(count));
    std::iota(WorldOrder.begin(), WorldOrder.end(), 0);
    std::sort(WorldOrder.begin(), WorldOrder.end(), [this](int a, int b) {
      return Before({&World[static_cast<size_t>(a)], -1, a},
                    {&World[static_cast<size_t>(b)], -1, b});
    });
    WorldSorted = true;
  }
  std::vector<uint8_t> isListed(static_cast<size_t>(count), 0);
  for (const int i : listed) isListed[static_cast<size_t>(i)] = 1;
  for (const int pos : WorldOrder)
    if (isListed[static_cast<size_t>(pos)])
      world.push_back({&World[static_cast<size_t>(pos)], WorldRef(pos), pos});
  return world;
}

std::vector<NearbyRowBuilder::Listed> NearbyRowBuilder::WorldByIndex(
    const pList<Node>& items, const NearbyFilter& filter, const SpatialIndex& index,
    const std::vector<int>& found) {
  if (Index != &index) Forget(&index);
  ById.resize(std::max(ById.size(), static_cast<size_t>(index.IdCount(items))));
  std::vector<Listed> world;
  std::vector<int> listed;  // positions
  listed.reserve(found.size());
  for (const int pos : found)
    if (IsListed(*items.Get(pos), filter)) listed.push_back(pos);
  world.reserve(listed.size());
  if (listed.size() * 4 < static_cast<size_t>(items.Count())) {
    // A part of the world, sorted on its own. A label that sits in the kept order is left as
    // it is for that order to catch up with; a changed one gets a label for this build.
    for (const int pos : listed) {
      const Node& n = *items.Get(pos);
      const auto id = static_cast<size_t>(index.IdAt(items, pos));
      const Label* label = &ById[id];
      if (!Fits(ById[id], n)) {
        if (ById[id].Ordered) {
          Labels one(1);
          Renew(one, 0, n);
          Fresh.push_back(std::move(one[0]));
          label = &Fresh.back();
        } else {
          Renew(ById, id, n);
        }
      }
      world.push_back({label, WorldRef(pos), pos});
    }
    std::sort(world.begin(), world.end(), Before);
    return world;
  }
  // Most of the world: the kept order of all items, brought up to date, and the listed ones
  // taken from it.
  CatchUp(items, index);
  std::vector<uint8_t> isListed(ById.size(), 0);
  for (const int pos : listed) isListed[static_cast<size_t>(index.IdAt(items, pos))] = 1;
  for (const int id : Order) {
    if (!isListed[static_cast<size_t>(id)]) continue;
    const int pos = index.PosOf(items, id);
    world.push_back({&ById[static_cast<size_t>(id)], WorldRef(pos), pos});
  }
  return world;
}

void NearbyRowBuilder::Forget(const SpatialIndex* index) {
  Index = index;
  Sorting = SortSteps{};
  ById.clear();
  Order.clear();
  OrderReady = false;
  Synced = 0;
  Prepared = 0;
}

bool NearbyRowBuilder::IdBefore(const SpatialIndex& index, const pList<Node>& items, int a,
                                int b) const {
  const int c = CompareKeys(ById[static_cast<size_t>(a)].Key, ById[static_cast<size_t>(b)].Key);
  return c != 0 ? c < 0 : index.PosOf(items, a) < index.PosOf(items, b);
}

void NearbyRowBuilder::SortAll(const pList<Node>& items, const SpatialIndex& index) {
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
    Renew(ById, static_cast<size_t>(id), *n);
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

void NearbyRowBuilder::Unorder(int id) {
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

void NearbyRowBuilder::Reorder(const SpatialIndex& index, const pList<Node>& items, int id) {
  auto at = std::lower_bound(Order.begin(), Order.end(), id,
                             [&](int a, int b) { return IdBefore(index, items, a, b); });
  Order.insert(at, id);
  ById[static_cast<size_t>(id)].Ordered = true;
}

void NearbyRowBuilder::CatchUp(const pList<Node>& items, const SpatialIndex& index) {
  std::vector<int> changed;
  if (OrderReady && Synced == index.Version()) return;
  if (!OrderReady || !index.ChangedSince(items, Synced, changed) ||
      changed.size() * 8 > Order.size()) {
    SortAll(items, index);
    return;
  }
  ById.resize(std::max(ById.size(), static_cast<size_t>(index.IdCount(items))));
  for (const int id : changed) {
    const Node* n = index.ItemOf(items, id);
    Label& l = ById[static_cast<size_t>(id)];
    if (n && l.Ordered && Fits(l, *n)) continue;
    if (l.Ordered) Unorder(id);
    if (!OrderReady) break;
    if (!n) {
      l = Label{};
      continue;
    }
    Renew(ById, static_cast<size_t>(id), *n);
    Reorder(index, items, id);
  }
  if (!OrderReady) {
    SortAll(items, index);
    return;
  }
  Synced = index.Version();
}

bool NearbyRowBuilder::Prepare(const pList<Node>& items, const SpatialIndex& index, int budget) {
  if (Index != &index) Forget(&index);
  if (OrderReady) return true;
  const int ids = index.IdCount(items);
  ById.resize(std::max(ById.size(), static_cast<size_t>(ids)));
  if (Prepared < ids) {
    const int end = std::min(ids, Prepared + std::max(budget, 1));
    for (int id = Prepared; id < end; ++id)
      if (const Node* n = index.ItemOf(items, id)) Renew(ById, static_cast<size_t>(id), *n);
    Prepared = end;
    return false;
  }
  return SortStep(items, index, static_cast<size_t>(std::max(budget, 1)));
}

bool NearbyRowBuilder::SortStep(const pList<Node>& items, const SpatialIndex& index,
                                size_t budget) {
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
      Renew(ById, static_cast<size_t>(id), *items.Get(s.Pos[static_cast<size_t>(id)]));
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

NearbyRows NearbyRowBuilder::Build(const pList<Node>& items, const pList<DetailNode>& detailFiles,
                                   const NearbyFilter& filter, const SpatialIndex* index) {
  Fresh.clear();
  const int count = items.Count();
  std::vector<int> found;
  std::vector<Listed> world =
      index && index->Find(items, filter.View, SpatialIndex::Reach::Located, found)
          ? WorldByIndex(items, filter, *index, found)
          : WorldByWalk(items, filter);

  // Plan items: only the listed ones get labels, sorted plan by plan.
  std::vector<Listed> plans;
  if (filter.ShowDetails) {
    std::unordered_map<const DetailNode*, Labels> seen;
    int order = count;
    for (const DetailNode* d : detailFiles) {
      if (!d) continue;
      Labels& labels = seen[d];
      if (auto kept = Plans.find(d); kept != Plans.end()) labels.swap(kept->second);
      labels.resize(static_cast<size_t>(d->Items.Count()));
      std::vector<Listed> plan;
      auto list = [&](int i) {
        const Node* n = d->Items.Get(i);
        if (!n || !IsListed(*n, filter)) return;
        Renew(labels, static_cast<size_t>(i), *n);
        plan.push_back({&labels[static_cast<size_t>(i)], DetailRef(d->BaseId, i), order + i});
      };
      if (index && index->Find(d->Items, filter.View, SpatialIndex::Reach::Located, found)) {
        for (const int i : found) list(i);
      } else {
        for (int i = 0; i < d->Items.Count(); ++i) list(i);
      }
      order += d->Items.Count();
      std::sort(plan.begin(), plan.end(), Before);
      plans = plans.empty() ? std::move(plan) : Merge(plans, plan);
    }
    // Plans that are gone take their labels with them.
    Plans.swap(seen);
  }

  NearbyRows rows;
  rows.RouteChoices.reserve(world.size());
  for (const Listed& l : world) rows.RouteChoices.push_back({l.L->Text, l.Ref});
  if (plans.empty()) {
    rows.Nearby = rows.RouteChoices;
    return rows;
  }
  // World items come before plan items in item order, so they come first among equal keys.
  rows.Nearby.reserve(world.size() + plans.size());
  for (const Listed& l : Merge(world, plans)) rows.Nearby.push_back({l.L->Text, l.Ref});
  return rows;
}

NearbyRows BuildNearbyRows(const pList<Node>& items, const pList<DetailNode>& detailFiles,
                           const NearbyFilter& filter, const SpatialIndex* index) {
  NearbyRowBuilder builder;
  return builder.Build(items, detailFiles, filter, index);
}
