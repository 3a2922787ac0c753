#include "world/SpatialIndex.h"

#include <algorithm>
#include <iterator>

#include "world/BoxGrid.h"
#include "world/ShapeText.h"
#include "world/World.h"

namespace {

WorldRect PointBox(int x, int y) { return WorldRect{x, x, y, y}; }

bool HasDest(const Node& n) { return n.DestX != 0 || n.DestY != 0; }
bool IsPathKind(int kind) { return kind == KindRoad || kind == KindLines; }
bool IsPath(const Node& n) { return IsPathKind(n.Kind); }
bool IsShaped(const Node& n) { return n.Kind == KindBuilding || IsPath(n); }
bool IsPortalLine(const Node& n) { return n.Kind == KindPortal && HasDest(n); }

void Grow(WorldRect& r, int x, int y) {
  if (r.MinX > r.MaxX) {
    r = PointBox(x, y);
    return;
  }
  r.MinX = std::min(r.MinX, x);
  r.MaxX = std::max(r.MaxX, x);
  r.MinY = std::min(r.MinY, y);
  r.MaxY = std::max(r.MaxY, y);
}

// The box around the shape points of n (as the hit test reads them), or an empty box.
WorldRect ShapeBox(const Node& n) {
  WorldRect box{1, 0, 1, 0};
  if (!IsShaped(n) || n.Desc.isEmpty()) return box;
  ShapePoints points;
  int count = 0;
  ParseShape(n.Desc, points, count);
  for (int k = 0; k < count; ++k)
    Grow(box, points[static_cast<size_t>(k)].x(), points[static_cast<size_t>(k)].y());
  return box;
}

// Whether the segment a-b meets r (bounds included).
bool SegmentMeets(int ax, int ay, int bx, int by, const WorldRect& r) {
  if (r.Contains(ax, ay) || r.Contains(bx, by)) return true;
  if (!r.Meets(WorldRect{std::min(ax, bx), std::max(ax, bx), std::min(ay, by), std::max(ay, by)}))
    return false;
  // Within the box, the segment misses the rectangle only when all four corners lie strictly
  // on one side of its line. Products of two 32-bit spans need more than 64 bits.
  const __int128 dx = static_cast<__int128>(bx) - ax;
  const __int128 dy = static_cast<__int128>(by) - ay;
  int above = 0;
  int below = 0;
  for (const int cx : {r.MinX, r.MaxX})
    for (const int cy : {r.MinY, r.MaxY}) {
      const __int128 side =
          dx * (static_cast<__int128>(cy) - ay) - dy * (static_cast<__int128>(cx) - ax);
      if (side > 0) ++above;
      if (side < 0) ++below;
    }
  return above < 4 && below < 4;
}

SpatialIndex::Spot SpotOf(const Node& n) {
  SpatialIndex::Spot s;
  s.SrcX = n.SrcX;
  s.SrcY = n.SrcY;
  s.DestX = n.DestX;
  s.DestY = n.DestY;
  s.Kind = n.Kind;
  s.NameLength = static_cast<uint16_t>(std::min<qsizetype>(n.Name.size(), 65535));
  n.Name.Visit([&](auto name) {
    unsigned top = 0;
    bool controls = false;
    for (const auto c : name) {
      const unsigned u = Code(c);
      top = std::max(top, u);
      controls = controls || u < 0x20 || (u >= 0x7f && u < 0xa0);
    }
    s.NameLatin1 = top <= 0xff;
    s.NameControls = controls;
  });
  return s;
}

// Keeps locations inside a stretch of some sixty times the world picture: a grid laid over
// a far outlier would put every other item in one cell. Items beyond are filed at its edge.
constexpr int GridReach = 1 << 16;

}  // namespace

// One indexed list: its items by stable number, and the grids of their points. A number's item
// and document number are those at its position (list.Get(Pos[id]), UidAt[Pos[id]]), so that
// a million items cost no pointer and no number more each.
struct ListIndex {
  const pList<Node>* List = nullptr;
  const DetailNode* Plan = nullptr;  // null: the world's Items
  std::vector<int> ByPos;            // number at each position
  std::vector<uint32_t> UidAt;       // the document's number of the item at each position
  std::vector<int> Pos;              // by number; -1: free
  std::vector<int> Free;
  BoxGrid Locations;
  BoxGrid Ends;            // destinations that are not (0,0)
  BoxGrid Shapes;          // boxes of the shape points of buildings, roads and lines
  BoxGrid Lines;           // portal lines (world list only)
  std::vector<int> Paths;  // numbers of roads and lines items, ascending (a few in a world)
  // By number; a free number keeps a default spot, so that a number is in Paths exactly when
  // its spot's kind is a road's or lines'.
  std::vector<SpatialIndex::Spot> SpotById;
  uint64_t Since = 0;  // the version at which it was first indexed

  bool Holds(const pList<Node>& list) const {
    return &list == List && ByPos.size() == static_cast<size_t>(list.Count());
  }
  uint32_t UidOf(int id) const {
    return UidAt[static_cast<size_t>(Pos[static_cast<size_t>(id)])];
  }
};

struct SpatialIndex::Impl {
  const pList<Node>* WorldItems = nullptr;
  const pList<DetailNode>* Plans = nullptr;
  std::vector<std::unique_ptr<ListIndex>> Lists;  // [0] the world; null: a plan gone
  struct Place {
    uint32_t List = 0;
    int Id = -1;
  };
  // By the document's number of an item (Node::Uid): its list and number in the index.
  std::vector<Place> Where;
  const Place* Find(const Node* n) const {
    if (!n) return nullptr;
    const uint32_t u = n->Uid();
    return u < Where.size() && Where[u].Id >= 0 ? &Where[u] : nullptr;
  }
  // What changed: list, number and the version it came with, in order, since JournalFrom.
  struct Entry {
    const pList<Node>* List;
    int Id;
    uint64_t Version;
  };
  std::vector<Entry> Journal;
  uint64_t JournalFrom = 0;
  size_t ItemCount = 0;
  mutable std::vector<int> Scratch;
  mutable std::vector<uint64_t> Bits;

  mutable ListIndex* LastFound = nullptr;  // callers ask about one list many times in a row
  ListIndex* Of(const pList<Node>& list) const {
    if (LastFound && LastFound->List == &list) return LastFound;
    for (const auto& l : Lists)
      if (l && l->List == &list) return LastFound = l.get();
    return nullptr;
  }

  void File(ListIndex& l, int id, const Node& n) {
    l.Locations.Put(id, PointBox(n.SrcX, n.SrcY));
    if (HasDest(n))
      l.Ends.Put(id, PointBox(n.DestX, n.DestY));
    else
      l.Ends.Drop(id);
    const WorldRect shape = ShapeBox(n);
    if (shape.MinX <= shape.MaxX)
      l.Shapes.Put(id, shape);
    else
      l.Shapes.Drop(id);
    if (!l.Plan && IsPortalLine(n))
      l.Lines.Put(id, WorldRect{n.SrcX, n.DestX, n.SrcY, n.DestY});
    else
      l.Lines.Drop(id);
    if (static_cast<size_t>(id) >= l.SpotById.size())
      l.SpotById.resize(static_cast<size_t>(id) + 1);
    SpatialIndex::Spot& spot = l.SpotById[static_cast<size_t>(id)];
    const bool was = IsPathKind(spot.Kind);
    spot = SpotOf(n);
    if (IsPath(n) && !was) {
      // Numbers are mostly filed in ascending order: then the place is the end.
      l.Paths.insert(l.Paths.empty() || l.Paths.back() < id
                         ? l.Paths.end()
                         : std::lower_bound(l.Paths.begin(), l.Paths.end(), id),
                     id);
    } else if (!IsPath(n) && was) {
      Unpath(l, id);
    }
  }
  void Unpath(ListIndex& l, int id) {
    const auto at = std::lower_bound(l.Paths.begin(), l.Paths.end(), id);
    if (at != l.Paths.end() && *at == id) l.Paths.erase(at);
  }

  // A new number in l for n (filed in the grids and the map).
  int Add(ListIndex& l, uint32_t listNo, const Node* n) {
    int id;
    if (!l.Free.empty()) {
      id = l.Free.back();
      l.Free.pop_back();
    } else {
      id = static_cast<int>(l.Pos.size());
      l.Pos.push_back(-1);
    }
    if (n->Uid() >= Where.size())
      Where.resize(std::max<size_t>(n->Uid() + 1, Where.size() * 3 / 2));
    Where[n->Uid()] = Place{listNo, id};
    File(l, id, *n);
    ++ItemCount;
    return id;
  }
  // Takes number id out of l; its position (Pos, UidAt) must still be the one it was filed at.
  void Remove(ListIndex& l, int id) {
    const uint32_t u = l.UidOf(id);
    if (u < Where.size() && Where[u].Id == id && Lists[Where[u].List].get() == &l)
      Where[u] = Place{};
    l.Locations.Drop(id);
    l.Ends.Drop(id);
    l.Shapes.Drop(id);
    l.Lines.Drop(id);
    SpatialIndex::Spot& spot = l.SpotById[static_cast<size_t>(id)];
    if (IsPathKind(spot.Kind)) Unpath(l, id);
    spot = SpatialIndex::Spot{};
    l.Pos[static_cast<size_t>(id)] = -1;
    l.Free.push_back(id);
    --ItemCount;
  }

  // Files every item of list anew as list number listNo.
  std::unique_ptr<ListIndex> Index(const pList<Node>& list, const DetailNode* plan, uint32_t listNo,
                                   uint64_t version) {
    auto l = std::make_unique<ListIndex>();
    l->List = &list;
    l->Plan = plan;
    l->Since = version;
    const int count = list.Count();
    WorldRect extent{1, 0, 1, 0};
    int ends = 0;
    int shaped = 0;
    for (const Node* n : list) {
      Grow(extent, std::clamp(n->SrcX, -GridReach, GridReach),
           std::clamp(n->SrcY, -GridReach, GridReach));
      if (HasDest(*n)) ++ends;
      if (IsShaped(*n) && !n->Desc.isEmpty()) ++shaped;
    }
    if (extent.MinX > extent.MaxX)
      extent = WorldRect{-GridReach / 8, GridReach / 8, -GridReach / 8, GridReach / 8};
    l->Locations.Reset(extent, count, count);
    l->Ends.Reset(extent, ends, count);
    l->Shapes.Reset(extent, shaped, count);
    l->Lines.Reset(extent, plan ? 0 : ends, count);
    l->ByPos.resize(static_cast<size_t>(count));
    l->UidAt.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) l->UidAt[static_cast<size_t>(i)] = list.Get(i)->Uid();
    // Room for some items more, so that the first ones added do not move every array.
    const auto room = static_cast<size_t>(count) + static_cast<size_t>(count) / 16 + 64;
    l->Pos.reserve(room);
    l->SpotById.reserve(room);
    l->SpotById.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const int id = Add(*l, listNo, list.Get(i));
      l->ByPos[static_cast<size_t>(i)] = id;
      l->Pos[static_cast<size_t>(id)] = i;
    }
    for (BoxGrid* g : {&l->Locations, &l->Ends, &l->Shapes, &l->Lines}) g->Pack();
    return l;
  }

  void Note(const pList<Node>* list, int id, uint64_t version) {
    Journal.push_back({list, id, version});
    // The record of changes is for callers that catch up on a few of them; past a share of
    // the world they do better to start afresh.
    if (Journal.size() > std::max<size_t>(4096, ItemCount / 8)) {
      Journal.clear();
      JournalFrom = version;
    }
  }

  // Picks up plans that were added to the plans list and drops those taken from it.
  void SyncPlans(uint64_t version) {
    if (!Plans) return;
    std::vector<const DetailNode*> known;
    for (size_t k = 1; k < Lists.size(); ++k) {
      if (!Lists[k]) continue;
      bool still = false;
      for (const DetailNode* d : *Plans) still = still || d == Lists[k]->Plan;
      if (still) {
        known.push_back(Lists[k]->Plan);
        continue;
      }
      // The plan is gone with its items: their addresses may already belong to others, so
      // only what the index kept of them is read.
      for (const int id : Lists[k]->ByPos) Remove(*Lists[k], id);
      if (LastFound == Lists[k].get()) LastFound = nullptr;
      Lists[k].reset();
    }
    for (const DetailNode* d : *Plans)
      if (std::find(known.begin(), known.end(), d) == known.end()) {
        Lists.push_back(nullptr);
        Lists.back() = Index(d->Items, d, static_cast<uint32_t>(Lists.size() - 1), version);
      }
  }

  // Gives the numbers in Scratch as positions of l in order, each once.
  void Positions(const ListIndex& l, std::vector<int>& out) const {
    out.clear();
    const size_t count = l.ByPos.size();
    if (Scratch.size() * 16 < count) {
      out.reserve(Scratch.size());
      for (const int id : Scratch) out.push_back(l.Pos[static_cast<size_t>(id)]);
      std::sort(out.begin(), out.end());
      out.erase(std::unique(out.begin(), out.end()), out.end());
      return;
    }
    // Many: a bit per position, read in order.
    Bits.assign((count + 63) / 64, 0);
    for (const int id : Scratch) {
      const auto p = static_cast<size_t>(l.Pos[static_cast<size_t>(id)]);
      Bits[p / 64] |= uint64_t{1} << (p % 64);
    }
    out.reserve(Scratch.size());
    for (size_t w = 0; w < Bits.size(); ++w)
      for (uint64_t b = Bits[w]; b; b &= b - 1)
        out.push_back(static_cast<int>(w * 64 + __builtin_ctzll(b)));
  }
};

SpatialIndex::SpatialIndex() : D(std::make_unique<Impl>()) {}
SpatialIndex::~SpatialIndex() = default;

void SpatialIndex::Rebuild(const World& w) { Rebuild(w.Items, w.DetailFiles); }

void SpatialIndex::Rebuild(const pList<Node>& items, const pList<DetailNode>& plans) {
  ++Ver;
  D->WorldItems = &items;
  D->Plans = &plans;
  D->Lists.clear();
  D->LastFound = nullptr;
  D->Where.clear();
  D->ItemCount = 0;
  size_t total = static_cast<size_t>(items.Count());
  for (const DetailNode* d : plans) total += static_cast<size_t>(d->Items.Count());
  uint32_t top = 0;
  for (const Node* n : items) top = std::max(top, n->Uid());
  for (const DetailNode* d : plans)
    for (const Node* n : d->Items) top = std::max(top, n->Uid());
  D->Where.assign(static_cast<size_t>(top) + 1 + total / 16, Impl::Place{});
  (void)total;
  D->Lists.push_back(D->Index(items, nullptr, 0, Ver));
  D->SyncPlans(Ver);
  D->Journal.clear();
  D->JournalFrom = Ver;
}

void SpatialIndex::TakeOver(SpatialIndex& built, const World& from, const World& to) {
  std::swap(D, built.D);
  // As a Rebuild: a version never seen before, from which the index knows every change.
  Ver = std::max(Ver, built.Ver) + 1;
  if (D->WorldItems == &from.Items) D->WorldItems = &to.Items;
  if (D->Plans == &from.DetailFiles) D->Plans = &to.DetailFiles;
  // A plan's items stay in the plan's own list, wherever the plan is held.
  for (const auto& l : D->Lists) {
    if (!l) continue;
    if (l->List == &from.Items) l->List = &to.Items;
    l->Since = Ver;
  }
  D->LastFound = nullptr;
  D->Journal.clear();
  D->JournalFrom = Ver;
}

void SpatialIndex::ItemsChanged(std::span<const Node* const> items) {
  bool any = false;
  for (const Node* n : items) {
    const Impl::Place* p = D->Find(n);
    if (!p) continue;
    ListIndex& l = *D->Lists[p->List];
    if (!any) ++Ver;
    any = true;
    D->File(l, p->Id, *n);
    D->Note(l.List, p->Id, Ver);
  }
}

void SpatialIndex::ListChanged(const pList<Node>& list) {
  ++Ver;
  D->SyncPlans(Ver);
  ListIndex* found = D->Of(list);
  if (!found) return;
  ListIndex& l = *found;
  uint32_t listNo = 0;
  while (D->Lists[listNo].get() != &l) ++listNo;
  // Items are told apart by their document numbers, which no other item is ever given: an
  // item freed and another made at its address are two items.
  const size_t was = l.ByPos.size();
  const size_t now = static_cast<size_t>(list.Count());
  auto uidAt = [&](size_t j) { return list.Get(static_cast<int>(j))->Uid(); };
  // The equal ends.
  const size_t shorter = std::min(was, now);
  size_t head = 0;
  while (head < shorter && l.UidAt[head] == uidAt(head)) ++head;
  size_t tail = 0;
  while (tail < shorter - head && l.UidAt[was - 1 - tail] == uidAt(now - 1 - tail)) ++tail;
  auto renumberFrom = [&](size_t from) {
    l.UidAt.resize(now);
    for (size_t k = from; k < now; ++k) {
      l.UidAt[k] = uidAt(k);
      const int id = l.ByPos[k];
      l.Pos[static_cast<size_t>(id)] = static_cast<int>(k);
    }
  };
  if (head == was && head == now) return;

  // Between the equal ends: items taken out, or items put in, in the order of the rest - what
  // every change of a list does. Anything else is filed as all new.
  std::vector<int> middle;  // numbers of the new middle
  std::vector<int> gone;
  std::vector<size_t> added;  // positions of new items in the list
  const size_t oldEnd = was - tail;
  const size_t newEnd = now - tail;
  size_t i = head;
  size_t j = head;
  if (newEnd - head <= oldEnd - head) {
    for (; i < oldEnd; ++i) {
      if (j < newEnd && l.UidAt[i] == uidAt(j)) {
        middle.push_back(l.ByPos[i]);
        ++j;
      } else {
        gone.push_back(l.ByPos[i]);
      }
    }
  } else {
    for (; j < newEnd; ++j) {
      if (i < oldEnd && l.UidAt[i] == uidAt(j)) {
        middle.push_back(l.ByPos[i]);
        ++i;
      } else {
        middle.push_back(-1);
        added.push_back(j);
      }
    }
  }
  if (i != oldEnd || j != newEnd) {
    middle.clear();
    added.clear();
    gone.assign(l.ByPos.begin() + static_cast<std::ptrdiff_t>(head),
                l.ByPos.begin() + static_cast<std::ptrdiff_t>(oldEnd));
    for (j = head; j < newEnd; ++j) {
      middle.push_back(-1);
      added.push_back(j);
    }
  }
  for (const int id : gone) {
    D->Remove(l, id);
    D->Note(l.List, id, Ver);
  }
  std::vector<int> byPos(now);
  std::copy(l.ByPos.begin(), l.ByPos.begin() + static_cast<std::ptrdiff_t>(head), byPos.begin());
  std::copy(middle.begin(), middle.end(), byPos.begin() + static_cast<std::ptrdiff_t>(head));
  std::copy(l.ByPos.end() - static_cast<std::ptrdiff_t>(tail), l.ByPos.end(),
            byPos.end() - static_cast<std::ptrdiff_t>(tail));
  size_t next = 0;
  for (size_t k = head; k < newEnd; ++k)
    if (byPos[k] < 0) {
      byPos[k] = D->Add(l, listNo, list.Get(static_cast<int>(added[next++])));
      D->Note(l.List, byPos[k], Ver);
    }
  l.ByPos.swap(byPos);
  renumberFrom(head);
}

bool SpatialIndex::Find(const pList<Node>& list, const WorldRect& box, Reach reach,
                        std::vector<int>& positions) const {
  positions.clear();
  const ListIndex* l = D->Of(list);
  if (!l || !l->Holds(list)) return false;
  const size_t count = l->ByPos.size();
  auto covers = [&](const BoxGrid& g) {
    const WorldRect& b = g.Bounds();
    return g.Size() == 0 ||
           (box.MinX <= b.MinX && b.MaxX <= box.MaxX && box.MinY <= b.MinY && b.MaxY <= box.MaxY);
  };
  if (covers(l->Locations) && count > 0 &&
      (reach != Reach::Picked || (covers(l->Ends) && covers(l->Shapes)))) {
    positions.resize(count);
    for (size_t k = 0; k < count; ++k) positions[k] = static_cast<int>(k);
    return true;
  }
  D->Scratch.clear();
  auto take = [this](int id) { D->Scratch.push_back(id); };
  l->Locations.Query(box, take);
  if (reach == Reach::Drawn) D->Scratch.insert(D->Scratch.end(), l->Paths.begin(), l->Paths.end());
  if (reach == Reach::Picked) {
    l->Ends.Query(box, take);
    l->Shapes.Query(box, take);
  }
  D->Positions(*l, positions);
  return true;
}

bool SpatialIndex::FindPortalLines(const pList<Node>& items, const WorldRect& box,
                                   std::vector<int>& positions) const {
  positions.clear();
  if (D->Lists.empty() || !D->Lists[0]->Holds(items)) return false;
  const ListIndex& l = *D->Lists[0];
  D->Scratch.clear();
  const WorldRect& all = l.Lines.Bounds();
  if (box.MinX <= all.MinX && all.MaxX <= box.MaxX && box.MinY <= all.MinY &&
      all.MaxY <= box.MaxY) {
    // A box around every line (a view of the whole world): each meets it.
    D->Scratch.reserve(static_cast<size_t>(l.Lines.Size()));
    l.Lines.Each([&](int id) { D->Scratch.push_back(id); });
  } else {
    l.Lines.Query(box, [&](int id) {
      const Spot& n = l.SpotById[static_cast<size_t>(id)];
      if (SegmentMeets(n.SrcX, n.SrcY, n.DestX, n.DestY, box)) D->Scratch.push_back(id);
    });
  }
  D->Positions(l, positions);
  return true;
}

int SpatialIndex::PathCount(const pList<Node>& list) const {
  const ListIndex* l = D->Of(list);
  return l ? static_cast<int>(l->Paths.size()) : 0;
}

bool SpatialIndex::SpotsOf(const pList<Node>& list, Spots& spots) const {
  spots = Spots();
  const ListIndex* l = D->Of(list);
  if (!l || !l->Holds(list)) return false;
  spots.Ids = l->ByPos;
  spots.ById = l->SpotById;
  return true;
}

ItemRef SpatialIndex::RefOf(const Node* item) const {
  const Impl::Place* p = D->Find(item);
  if (!p) return -1;
  const ListIndex& l = *D->Lists[p->List];
  const int pos = l.Pos[static_cast<size_t>(p->Id)];
  return l.Plan ? DetailRef(l.Plan->BaseId, pos) : WorldRef(pos);
}

int SpatialIndex::IdCount(const pList<Node>& list) const {
  const ListIndex* l = D->Of(list);
  return l ? static_cast<int>(l->Pos.size()) : 0;
}

int SpatialIndex::IdAt(const pList<Node>& list, int pos) const {
  const ListIndex* l = D->Of(list);
  if (!l || pos < 0 || static_cast<size_t>(pos) >= l->ByPos.size()) return -1;
  return l->ByPos[static_cast<size_t>(pos)];
}

int SpatialIndex::PosOf(const pList<Node>& list, int id) const {
  const ListIndex* l = D->Of(list);
  if (!l || id < 0 || static_cast<size_t>(id) >= l->Pos.size()) return -1;
  return l->Pos[static_cast<size_t>(id)];
}

const Node* SpatialIndex::ItemOf(const pList<Node>& list, int id) const {
  const ListIndex* l = D->Of(list);
  if (!l || !l->Holds(list) || id < 0 || static_cast<size_t>(id) >= l->Pos.size()) return nullptr;
  const int pos = l->Pos[static_cast<size_t>(id)];
  return pos >= 0 ? list.Get(pos) : nullptr;
}

bool SpatialIndex::ChangedSince(const pList<Node>& list, uint64_t since,
                                std::vector<int>& ids) const {
  ids.clear();
  const ListIndex* l = D->Of(list);
  if (!l || !l->Holds(list) || since < D->JournalFrom || since < l->Since) return false;
  auto from = std::upper_bound(D->Journal.begin(), D->Journal.end(), since,
                               [](uint64_t v, const Impl::Entry& e) { return v < e.Version; });
  for (auto e = from; e != D->Journal.end(); ++e)
    if (e->List == &list) ids.push_back(e->Id);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return true;
}
