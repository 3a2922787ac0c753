/*
 * Lists the items inside a view, sorted by case-folded label and then by item order, for the world
 * alone and for the world with its plans. NearbyList works in phases that Step drives within a
 * time budget: it finds the items through the index or a scan of all spots, then either sorts a
 * small part on its own or walks a kept order of the whole world, and last merges the plan items
 * in. The kept order outlives a list and is patched from the index's record of changes, tracked by
 * version numbers. WalkNearby gives a list in one plain pass without any of that state.
 */
#include "navigation/NearbyRows.h"

#include <QElapsedTimer>
#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>

#include "world/SpatialIndex.h"

namespace {

// A zoomed filter takes items of every kind; ShowKinds counts only when it is not zoomed.
bool KindListed(const NearbyFilter& f, int kind) {
  return f.Zoomed || KindShown(f.ShowKinds, kind);
}

bool IsListed(const Node& n, const NearbyFilter& f) {
  return KindListed(f, n.Kind) && f.View.Contains(n.SrcX, n.SrcY);
}

// The order of two row keys: below 0, 0 or above 0.
int CompareKeys(const RowKey& a, const RowKey& b) {
  if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix ? -1 : 1;
  return QtPrivate::compareStrings(a.Folded, b.Folded);
}

// A view that covers this share of the box around the world's items is listed by a walk over
// every item's spot, in pieces; a smaller one is asked of the index at once.
constexpr double LargeViewShare = 1.0 / 8;
// Spots looked at between two looks at the clock.
constexpr int ScanPiece = 16384;

int64_t ElapsedNs(const QElapsedTimer& clock) { return clock.nsecsElapsed(); }

}  // namespace

// Copies a folded label into the store, cut to MaxKeyUnits, and returns the key that finds it
// again. A text whose units all fit in a byte takes one byte per unit, any other takes two.
NearbyList::Key NearbyList::KeyTexts::Add(QStringView folded, uint32_t mark) {
  const auto n = static_cast<uint32_t>(std::min(folded.size(), MaxKeyUnits));
  const QStringView text = folded.first(n);
  const bool wide =
      std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
  const uint32_t bytes = wide ? 2 * n : n;
  if (wide) Used += Used & 1u;  // UTF-16 units begin at an even byte
  // A text is never split over two blocks: when it does not fit, the rest of the block stays
  // unused and a new one begins.
  if (Used + bytes > BlockBytes) {
    Blocks.push_back(std::make_unique_for_overwrite<char[]>(BlockBytes));
    Used = 0;
  }
  Key k;
  k.Prefix = KeyPrefixOf(text);
  // Blocks are all of one size, so a single number holds both block and place: block index times
  // BlockBytes plus the offset. The mark goes into the same number and tells which store the key
  // belongs to.
  k.At = (static_cast<uint32_t>(Blocks.size() - 1) * BlockBytes + Used) | mark;
  // The length counts units, not bytes, with the width flag beside it, so each reader has to mask
  // WideBit off first.
  k.Len = n | (wide ? WideBit : 0);
  char* to = Blocks.back().get() + Used;
  if (wide)
    std::memcpy(to, text.utf16(), bytes);
  else
    for (uint32_t i = 0; i < n; ++i) to[i] = static_cast<char>(text[i].unicode());
  Used += bytes;
  Total += bytes;
  return k;
}

// Each key is read from its own store, so keys of the world and of a single list can be compared.
// With one-byte texts the common part decides and then the shorter one comes first: "ab" before
// "abc". Mixed widths go to Qt's comparison, which needs no conversion into a new string.
int NearbyList::KeyTexts::Compare(const Key& a, const KeyTexts& other, const Key& b) const {
  const qsizetype an = a.Len & ~WideBit;
  const qsizetype bn = b.Len & ~WideBit;
  const char* x = Where(a);
  const char* y = other.Where(b);
  const bool aw = (a.Len & WideBit) != 0;
  const bool bw = (b.Len & WideBit) != 0;
  if (!aw && !bw) {
    // Latin-1 bytes compare as their units do.
    const int c = std::memcmp(x, y, static_cast<size_t>(std::min(an, bn)));
    if (c != 0) return c;
    return an < bn ? -1 : an > bn ? 1 : 0;
  }
  if (aw && bw)
    return QtPrivate::compareStrings(QStringView(reinterpret_cast<const char16_t*>(x), an),
                                     QStringView(reinterpret_cast<const char16_t*>(y), bn));
  if (aw)
    return QtPrivate::compareStrings(QStringView(reinterpret_cast<const char16_t*>(x), an),
                                     QLatin1StringView(y, bn));
  return QtPrivate::compareStrings(QLatin1StringView(x, an),
                                   QStringView(reinterpret_cast<const char16_t*>(y), bn));
}

QString NearbyList::KeyTexts::Text(const Key& k) const {
  const qsizetype n = k.Len & ~WideBit;
  if (k.Len & WideBit) return QString(reinterpret_cast<const QChar*>(Where(k)), n);
  return QString::fromLatin1(Where(k), n);
}

void NearbyList::KeyTexts::Clear() {
  Blocks.clear();
  Used = BlockBytes;
  Total = 0;
}

// Following is the receiver of both connections, so they end when it is destroyed with the list
// and the captured this is not called afterwards. A finished list is not rebuilt by these signals.
NearbyList::NearbyList(const WorldDocument& doc, NearbyLimits limits)
    : Doc(doc), Limits(limits), Following(std::make_unique<QObject>()) {
  // A list under way was begun on the world as it was: it begins again on the world as it is.
  QObject::connect(&doc, &WorldDocument::Changed, Following.get(), [this] {
    if (!Finished) Start(Filter);
  });
  QObject::connect(&doc, &WorldDocument::Reloaded, Following.get(), [this] {
    // Comes before Start, which resets only the list under way and would leave the labels and the
    // order of the old world in place.
    Forget();
    if (!Finished) Start(Filter);
  });
}

NearbyList::~NearbyList() = default;

int NearbyList::Compare(const Key& a, const Key& b) const {
  if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix ? -1 : 1;
  // ListBit in a key tells whether its text lies in the store of this list alone or in the one
  // kept for the world.
  const KeyTexts& x = (a.At & ListBit) ? ListTexts : Texts;
  const KeyTexts& y = (b.At & ListBit) ? ListTexts : Texts;
  return x.Compare(a, y, b);
}

// The item order breaks ties between equal labels, so the result does not depend on how std::sort,
// which is not stable, moves equal elements.
bool NearbyList::Before(const Listed& a, const Listed& b) const {
  const int c = Compare(a.K, b.K);
  return c != 0 ? c < 0 : a.Order < b.Order;
}

// Both inputs must already be sorted by Before.
std::vector<NearbyList::Listed> NearbyList::Merge(const std::vector<Listed>& a,
                                                  const std::vector<Listed>& b) const {
  std::vector<Listed> out;
  out.reserve(a.size() + b.size());
  std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out),
             [this](const Listed& x, const Listed& y) { return Before(x, y); });
  return out;
}

NearbyList::Key NearbyList::KeyOf(const Node& n, KeyTexts& texts, uint32_t mark) {
  // Folding the case gives "Apple" and "apple" equal keys, so their item order decides between
  // them. The folded string is temporary; Add copies its characters.
  const QString folded = n.LabelText().toCaseFolded();
  return texts.Add(folded, mark);
}

// Makes the key anew when the label no longer fits the item, and returns whether it did. The old
// text stays in Texts as waste until Compact. An item that sits in a valid Order must be taken out
// before this, since a key changed in place would break the sorting that the binary searches rely
// on.
bool NearbyList::Renew(int id, const Node& n) {
  Label& l = ById[static_cast<size_t>(id)];
  if (l.Fits(n)) return false;
  if (l.Uid != 0) LiveBytes -= KeyTexts::BytesOf(l.K);
  l.Uid = n.Uid();
  l.Rev = n.Rev() & 0x7FFFFFFFu;
  l.K = KeyOf(n, Texts, 0);
  LiveBytes += KeyTexts::BytesOf(l.K);
  return true;
}

// Puts back the start state: the zero versions make the bounds and the order be built from
// scratch, and the raised OrderChanges makes the cached ranks stale.
void NearbyList::Forget() {
  Sorting = SortSteps{};
  ById.clear();
  Texts.Clear();
  LiveBytes = 0;
  Order.clear();
  ++OrderChanges;
  OrderReady = false;
  Synced = 0;
  Prepared = 0;
  BoundsOf = 0;
}

void NearbyList::Drop(Label& l) {
  if (l.Uid != 0) LiveBytes -= KeyTexts::BytesOf(l.K);
  l = Label{};
}

void NearbyList::Compact() {
  // Rewrites only when the store holds at least 1 MiB and at least half of it is waste: 3 MiB with
  // 1 MiB live is rewritten, 1.5 MiB with 1 MiB live is not.
  if (Texts.Bytes() < (1u << 20) || Texts.Bytes() < 2 * LiveBytes) return;
  KeyTexts fresh;
  for (Label& l : ById)
    if (l.Uid != 0) {
      const Key k = fresh.Add(Texts.Text(l.K), 0);
      // Only the place changes; the text is the same, and so are its prefix and length.
      l.K.At = k.At;
    }
  Texts = std::move(fresh);
}

bool NearbyList::IdBefore(int a, int b) const {
  const SpatialIndex& index = Doc.Index();
  const pList<Node>& items = Doc.Data().Items;
  const int c = Compare(ById[static_cast<size_t>(a)].K, ById[static_cast<size_t>(b)].K);
  return c != 0 ? c < 0 : index.PosOf(items, a) < index.PosOf(items, b);
}

// Builds the whole order at once: every label is checked, every present item is entered, and the
// lot is sorted. CatchUp falls back on it when patching is impossible or not worth it.
void NearbyList::SortAll() {
  const SpatialIndex& index = Doc.Index();
  const pList<Node>& items = Doc.Data().Items;
  const int ids = index.IdCount(items);
  // Labels past the end are dropped one by one before the resize, so that their bytes leave
  // LiveBytes.
  for (size_t id = static_cast<size_t>(ids); id < ById.size(); ++id) Drop(ById[id]);
  ById.resize(static_cast<size_t>(ids));
  Compact();
  Order.clear();
  ++OrderChanges;
  // Positions are looked up once per item here, not at each comparison of the sort. Numbers
  // without an item keep -1 and do not enter Order.
  std::vector<int> pos(static_cast<size_t>(ids), -1);
  for (int id = 0; id < ids; ++id) {
    Label& l = ById[static_cast<size_t>(id)];
    const Node* n = index.ItemOf(items, id);
    if (!n) {
      Drop(l);
      continue;
    }
    Renew(id, *n);
    l.Ordered = true;
    pos[static_cast<size_t>(id)] = index.PosOf(items, id);
    Order.push_back(id);
  }
  std::sort(Order.begin(), Order.end(), [&](int a, int b) {
    const int c = Compare(ById[static_cast<size_t>(a)].K, ById[static_cast<size_t>(b)].K);
    return c != 0 ? c < 0 : pos[static_cast<size_t>(a)] < pos[static_cast<size_t>(b)];
  });
  OrderReady = true;
  Synced = index.Version();
  Prepared = ids;
}

// Takes an item out of Order. The label must still hold the key it was sorted by, so this runs
// before Renew or Drop.
void NearbyList::Unorder(int id) {
  Label& l = ById[static_cast<size_t>(id)];
  l.Ordered = false;
  // Its position may be gone with it: found by its key among the equal ones.
  auto at = std::lower_bound(Order.begin(), Order.end(), id, [&](int a, int b) {
    return Compare(ById[static_cast<size_t>(a)].K, ById[static_cast<size_t>(b)].K) < 0;
  });
  for (; at != Order.end() && *at != id; ++at)
    if (Compare(ById[static_cast<size_t>(*at)].K, l.K) != 0) {
      // Past the last equal key without meeting the item: the search has failed, and the branch
      // below gives the order up.
      at = Order.end();
      break;
    }
  if (at != Order.end()) {
    Order.erase(at);
    ++OrderChanges;
  } else {
    OrderReady = false;  // not where its key says: the order is sorted anew
  }
}

// Puts an item into Order at its place. Its label must be renewed first, and it must not be in
// Order already.
void NearbyList::Reorder(int id) {
  auto at = std::lower_bound(Order.begin(), Order.end(), id,
                             [&](int a, int b) { return IdBefore(a, b); });
  Order.insert(at, id);
  ++OrderChanges;
  ById[static_cast<size_t>(id)].Ordered = true;
}

// Brings the kept order up to the index's version. Few changes are moved one at a time; otherwise
// everything is sorted again. With 8000 entries, 1000 changed items are still patched (1000 * 8 is
// not above 8000), and 1001 lead to SortAll.
void NearbyList::CatchUp() {
  const SpatialIndex& index = Doc.Index();
  const pList<Node>& items = Doc.Data().Items;
  std::vector<int> changed;
  if (OrderReady && Synced == index.Version()) return;
  if (!OrderReady || !index.ChangedSince(items, Synced, changed) ||
      changed.size() * 8 > Order.size()) {
    SortAll();
    return;
  }
  ById.resize(std::max(ById.size(), static_cast<size_t>(index.IdCount(items))));
  for (const int id : changed) {
    const Node* n = index.ItemOf(items, id);
    Label& l = ById[static_cast<size_t>(id)];
    if (n && l.Ordered && l.Fits(*n)) continue;
    if (l.Ordered) Unorder(id);
    // Unorder could not find the item, so patching stops here and the check after the loop sorts
    // everything.
    if (!OrderReady) break;
    if (!n) {
      Drop(l);
      continue;
    }
    Renew(id, *n);
    Reorder(id);
  }
  if (!OrderReady) {
    SortAll();
    return;
  }
  Compact();
  Synced = index.Version();
}

// One step towards a kept order, true once it is ready. The first calls make labels, the later
// ones sort. With 50000 numbers and a budget of 20000, three calls fill the labels up to 20000,
// 40000 and 50000, and the fourth begins the sort. A budget below 1 counts as 1, so a call cannot
// stand still.
bool NearbyList::Prepare(int budget) {
  if (OrderReady) return true;
  const SpatialIndex& index = Doc.Index();
  const pList<Node>& items = Doc.Data().Items;
  const int ids = index.IdCount(items);
  ById.resize(std::max(ById.size(), static_cast<size_t>(ids)));
  if (Prepared < ids) {
    const int end = std::min(ids, Prepared + std::max(budget, 1));
    for (int id = Prepared; id < end; ++id)
      if (const Node* n = index.ItemOf(items, id)) Renew(id, *n);
    Prepared = end;
    return false;
  }
  return SortStep(static_cast<size_t>(std::max(budget, 1)));
}

// A merge sort from the bottom up, cut into calls. The first call only collects the numbers, the
// next ones sort runs, and the rest merge pairs of runs from From into To. With 50000 items and a
// budget of 20000 the runs are 20000, 20000 and 10000 long, and Width goes from 20000 over 40000
// to 80000, where it covers everything and the sort ends.
bool NearbyList::SortStep(size_t budget) {
  const SpatialIndex& index = Doc.Index();
  const pList<Node>& items = Doc.Data().Items;
  SortSteps& s = Sorting;
  // A new version can mean other positions and labels, so the work done so far is thrown away.
  if (!s.Active || s.Version != index.Version()) {
    // Afresh: every item number with the position it has now.
    s = SortSteps{};
    s.Active = true;
    s.Version = index.Version();
    const int ids = index.IdCount(items);
    ById.resize(std::max(ById.size(), static_cast<size_t>(ids)));
    s.Pos.assign(static_cast<size_t>(ids), -1);
    for (int pos = 0; pos < items.Count(); ++pos) {
      const int id = index.IdAt(items, pos);
      s.Pos[static_cast<size_t>(id)] = pos;
      s.From.push_back(id);
    }
    s.To.resize(s.From.size());
    // The run length is fixed here, so a later call with another budget does not shift the borders
    // between runs.
    s.Run = budget;
    return false;
  }
  auto before = [&](int a, int b) {
    const int c = Compare(ById[static_cast<size_t>(a)].K, ById[static_cast<size_t>(b)].K);
    return c != 0 ? c < 0 : s.Pos[static_cast<size_t>(a)] < s.Pos[static_cast<size_t>(b)];
  };
  const size_t n = s.From.size();
  // Width stays 0 until all runs are sorted; At is then the start of the next run.
  if (s.Width == 0) {
    // A run: its labels checked (the world may have changed since they were made), sorted.
    const size_t end = std::min(n, s.At + s.Run);
    for (size_t k = s.At; k < end; ++k) {
      const int id = s.From[k];
      Renew(id, *items.Get(s.Pos[static_cast<size_t>(id)]));
    }
    std::sort(s.From.begin() + static_cast<std::ptrdiff_t>(s.At),
              s.From.begin() + static_cast<std::ptrdiff_t>(end), before);
    s.At = end;
    if (s.At < n) return false;
    s.Width = s.Run;
    s.At = 0;
  }
  // The budget counts moved entries. A merge may stop halfway; Merging, Left, Right and Out keep
  // its place for the next call.
  for (size_t moved = 0; moved < budget && s.Width < n;) {
    if (!s.Merging) {
      if (s.At >= n) {  // a pass is done: the runs are twice as long
        s.From.swap(s.To);
        s.Width *= 2;
        s.At = 0;
        continue;
      }
      s.Left = s.At;
      s.Mid = std::min(n, s.At + s.Width);
      s.Right = s.Mid;
      s.End = std::min(n, s.At + 2 * s.Width);
      s.Out = s.At;
      s.Merging = true;
    }
    // The right run gives an entry when the left one is used up or when its own entry comes
    // strictly first; on a tie the left one goes.
    for (; moved < budget && (s.Left < s.Mid || s.Right < s.End); ++moved)
      s.To[s.Out++] =
          s.Right >= s.End || (s.Left < s.Mid && !before(s.From[s.Right], s.From[s.Left]))
              ? s.From[s.Left++]
              : s.From[s.Right++];
    if (s.Left == s.Mid && s.Right == s.End) {
      s.Merging = false;
      s.At = s.End;
    }
  }
  if (s.Width < n) return false;
  // From holds the result here: each finished pass was swapped into it, and a single run was
  // sorted in it directly.
  Order.swap(s.From);
  ++OrderChanges;
  for (const int id : Order) ById[static_cast<size_t>(id)].Ordered = true;
  OrderReady = true;
  Synced = s.Version;
  s = SortSteps{};
  return true;
}

// Sorts item positions as the list would, by their rank in the kept order and without comparing
// labels. Returns false and leaves positions untouched when the order is not up to date or an item
// has no rank in it.
bool NearbyList::SortAsListed(std::vector<int>& positions) {
  const SpatialIndex& index = Doc.Index();
  const pList<Node>& items = Doc.Data().Items;
  if (!OrderReady || Synced != index.Version()) return false;
  if (RankOf != OrderChanges) {
    // The ranks are the order turned round: an Order of 7, 2, 5 gives number 7 rank 0, number 2
    // rank 1 and number 5 rank 2. They are made again only after Order has changed.
    RankById.assign(ById.size(), -1);
    for (size_t i = 0; i < Order.size(); ++i)
      RankById[static_cast<size_t>(Order[i])] = static_cast<int>(i);
    RankOf = OrderChanges;
  }
  std::vector<std::pair<int, int>> ranked;  // place in Order, position
  ranked.reserve(positions.size());
  for (const int pos : positions) {
    const int id = index.IdAt(items, pos);
    if (id < 0 || static_cast<size_t>(id) >= RankById.size() ||
        RankById[static_cast<size_t>(id)] < 0)
      return false;
    ranked.emplace_back(RankById[static_cast<size_t>(id)], pos);
  }
  std::sort(ranked.begin(), ranked.end());
  for (size_t i = 0; i < ranked.size(); ++i) positions[i] = ranked[i].second;
  return true;
}

// --- A list ---

void NearbyList::Start(const NearbyFilter& filter) {
  // Out is not cleared, so the last finished result stays there until FinishList writes the new
  // one.
  Filter = filter;
  Now = Phase::Find;
  Finished = false;
  Found.clear();
  World.clear();
  Walked.clear();
  ListTexts.Clear();
  WalkAt = 0;
  ScanAt = 0;
}

const NearbyItems& NearbyList::Build(const NearbyFilter& filter) {
  Start(filter);
  // With this budget the time checks do not stop a step, so the list is finished when the loop
  // ends.
  while (!Step(INT64_MAX)) {
  }
  return Out;
}

// Decides between a scan of all spots and a question to the index. This only picks the way to
// search, so a Bounds that is larger than needed, because growing never shrinks it, does not
// change which items are listed.
bool NearbyList::LargeView() {
  const SpatialIndex& index = Doc.Index();
  const pList<Node>& items = Doc.Data().Items;
  SpatialIndex::Spots spots;
  if (!index.SpotsOf(items, spots) || spots.Count() < Limits.ScanFrom) return false;
  if (BoundsOf != index.Version()) {
    // The box grows with the items changed since; made afresh when the index cannot tell.
    std::vector<int> changed;
    const bool grow = BoundsOf != 0 && index.ChangedSince(items, BoundsOf, changed);
    // An inside-out box: the first spot taken sets all four sides.
    if (!grow) Bounds = WorldRect{INT_MAX, INT_MIN, INT_MAX, INT_MIN};
    auto take = [&](int pos) {
      const SpatialIndex::Spot& p = spots.At(pos);
      Bounds.MinX = std::min(Bounds.MinX, p.SrcX);
      Bounds.MaxX = std::max(Bounds.MaxX, p.SrcX);
      Bounds.MinY = std::min(Bounds.MinY, p.SrcY);
      Bounds.MaxY = std::max(Bounds.MaxY, p.SrcY);
    };
    if (grow) {
      for (const int id : changed)
        if (const int pos = index.PosOf(items, id); pos >= 0) take(pos);
    } else {
      for (int pos = 0; pos < spots.Count(); ++pos) take(pos);
    }
    BoundsOf = index.Version();
  }
  const WorldRect& v = Filter.View;
  // Worked out as double, since differences and areas of int coordinates can overflow an int.
  const double w = std::min<double>(v.MaxX, Bounds.MaxX) - std::max<double>(v.MinX, Bounds.MinX);
  const double h = std::min<double>(v.MaxY, Bounds.MaxY) - std::max<double>(v.MinY, Bounds.MinY);
  if (w < 0 || h < 0) return false;
  const double all =
      (double(Bounds.MaxX) - Bounds.MinX + 1) * (double(Bounds.MaxY) - Bounds.MinY + 1);
  // The borders belong to the box, hence the + 1. For a world box of 800 by 800 units, a view
  // covering 400 by 200 of it is exactly one eighth (80000 of 640000) and counts as large.
  return (w + 1) * (h + 1) >= LargeViewShare * all;
}

void NearbyList::FindWorld() {
  if (LargeView()) {
    ScanAt = 0;
    Now = Phase::Scan;
    return;
  }
  const pList<Node>& items = Doc.Data().Items;
  Doc.Index().Find(items, Filter.View, SpatialIndex::Reach::Located, Found);
  Found.erase(std::remove_if(Found.begin(), Found.end(),
                             [&](int pos) { return !IsListed(*items.Get(pos), Filter); }),
              Found.end());
  TakeFound();
}

// The deadline is a span in nanoseconds from the start of this call, not a point in time. The
// clock is looked at after a piece, so even a call with no time left moves ScanAt on.
bool NearbyList::ScanSpots(int64_t deadline) {
  const SpatialIndex& index = Doc.Index();
  SpatialIndex::Spots spots;
  index.SpotsOf(Doc.Data().Items, spots);  // LargeView found them, and nothing changed since
  QElapsedTimer clock;
  clock.start();
  while (ScanAt < spots.Count()) {
    const int end = std::min(spots.Count(), ScanAt + ScanPiece);
    for (; ScanAt < end; ++ScanAt) {
      const SpatialIndex::Spot& p = spots.At(ScanAt);
      if (KindListed(Filter, p.Kind) && Filter.View.Contains(p.SrcX, p.SrcY))
        Found.push_back(ScanAt);
    }
    if (ElapsedNs(clock) >= deadline) return false;
  }
  return true;
}

void NearbyList::TakeFound() {
  const SpatialIndex& index = Doc.Index();
  const pList<Node>& items = Doc.Data().Items;
  ById.resize(std::max(ById.size(), static_cast<size_t>(index.IdCount(items))));
  // In a world of 100000 items, 24999 found ones are sorted on their own if SortedPart allows that
  // many; from 25000 on the kept order is used.
  if (Found.size() * 4 < static_cast<size_t>(items.Count()) && Found.size() <= Limits.SortedPart) {
    // A part of the world, sorted on its own. A key that sits in the kept order is left as it
    // is for that order to catch up with; a changed one gets a key for this list alone.
    World.reserve(Found.size());
    for (const int pos : Found) {
      const Node& n = *items.Get(pos);
      const int id = index.IdAt(items, pos);
      const Label& l = ById[static_cast<size_t>(id)];
      Key key = l.K;
      if (!l.Fits(n)) {
        if (l.Ordered) {
          key = KeyOf(n, ListTexts, ListBit);
        } else {
          Renew(id, n);
          key = l.K;
        }
      }
      World.push_back({key, n.Uid(), pos});
    }
    std::sort(World.begin(), World.end(),
              [this](const Listed& a, const Listed& b) { return Before(a, b); });
    Now = Phase::Finish;
    return;
  }
  // Most of the world: taken from the kept order of all items, once it is up to date.
  ListedIds.assign(ById.size(), 0);
  // Marks go by item number, because Order holds numbers while Found holds positions.
  for (const int pos : Found) ListedIds[static_cast<size_t>(index.IdAt(items, pos))] = 1;
  Now = Phase::Prepare;
}

// Picks the marked numbers out of Order one after another, so the result is already sorted and no
// labels are compared.
bool NearbyList::WalkOrder(int64_t deadline) {
  QElapsedTimer clock;
  clock.start();
  if (WalkAt == 0) Walked.reserve(Found.size());
  while (WalkAt < Order.size()) {
    const size_t end = std::min(Order.size(), WalkAt + 8192);
    for (; WalkAt < end; ++WalkAt) {
      const int id = Order[WalkAt];
      if (static_cast<size_t>(id) < ListedIds.size() && ListedIds[static_cast<size_t>(id)])
        Walked.push_back(id);
    }
    if (ElapsedNs(clock) >= deadline) return false;
  }
  return true;
}

void NearbyList::FinishList() {
  const pList<Node>& items = Doc.Data().Items;
  // Plan items: only the listed ones get keys, sorted plan by plan.
  std::vector<Listed> plans;
  if (Filter.ShowDetails) {
    const SpatialIndex& index = Doc.Index();
    // Plan items count on from the world's items, and each plan from the one before, so equal
    // labels keep world first and then plan by plan.
    int order = items.Count();
    std::vector<int> found;
    for (const DetailNode* d : Doc.Data().DetailFiles) {
      std::vector<Listed> plan;
      auto list = [&](int i) {
        const Node* n = d->Items.Get(i);
        if (!n || !IsListed(*n, Filter)) return;
        plan.push_back({KeyOf(*n, ListTexts, ListBit), n->Uid(), order + i});
      };
      // Where the index gives no answer for a plan, each of its items is looked at.
      if (index.Find(d->Items, Filter.View, SpatialIndex::Reach::Located, found)) {
        for (const int i : found) list(i);
      } else {
        for (int i = 0; i < d->Items.Count(); ++i) list(i);
      }
      order += d->Items.Count();
      std::sort(plan.begin(), plan.end(),
                [this](const Listed& a, const Listed& b) { return Before(a, b); });
      plans = plans.empty() ? std::move(plan) : Merge(plans, plan);
    }
  }
  // The world's listed items: sorted on their own, or numbers walked in the kept order.
  const SpatialIndex& index = Doc.Index();
  // An empty World also occurs when a small part held no item; Walked is empty then as well, and
  // the list comes out empty.
  const bool walked = World.empty();
  const size_t count = walked ? Walked.size() : World.size();
  auto worldAt = [&](size_t i) -> Listed {
    if (!walked) return World[i];
    const Label& l = ById[static_cast<size_t>(Walked[i])];
    return {l.K, l.Uid, index.PosOf(items, Walked[i])};
  };
  Out.RouteChoices.resize(count);
  for (size_t i = 0; i < count; ++i)
    Out.RouteChoices[i] = walked ? ById[static_cast<size_t>(Walked[i])].Uid : World[i].Uid;
  if (plans.empty()) {
    Out.Nearby = Out.RouteChoices;
  } else {
    // World items come before plan items in item order, so they come first among equal keys.
    Out.Nearby.clear();
    Out.Nearby.reserve(count + plans.size());
    size_t i = 0, j = 0;
    while (i < count || j < plans.size()) {
      if (j == plans.size() || (i < count && !Before(plans[j], worldAt(i))))
        Out.Nearby.push_back(Out.RouteChoices[i++]);
      else
        Out.Nearby.push_back(plans[j++].Uid);
    }
  }
  World = {};
  Walked = {};
  // Not earlier: the keys in plans and World may point into this store, and the merge above reads
  // them.
  ListTexts.Clear();
  Found = {};
  ListedIds = {};
  Finished = true;
}

bool NearbyList::Step(int64_t budgetNs) {
  // A small world is listed at once, however busy the machine: only lists of a large one are
  // worth pieces, so what a list gives never depends on the clock where it need not.
  if (Doc.Data().Items.Count() < Limits.ScanFrom) budgetNs = INT64_MAX;
  QElapsedTimer clock;
  clock.start();
  // Each phase keeps its own place, so a call that runs out of time returns false and the next one
  // goes on in the same phase.
  while (!Finished) {
    switch (Now) {
      case Phase::Find:
        FindWorld();
        break;
      case Phase::Scan:
        if (!ScanSpots(budgetNs - ElapsedNs(clock))) return false;
        TakeFound();
        break;
      case Phase::Prepare:
        // The kept order, made or brought up to date (in steps while it is made).
        if (OrderReady) CatchUp();
        while (!OrderReady) {
          if (Prepare(20000)) break;
          // Looked at after a step, so each call gets at least one step of the order done.
          if (ElapsedNs(clock) >= budgetNs) return false;
        }
        CatchUp();
        // The order may have numbers the list's marks do not cover yet.
        ListedIds.resize(std::max(ListedIds.size(), ById.size()), 0);
        Now = Phase::Walk;
        break;
      case Phase::Walk:
        if (!WalkOrder(budgetNs - ElapsedNs(clock))) return false;
        Now = Phase::Finish;
        break;
      case Phase::Finish:
        FinishList();
        break;
    }
    if (!Finished && ElapsedNs(clock) >= budgetNs) return false;
  }
  return true;
}

// Looks at every item once and sorts the keys, with no index and no state kept between calls.
NearbyItems WalkNearby(const WorldDocument& doc, const NearbyFilter& filter) {
  struct Entry {
    RowKey Key;
    ItemId Uid;
    int Order;
  };
  auto sorted = [](std::vector<Entry>& v) {
    std::sort(v.begin(), v.end(), [](const Entry& a, const Entry& b) {
      const int c = CompareKeys(a.Key, b.Key);
      return c != 0 ? c < 0 : a.Order < b.Order;
    });
  };
  const World& w = doc.Data();
  std::vector<Entry> world;
  for (int i = 0; i < w.Items.Count(); ++i) {
    const Node& n = *w.Items.Get(i);
    if (IsListed(n, filter)) world.push_back({RowKey::Of(n.LabelText()), n.Uid(), i});
  }
  sorted(world);
  std::vector<Entry> all = world;
  if (filter.ShowDetails) {
    int order = w.Items.Count();
    for (const DetailNode* d : w.DetailFiles)
      for (int i = 0; i < d->Items.Count(); ++i, ++order) {
        const Node& n = *d->Items.Get(i);
        if (IsListed(n, filter)) all.push_back({RowKey::Of(n.LabelText()), n.Uid(), order});
      }
    sorted(all);
  }
  NearbyItems out;
  for (const Entry& e : world) out.RouteChoices.push_back(e.Uid);
  for (const Entry& e : all) out.Nearby.push_back(e.Uid);
  return out;
}
