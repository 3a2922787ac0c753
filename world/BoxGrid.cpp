#include "world/BoxGrid.h"

#include <cmath>

namespace {

// Members waiting loose before the grid files them all again: every query looks at each of
// them, every packing at every member, so the list stays short on a big grid and packing
// stays rare on a small one.
size_t LooseLimit(size_t members) { return std::clamp<size_t>(members / 64, 256, 4096); }

}  // namespace

void BoxGrid::Reset(const WorldRect& extent, int count, int ids) {
  // Kept well inside int, so that offsets into it and cell sizes never overflow.
  constexpr int Far = 1 << 29;
  Extent = WorldRect{std::clamp(extent.MinX, -Far, Far), std::clamp(extent.MaxX, -Far, Far),
                     std::clamp(extent.MinY, -Far, Far), std::clamp(extent.MaxY, -Far, Far)};
  if (Extent.MaxX < Extent.MinX) Extent.MaxX = Extent.MinX;
  if (Extent.MaxY < Extent.MinY) Extent.MaxY = Extent.MinY;
  Around = WorldRect{1, 0, 1, 0};
  // The states reach as far as the largest id put: a grid that is to hold nobody takes no
  // room for them. Room for some more, so that the first ones put do not move the array.
  State.clear();
  if (count > 0) State.reserve(static_cast<size_t>(std::max(ids, 0)) * 17 / 16 + 64);
  Packed.clear();
  Packed.shrink_to_fit();
  Loose.clear();
  Loose.reserve(static_cast<size_t>(std::max(count, 0)));
  Count = 0;
  Filling = true;

  // About four members to a cell of the finest level, at most 1024 cells a side.
  const int side = std::clamp(static_cast<int>(std::sqrt(std::max(count, 1) / 4.0)), 1, 1024);
  const long long size = std::max<long long>(static_cast<long long>(Extent.MaxX) - Extent.MinX,
                                             static_cast<long long>(Extent.MaxY) - Extent.MinY) +
                         1;
  int shift = 0;
  while ((1LL << shift) * side < size) ++shift;
  Levels.clear();
  int first = 0;
  for (;; ++shift) {
    Level l;
    l.Shift = shift;
    l.Columns =
        static_cast<int>(((static_cast<long long>(Extent.MaxX) - Extent.MinX) >> shift) + 1);
    l.Rows = static_cast<int>(((static_cast<long long>(Extent.MaxY) - Extent.MinY) >> shift) + 1);
    l.FirstCell = first;
    first += l.Columns * l.Rows;
    Levels.push_back(l);
    if (l.Columns == 1 && l.Rows == 1) break;
  }
  CellStart.assign(static_cast<size_t>(first) + 1, 0);
}

WorldRect BoxGrid::Clamped(const WorldRect& b) const {
  return WorldRect{
      std::clamp(b.MinX, Extent.MinX, Extent.MaxX), std::clamp(b.MaxX, Extent.MinX, Extent.MaxX),
      std::clamp(b.MinY, Extent.MinY, Extent.MaxY), std::clamp(b.MaxY, Extent.MinY, Extent.MaxY)};
}

int BoxGrid::LevelOf(const WorldRect& c) const {
  const int size = std::max(c.MaxX - c.MinX, c.MaxY - c.MinY);
  for (size_t k = 0; k < Levels.size(); ++k)
    if ((1LL << Levels[k].Shift) >= size) return static_cast<int>(k);
  return static_cast<int>(Levels.size()) - 1;
}

int BoxGrid::CellOf(const WorldRect& box) const {
  const WorldRect c = Clamped(box);
  const Level& l = Levels[static_cast<size_t>(LevelOf(c))];
  const int x = (c.MinX - Extent.MinX) >> l.Shift;
  const int y = (c.MinY - Extent.MinY) >> l.Shift;
  return l.FirstCell + y * l.Columns + x;
}

void BoxGrid::Put(int id, const WorldRect& given) {
  if (id < 0 || Levels.empty()) return;
  WorldRect box = given;
  if (box.MaxX < box.MinX) std::swap(box.MinX, box.MaxX);
  if (box.MaxY < box.MinY) std::swap(box.MinY, box.MaxY);
  if (Around.MinX > Around.MaxX) {
    Around = box;
  } else {
    Around.MinX = std::min(Around.MinX, box.MinX);
    Around.MaxX = std::max(Around.MaxX, box.MaxX);
    Around.MinY = std::min(Around.MinY, box.MinY);
    Around.MaxY = std::max(Around.MaxY, box.MaxY);
  }
  if (static_cast<size_t>(id) >= State.size()) State.resize(static_cast<size_t>(id) + 1, None);
  int& state = State[static_cast<size_t>(id)];
  if (state >= 0) {
    Entry& e = Packed[static_cast<size_t>(state)];
    // Still in its packed cell: nothing else to do.
    if (CellOf(box) == CellOf(e.Box)) {
      e.Box = box;
      return;
    }
    state = LooseAt(Loose.size());
    Loose.push_back({box, id});
  } else if (state != None) {
    // Loose: it stays loose.
    Loose[LoosePlace(state)].Box = box;
    return;
  } else {
    state = LooseAt(Loose.size());
    Loose.push_back({box, id});
    ++Count;
  }
  if (!Filling && Loose.size() > LooseLimit(static_cast<size_t>(Count))) Pack();
}

void BoxGrid::Drop(int id) {
  if (!Holds(id)) return;
  int& state = State[static_cast<size_t>(id)];
  if (state != None && state < 0) {
    const size_t k = LoosePlace(state);
    Loose[k] = Loose.back();
    State[static_cast<size_t>(Loose[k].Id)] = LooseAt(k);
    Loose.pop_back();
  }
  // A packed one leaves a stale entry in its cell, which queries skip (its id's state names
  // no entry there any more) and the next packing drops.
  state = None;
  --Count;
}

void BoxGrid::Pack() {
  Filling = false;
  if (Levels.empty()) return;
  std::fill(CellStart.begin(), CellStart.end(), 0);
  for (Level& l : Levels) l.Filed = 0;
  // Every member once: the current packed entries, then the loose ones.
  auto each = [this](auto&& f) {
    for (size_t k = 0; k < Packed.size(); ++k)
      if (Current(k)) f(Packed[k]);
    for (const Entry& e : Loose) f(e);
  };
  each([this](const Entry& e) { ++CellStart[static_cast<size_t>(CellOf(e.Box)) + 1]; });
  for (size_t c = 1; c < CellStart.size(); ++c) CellStart[c] += CellStart[c - 1];
  // Exactly as many entries as members, without room to spare: new ones wait loose.
  std::vector<Entry> packed(static_cast<size_t>(Count));
  {
    std::vector<int> fill(CellStart.begin(), CellStart.end() - 1);
    each([&](const Entry& e) {
      packed[static_cast<size_t>(fill[static_cast<size_t>(CellOf(e.Box))]++)] = e;
    });
  }
  Packed.swap(packed);
  std::vector<Entry>().swap(packed);
  for (size_t k = 0; k < Packed.size(); ++k)
    State[static_cast<size_t>(Packed[k].Id)] = static_cast<int>(k);
  for (Level& l : Levels) {
    const int end = l.FirstCell + l.Columns * l.Rows;
    l.Filed = CellStart[static_cast<size_t>(end)] - CellStart[static_cast<size_t>(l.FirstCell)];
  }
  // The first filling put every member in the loose list; from here on it stays short.
  if (Loose.capacity() > 2 * LooseLimit(static_cast<size_t>(Count)))
    std::vector<Entry>().swap(Loose);
  else
    Loose.clear();
}
