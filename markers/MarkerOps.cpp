#include "markers/MarkerOps.h"

#include "world/Records.h"

ItemRef AddMarker(World& w, int id, const QString& name, int x, int y) {
  auto marker = std::make_unique<Node>();
  marker->Id = id;
  marker->Name = name;
  marker->SrcX = x;
  marker->SrcY = y;
  marker->Kind = KindMarker;
  FitToRecord(*marker);
  const ItemRef ref = WorldRef(w.Items.Count());
  w.Items.Add(std::move(marker));
  return ref;
}

std::vector<std::unique_ptr<Node>> RemoveAllMarkers(World& w) {
  std::vector<std::unique_ptr<Node>> removed;
  for (int i = 0; i < w.Items.Count();) {
    if (w.InMarkersFile(*w.Items.Get(i))) {
      removed.push_back(w.Items.Take(i));
    } else {
      ++i;
    }
  }
  return removed;
}

std::vector<MarkerEntry> MarkerEntries(const World& w) {
  std::vector<MarkerEntry> entries;
  for (int i = 0; i < w.Items.Count(); ++i) {
    const Node* n = w.Items.Get(i);
    if (n && n->Kind == KindMarker) entries.push_back({n->Name, WorldRef(i)});
  }
  return entries;
}
