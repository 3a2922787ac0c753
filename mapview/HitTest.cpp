#include "mapview/HitTest.h"

#include <cstdlib>

#include "mapview/ItemGeometry.h"
#include "world/Coords.h"
#include "world/Node.h"
#include "world/ShapeText.h"
#include "world/SpatialIndex.h"
#include "world/World.h"

namespace {

// The box of world locations within radius of x,y (a superset of the disc), in 64 bits
// clamped to int so that a pick near the edge of the coordinates never wraps.
WorldRect AroundPoint(int x, int y, long long radius) {
  const long long r = std::llabs(radius);
  auto clamp = [](long long c) {
    return static_cast<int>(std::clamp<long long>(c, INT32_MIN, INT32_MAX));
  };
  return WorldRect{clamp(x - r), clamp(x + r), clamp(y - r), clamp(y + r)};
}

// Calls f(item, position) for the items of list that reach box as reach says, in list order:
// those the index gives, or, without one that holds the list, every item.
template <class F>
void EachNear(const SpatialIndex* index, const pList<Node>& list, const WorldRect& box,
              SpatialIndex::Reach reach, F f) {
  std::vector<int> found;
  if (index && index->Find(list, box, reach, found)) {
    for (const int pos : found) f(list.Get(pos), pos);
    return;
  }
  int pos = 0;
  for (const Node* n : list) f(n, pos++);
}

}  // namespace

namespace {

// The point of n nearest to x,y closer than the distance whose square is best: best and
// editPoint are lowered to it (the numbering of FindItemAt); false when none is closer.
bool NearerPoint(const Node& n, int x, int y, long long& best, int& editPoint, ShapeCache* shapes,
                 ShapePoints& points) {
  bool found = false;
  auto test = [&](int cx, int cy, int number) {
    const long long dx = static_cast<long long>(x) - cx;
    const long long dy = static_cast<long long>(y) - cy;
    const long long d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      editPoint = number;
      found = true;
    }
  };
  test(n.SrcX, n.SrcY, -1);
  if (n.DestX != 0 || n.DestY != 0) test(n.DestX, n.DestY, -2);
  const bool shaped = n.Kind == KindRoad || n.Kind == KindLines;
  if ((n.Kind == KindBuilding || shaped) && !n.Desc.isEmpty()) {
    if (shapes) {
      const std::vector<QPoint>& pts = shapes->WorldPoints(n);
      for (size_t k = 0; k < pts.size(); ++k) test(pts[k].x(), pts[k].y(), static_cast<int>(k) + 2);
    } else {
      int count = 0;
      ParseShape(n.Desc, points, count);
      for (int k = 0; k < count; ++k)
        test(points[static_cast<size_t>(k)].x(), points[static_cast<size_t>(k)].y(), k + 2);
    }
  }
  return found;
}

}  // namespace

bool FindPointOf(const Node& item, int x, int y, int radius, int& editPoint, ShapeCache* shapes) {
  long long best = static_cast<long long>(radius) * radius;
  ShapePoints points;
  return NearerPoint(item, x, y, best, editPoint, shapes, points);
}

int FindItemAt(const World& w, const ViewState& v, const DisplayOptions& o, int x, int y,
               int radius, int& editPoint, ShapeCache* shapes, const SpatialIndex* index) {
  // Squares in 64 bits: a far shape point of a road (roads are not culled) must not wrap
  // around into a near one.
  long long best = static_cast<long long>(radius) * radius;
  int result = -1;
  ShapePoints points;

  const WorldRect view = ViewRect(v);
  auto consider = [&](const Node* n, int ref) {
    if (!KindDrawn(v, o, n->Kind)) return;
    const bool shaped = DrawnAnywhere(n->Kind);
    if (!shaped && !view.Contains(n->SrcX, n->SrcY) && !view.Contains(n->DestX, n->DestY)) return;
    if (NearerPoint(*n, x, y, best, editPoint, shapes, points)) result = ref;
  };

  // Only a point within the radius can be found: the index gives the items with one in the
  // box around the disc, in the order of the walk, so ties go the same way.
  const WorldRect near = AroundPoint(x, y, radius);
  const auto picked = SpatialIndex::Reach::Picked;
  EachNear(index, w.Items, near, picked,
           [&](const Node* n, int pos) { consider(n, WorldRef(pos)); });
  if (v.ShowDetails) {
    for (const DetailNode* d : w.DetailFiles)
      EachNear(index, d->Items, near, picked,
               [&](const Node* n, int pos) { consider(n, DetailRef(d->BaseId, pos)); });
  }
  return result;
}

std::vector<int> ItemsNearPointer(const World& w, const ViewState& v, const DisplayOptions& o,
                                  int x, int y, int radius, const SpatialIndex* index) {
  const long long r = radius;
  const WorldRect view = ViewRect(v);
  std::vector<int> refs;
  EachNear(index, w.Items, AroundPoint(x, y, radius), SpatialIndex::Reach::Located,
           [&](const Node* n, int pos) {
             if (!KindDrawn(v, o, n->Kind)) return;
             if (!view.Contains(n->SrcX, n->SrcY)) return;
             const long long dx = static_cast<long long>(x) - n->SrcX;
             const long long dy = static_cast<long long>(y) - n->SrcY;
             if (dx * dx + dy * dy <= r * r) refs.push_back(WorldRef(pos));
           });
  return refs;
}

QString MapHintText(const World& w, const ViewState& v, const DisplayOptions& o, int x, int y,
                    int* itemRef, ShapeCache* shapes, const SpatialIndex* index) {
  int scratch = -1;  // the hint must not move the selected item's EditPoint
  const int ref = FindItemAt(w, v, o, x, y, PickRadiusAt(v), scratch, shapes, index);
  const Node* n = w.ItemByRef(ref, v.ShowDetails);
  if (itemRef) *itemRef = n ? ref : -1;
  if (!n) return QString();
  if (n->Kind == KindNote && !n->Desc.isEmpty()) return n->Desc;
  return n->Name;
}

HintPlace MapHintPlace(const ViewState& v, int x, int y) {
  const QPoint p = WorldToScreen(v, x, y);
  return {p, p - QPoint(4, 4), p + QPoint(4, 4)};
}

QPoint PointerPos(const ViewState& v, QPoint drawerPos) {
  return drawerPos + QPoint(v.HPos, v.VPos);
}

QString PointerText(int x, int y) { return FormatLat(y) + QStringLiteral(", ") + FormatLong(x); }
