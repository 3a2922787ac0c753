#include "mapview/PanQueries.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

int Width(const WorldRect& r) { return r.MaxX - r.MinX; }
int Height(const WorldRect& r) { return r.MaxY - r.MinY; }

// Whether two boxes are of one size but for the truncation of the view's edges to world
// locations (a pan), so that the positions of one, grown by the strips, stay close to the
// other's.
double Area(const WorldRect& r) {
  return (static_cast<double>(Width(r)) + 1) * (static_cast<double>(Height(r)) + 1);
}
bool Inside(const WorldRect& a, const WorldRect& b) {
  return b.MinX <= a.MinX && a.MaxX <= b.MaxX && b.MinY <= a.MinY && a.MaxY <= b.MaxY;
}

bool SameSize(const WorldRect& a, const WorldRect& b) {
  return std::abs(Width(a) - Width(b)) <= Width(b) / 64 + 2 &&
         std::abs(Height(a) - Height(b)) <= Height(b) / 64 + 2;
}

}  // namespace

int PanQueries::Uncovered(const WorldRect& box, const WorldRect& from, WorldRect (&parts)[4]) {
  int n = 0;
  // A location of box outside from lies beyond one of from's edges: left or right of it (over
  // box's whole height), or above or below it (over box's whole width).
  if (box.MinX < from.MinX) parts[n++] = {box.MinX, std::min(box.MaxX, from.MinX), box.MinY, box.MaxY};
  if (box.MaxX > from.MaxX) parts[n++] = {std::max(box.MinX, from.MaxX), box.MaxX, box.MinY, box.MaxY};
  if (box.MinY < from.MinY) parts[n++] = {box.MinX, box.MaxX, box.MinY, std::min(box.MaxY, from.MinY)};
  if (box.MaxY > from.MaxY) parts[n++] = {box.MinX, box.MaxX, std::max(box.MinY, from.MaxY), box.MaxY};
  return n;
}

bool PanQueries::Ask(const Entry& e, const WorldRect& box, std::vector<int>& out) const {
  return e.Kind == Query::Drawn ? e.Index->Find(*e.List, box, SpatialIndex::Reach::Drawn, out)
                                : e.Index->FindPortalLines(*e.List, box, out);
}

const std::vector<int>* PanQueries::Find(const SpatialIndex& index, const pList<Node>& list,
                                         Query query, const WorldRect& box) {
  auto it = std::find_if(Kept.begin(), Kept.end(), [&](const Entry& e) {
    return e.Index == &index && e.List == &list && e.Kind == query;
  });
  if (it == Kept.end()) {
    if (Kept.size() >= MaxEntries)
      Kept.erase(std::min_element(Kept.begin(), Kept.end(), [](const Entry& a, const Entry& b) {
        return a.LastUse < b.LastUse;
      }));
    it = Kept.emplace(Kept.end());
    it->Index = &index;
    it->List = &list;
    it->Kind = query;
  }
  Entry& e = *it;
  e.LastUse = ++Uses;
  // The box asked whole last (the kept positions may cover more: Box).
  const bool grow = e.Version == index.Version() && !e.Positions.empty() && e.Box.Meets(box) &&
                    SameSize(e.Asked, box) && e.Positions.size() <= 2 * e.FreshCount + 4096 &&
                    Area(e.Box) <= (query == Query::PortalLines ? 5 : 3) * Area(box);
  Stamp = 0;
  if (grow && (e.Positions.size() == static_cast<size_t>(list.Count()) || Inside(box, e.Box))) {
    Stamp = e.Stamp;
    return &e.Positions;  // nothing to ask: every position, or a box inside what is covered
  }
  if (grow) {
    // What the kept positions are to cover next: the box, and for portal lines, whose every
    // query costs much the same whatever its size (the long lines meet any box), half a box
    // more in the direction of the move, so that the next steps of the pan need no query.
    WorldRect next = e.Box;
    const int aheadX = query == Query::PortalLines ? Width(box) / 2 : 0;
    const int aheadY = query == Query::PortalLines ? Height(box) / 2 : 0;
    if (box.MinX < next.MinX) next.MinX = box.MinX - aheadX;
    if (box.MaxX > next.MaxX) next.MaxX = box.MaxX + aheadX;
    if (box.MinY < next.MinY) next.MinY = box.MinY - aheadY;
    if (box.MaxY > next.MaxY) next.MaxY = box.MaxY + aheadY;
    WorldRect parts[4];
    const int n = Uncovered(next, e.Box, parts);
    for (int k = 0; k < n; ++k) {
      if (!Ask(e, parts[k], Part)) {
        e.Positions.clear();
        e.Version = 0;
        e.Stamp = ++Stamps;
        return nullptr;
      }
      if (Part.empty()) continue;
      e.Stamp = ++Stamps;
      Merged.clear();
      Merged.reserve(e.Positions.size() + Part.size());
      std::set_union(e.Positions.begin(), e.Positions.end(), Part.begin(), Part.end(),
                     std::back_inserter(Merged));
      e.Positions.swap(Merged);
    }
    e.Box = next;
    Stamp = e.Stamp;
    return &e.Positions;
  }
  // Portal lines half a box around as well: the first step of a pan then needs no query.
  WorldRect ask = box;
  if (query == Query::PortalLines) {
    const int aroundX = Width(box) / 2;
    const int aroundY = Height(box) / 2;
    ask = {box.MinX - aroundX, box.MaxX + aroundX, box.MinY - aroundY, box.MaxY + aroundY};
  }
  if (!Ask(e, ask, e.Positions)) {
    e.Version = 0;
    e.Stamp = ++Stamps;
    return nullptr;
  }
  e.Version = index.Version();
  e.Box = ask;
  e.Asked = box;
  e.FreshCount = e.Positions.size();
  e.Stamp = Stamp = ++Stamps;
  return &e.Positions;
}
