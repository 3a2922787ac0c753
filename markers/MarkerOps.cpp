#include "markers/MarkerOps.h"

#include "world/Coords.h"
#include "world/Records.h"

QString MarkerNameOrDefault(const QString& typed) {
  return TrimBlanks(typed).isEmpty() ? QStringLiteral("Marker") : typed;
}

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

std::vector<std::unique_ptr<Node>> RemoveAllMarkers(World& w, FileResult* userSaved) {
  std::vector<std::unique_ptr<Node>> removed;
  bool userChanged = false;
  for (int i = 0; i < w.Items.Count();) {
    Node* n = w.Items.Get(i);
    if (n->Kind != KindMarker) {
      ++i;
    } else if (w.InMarkersFile(*n)) {
      removed.push_back(w.Items.Take(i));
    } else if (n->UserMade) {
      // The user's own item leaves User.dat with its copy there.
      if (Node* copy = World::FindById(&w.Changes, n)) removed.emplace_back(w.Changes.Remove(copy));
      removed.push_back(w.Items.Take(i));
      userChanged = true;
    } else {
      // A database item goes as the Delete button takes it: it becomes its own delete record,
      // which keeps it away at every later start.
      n->Desc = QStringLiteral("delete");
      w.Changes.Add(w.Items.Take(i));
      userChanged = true;
    }
  }
  // User.dat is written only when it loses something: a file the player keeps in a form of
  // their own stays as it is.
  if (userChanged) {
    FileResult saved = w.SaveUser();
    if (userSaved) *userSaved = std::move(saved);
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

std::vector<MarkerSpot> MarkerSpots(const World& w) {
  std::vector<MarkerSpot> spots;
  for (const Node* n : w.Items)
    if (n->Kind == KindMarker) spots.push_back({n->Name, n->SrcX, n->SrcY});
  return spots;
}
