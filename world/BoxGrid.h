// A loose grid of rectangles keyed on a stretch of the world: finds the members whose box
// meets a query box by looking only at the cells near it. Points are boxes of no size.
//
// The cells come in levels, each twice as coarse as the one below; a box lives at the finest
// level whose cells are at least as large as the box, in the cell of its top-left corner, so
// every box is in exactly one cell and a long portal line costs no more than a point. The
// members filed by the last packing sit in one array with their boxes, cell after cell, so
// that a query reads the cells it looks at front to back; members put or moved since wait in
// a short loose list until the next packing, so a change costs O(1) and never files a million
// boxes again.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "world/WorldRect.h"

class BoxGrid {
 public:
  // Lays the grid over extent (a box outside it is filed at its edge) for about count members
  // with ids below about ids, and forgets every member.
  void Reset(const WorldRect& extent, int count, int ids);
  // Adds member id (0 or more) with box, or moves it there; a box with Min above Max is taken
  // as its corners in order.
  void Put(int id, const WorldRect& box);
  // Takes member id out; nothing when it is none.
  void Drop(int id);
  // Files every member in its cell. Put does it by itself once enough members wait loose;
  // after Reset it waits for this call, so that filling a grid files each member once.
  void Pack();
  bool Holds(int id) const {
    return id >= 0 && id < static_cast<int>(State.size()) && State[static_cast<size_t>(id)] != None;
  }
  int Size() const { return Count; }
  // The smallest box around every box put since Reset (it does not shrink when boxes go).
  const WorldRect& Bounds() const { return Around; }

  // Calls f(id) once for every member whose box meets q (bounds included), in no set order.
  template <class F>
  void Query(const WorldRect& q, F&& f) const;
  // Calls f(id) once for every member, in no set order.
  template <class F>
  void Each(F&& f) const {
    for (size_t k = 0; k < Packed.size(); ++k)
      if (Current(k)) f(Packed[k].Id);
    for (const Entry& e : Loose) f(e.Id);
  }

 private:
  struct Entry {
    WorldRect Box;
    int Id = -1;
  };
  struct Level {
    int Shift = 0;    // cells are 1 << Shift hundredths wide and high
    int Columns = 0;  // cells per row
    int Rows = 0;
    int FirstCell = 0;  // of this level in CellStart
    int Filed = 0;      // members packed at this level
  };
  // State of an id: None, k >= 0 (its entry is Packed[k]) or LooseAt(k) (its entry is
  // Loose[k]). A packed entry whose id's state names another place is stale: the member moved
  // away or went since the packing, and the next packing drops the entry.
  static constexpr int None = -1;
  static int LooseAt(size_t k) { return -2 - static_cast<int>(k); }
  static size_t LoosePlace(int state) { return static_cast<size_t>(-2 - state); }
  bool Current(size_t k) const {
    return State[static_cast<size_t>(Packed[k].Id)] == static_cast<int>(k);
  }
  int LevelOf(const WorldRect& clamped) const;
  int CellOf(const WorldRect& box) const;  // the cell a box belongs in (all levels counted)
  WorldRect Clamped(const WorldRect& b) const;

  WorldRect Extent;
  WorldRect Around{1, 0, 1, 0};
  std::vector<Level> Levels;
  std::vector<int> State;      // by id
  std::vector<int> CellStart;  // packed entries of cell c: Packed[CellStart[c] .. CellStart[c+1])
  std::vector<Entry> Packed;
  std::vector<Entry> Loose;  // members put or moved since the last packing
  int Count = 0;             // members
  bool Filling = true;       // from Reset until the first Pack: no packing by itself
};

template <class F>
void BoxGrid::Query(const WorldRect& q, F&& f) const {
  if (Count == 0 || !q.Meets(Around)) return;
  if (!Packed.empty()) {
    const WorldRect c = Clamped(q);
    for (const Level& l : Levels) {
      if (!l.Filed) continue;
      // A box filed in column k starts in it and reaches at most one cell further right.
      const int x0 = std::max(((c.MinX - Extent.MinX) >> l.Shift) - 1, 0);
      const int x1 = std::min((c.MaxX - Extent.MinX) >> l.Shift, l.Columns - 1);
      const int y0 = std::max(((c.MinY - Extent.MinY) >> l.Shift) - 1, 0);
      const int y1 = std::min((c.MaxY - Extent.MinY) >> l.Shift, l.Rows - 1);
      for (int y = y0; y <= y1; ++y) {
        const auto row = static_cast<size_t>(l.FirstCell + y * l.Columns);
        const auto end = static_cast<size_t>(CellStart[row + static_cast<size_t>(x1) + 1]);
        for (auto k = static_cast<size_t>(CellStart[row + static_cast<size_t>(x0)]); k < end; ++k)
          if (q.Meets(Packed[k].Box) && Current(k)) f(Packed[k].Id);
      }
    }
  }
  for (const Entry& e : Loose)
    if (q.Meets(e.Box)) f(e.Id);
}
