#include "mapview/HitTest.h"

#include "world/ShapeText.h"
#include "world/Coords.h"
#include "world/Node.h"
#include "world/World.h"

int FindItemAt(const World& w, const ViewState& v, const DisplayOptions& o, int x, int y,
               int radius, int& editPoint, ShapeCache* shapes) {
  // Squares in 64 bits: a far shape point of a road (roads are not culled) must not wrap
  // around into a near one.
  long long best = static_cast<long long>(radius) * radius;
  int result = -1;
  ShapePoints points;

  const WorldRect view = ViewRect(v);
  auto consider = [&](const Node* n, int ref) {
    if (!v.Zoomed && !KindShown(o.ShowKinds, n->Kind)) return;
    const bool shaped = n->Kind == KindRoad || n->Kind == KindLines;
    if (!shaped && !view.Contains(n->SrcX, n->SrcY) && !view.Contains(n->DestX, n->DestY)) return;
    auto test = [&](int cx, int cy, int number) {
      const long long dx = static_cast<long long>(x) - cx;
      const long long dy = static_cast<long long>(y) - cy;
      const long long d = dx * dx + dy * dy;
      if (d < best) {
        best = d;
        result = ref;
        editPoint = number;
      }
    };
    test(n->SrcX, n->SrcY, -1);
    if (n->DestX != 0 || n->DestY != 0) test(n->DestX, n->DestY, -2);
    if ((n->Kind == KindBuilding || shaped) && !n->Desc.isEmpty()) {
      if (shapes) {
        const std::vector<QPoint>& pts = shapes->WorldPoints(*n);
        for (size_t k = 0; k < pts.size(); ++k)
          test(pts[k].x(), pts[k].y(), static_cast<int>(k) + 2);
      } else {
        int count = 0;
        ParseShape(n->Desc, points, count);
        for (int k = 0; k < count; ++k)
          test(points[static_cast<size_t>(k)].x(), points[static_cast<size_t>(k)].y(), k + 2);
      }
    }
  };

  int pos = 0;
  for (const Node* n : w.Items) consider(n, WorldRef(pos++));
  if (v.ShowDetails) {
    for (const DetailNode* d : w.DetailFiles) {
      pos = 0;
      for (const Node* n : d->Items) consider(n, DetailRef(d->BaseId, pos++));
    }
  }
  return result;
}

QString MapHintText(const World& w, const ViewState& v, const DisplayOptions& o, int x, int y,
                    int* itemRef, ShapeCache* shapes) {
  int scratch = -1;  // the hint must not move the selected item's EditPoint
  const int level = v.ZoomLevel >= 1 && v.ZoomLevel <= MaxZoomLevel ? v.ZoomLevel : 1;
  const int ref = FindItemAt(w, v, o, x, y, PickRadius[level], scratch, shapes);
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
