#include "navigation/NearbyRows.h"

#include <algorithm>
#include <numeric>

namespace {

bool IsListed(const Node& n, const NearbyFilter& f) {
  return (f.Zoomed || KindShown(f.ShowKinds, n.Kind)) && f.View.Contains(n.SrcX, n.SrcY);
}

bool SameText(const QString& a, const QString& b) {
  // The label shares the item's text: mostly the very same buffer.
  return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

}  // namespace

bool NearbyRowBuilder::Renew(Labels& labels, size_t pos, const Node& n) {
  Label& l = labels[pos];
  if (l.Item == &n && l.X == n.SrcX && l.Y == n.SrcY && SameText(l.Name, n.Name)) return false;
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
  if (a.L->Key.Prefix != b.L->Key.Prefix) return a.L->Key.Prefix < b.L->Key.Prefix;
  const int c = QtPrivate::compareStrings(a.L->Key.Folded, b.L->Key.Folded);
  return c != 0 ? c < 0 : a.Order < b.Order;
}

std::vector<NearbyRowBuilder::Listed> NearbyRowBuilder::Merge(const std::vector<Listed>& a,
                                                              const std::vector<Listed>& b) {
  std::vector<Listed> out;
  out.reserve(a.size() + b.size());
  std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out), Before);
  return out;
}

NearbyRows NearbyRowBuilder::Build(const pList<Node>& items, const pList<DetailNode>& detailFiles,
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
  } else {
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
  }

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
      for (int i = 0; i < d->Items.Count(); ++i, ++order) {
        const Node* n = d->Items.Get(i);
        if (!n || !IsListed(*n, filter)) continue;
        Renew(labels, static_cast<size_t>(i), *n);
        plan.push_back({&labels[static_cast<size_t>(i)], DetailRef(d->BaseId, i), order});
      }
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
                           const NearbyFilter& filter) {
  NearbyRowBuilder builder;
  return builder.Build(items, detailFiles, filter);
}
