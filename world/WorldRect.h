// A rectangle of world locations with inclusive bounds: the view rectangle that the painter,
// the hit test, the Nearby list and the typed-location check test locations against, and the
// extent of a town plan.
#pragma once

struct WorldRect {
  int MinX = 0;
  int MaxX = 0;
  int MinY = 0;
  int MaxY = 0;
  // Bounds included: an item on the edge of the view counts as in view.
  constexpr bool Contains(int x, int y) const {
    return MinX <= x && x <= MaxX && MinY <= y && y <= MaxY;
  }
  // Whether the two rectangles share at least one location (edges included). A rectangle of
  // zero width or height meets like any other; an empty one (Min above Max) meets none.
  constexpr bool Meets(const WorldRect& o) const {
    return MinX <= MaxX && MinY <= MaxY && o.MinX <= o.MaxX && o.MinY <= o.MaxY &&
           !(o.MinX > MaxX || o.MaxX < MinX || o.MinY > MaxY || o.MaxY < MinY);
  }
  friend constexpr bool operator==(const WorldRect&, const WorldRect&) = default;
};
