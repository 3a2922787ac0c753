#include "navigation/NearbyRows.h"


namespace {

bool Listed(const Node& n, const NearbyFilter& f) {
  return (f.Zoomed || KindShown(f.ShowKinds, n.Kind)) && f.View.Contains(n.SrcX, n.SrcY);
}

}  // namespace

const NearbyRowBuilder::Label& NearbyRowBuilder::LabelOf(const Node& n) {
  Label& l = Labels[&n];
  if (l.Seen == 0 || l.X != n.SrcX || l.Y != n.SrcY || l.Name != n.Name) {
    l.Name = n.Name;
    l.X = n.SrcX;
    l.Y = n.SrcY;
    l.Text = n.LabelText();
    l.Key = RowKey::Of(l.Text);
  }
  l.Seen = Generation;
  ++Visited;
  return l;
}

void NearbyRowBuilder::Forget() {
  // Items freed since (a reload, deletions) leave entries behind; drop those not seen in
  // this build once they outnumber the live ones.
  if (Labels.size() <= 2 * Visited + 1024) return;
  for (auto it = Labels.begin(); it != Labels.end();) {
    if (it->second.Seen != Generation)
      it = Labels.erase(it);
    else
      ++it;
  }
}

NearbyRows NearbyRowBuilder::Build(const pList<Node>& items, const pList<DetailNode>& detailFiles,
                                   const NearbyFilter& filter) {
  if (++Generation == 0) Generation = 1;
  Visited = 0;
  NearbyRows rows;
  std::vector<const RowKey*> nearbyKeys;
  std::vector<const RowKey*> choiceKeys;
  int pos = 0;
  for (const Node* n : items) {
    if (n && Listed(*n, filter)) {
      const Label& l = LabelOf(*n);
      const ItemRef ref = WorldRef(pos);
      rows.RouteChoices.push_back({l.Text, ref});
      choiceKeys.push_back(&l.Key);
      rows.Nearby.push_back({l.Text, ref});
      nearbyKeys.push_back(&l.Key);
    }
    ++pos;
  }
  if (filter.ShowDetails) {
    for (const DetailNode* d : detailFiles) {
      if (!d) continue;
      int i = 0;
      for (const Node* n : d->Items) {
        if (n && Listed(*n, filter)) {
          const Label& l = LabelOf(*n);
          rows.Nearby.push_back({l.Text, DetailRef(d->BaseId, i)});
          nearbyKeys.push_back(&l.Key);
        }
        ++i;
      }
    }
  }
  // The keys point into Labels: an unordered_map keeps its elements in place as it grows.
  SortItemRows(rows.Nearby, nearbyKeys);
  SortItemRows(rows.RouteChoices, choiceKeys);
  Forget();
  return rows;
}

NearbyRows BuildNearbyRows(const pList<Node>& items, const pList<DetailNode>& detailFiles,
                           const NearbyFilter& filter) {
  NearbyRowBuilder builder;
  return builder.Build(items, detailFiles, filter);
}
