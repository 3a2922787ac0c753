#include "world/WorldDocument.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "world/OffThread.h"
#include "world/ShapeText.h"

namespace {

std::array<int, 4> BoundsOf(const DetailNode& d) { return {d.MinX, d.MaxX, d.MinY, d.MaxY}; }

void SetBounds(DetailNode& d, const std::array<int, 4>& b) {
  d.MinX = b[0];
  d.MaxX = b[1];
  d.MinY = b[2];
  d.MaxY = b[3];
}

std::unique_ptr<Node> CopyOf(const Node& n) {
  auto copy = std::make_unique<Node>();
  copy->Assign(n);
  return copy;
}

// The Node fields a change may set, compared.
bool SameValues(const Node& a, const Node& b) {
  return a.Id == b.Id && a.Name == b.Name && a.SrcX == b.SrcX && a.SrcY == b.SrcY &&
         a.DestX == b.DestX && a.DestY == b.DestY && a.Desc == b.Desc && a.Kind == b.Kind &&
         a.UserMade == b.UserMade && a.DatabaseItem == b.DatabaseItem && a.Updated == b.Updated;
}

void Grow(WorldRect& r, int x, int y) {
  if (r.MinX > r.MaxX) {
    r = WorldRect{x, x, y, y};
    return;
  }
  r.MinX = std::min(r.MinX, x);
  r.MaxX = std::max(r.MaxX, x);
  r.MinY = std::min(r.MinY, y);
  r.MaxY = std::max(r.MaxY, y);
}

// Everything of the map an item may draw on lies within this: its location, its destination
// (a portal's line, another item's caption), its shape points.
WorldRect ExtentOf(const Node& n) {
  WorldRect r{1, 0, 1, 0};
  Grow(r, n.SrcX, n.SrcY);
  if (n.DestX != 0 || n.DestY != 0) Grow(r, n.DestX, n.DestY);
  if ((n.Kind == KindBuilding || n.Kind == KindRoad || n.Kind == KindLines) && !n.Desc.isEmpty()) {
    ShapePoints points;
    int count = 0;
    ParseShape(n.Desc, points, count);
    for (int k = 0; k < count; ++k)
      Grow(r, points[static_cast<size_t>(k)].x(), points[static_cast<size_t>(k)].y());
  }
  return r;
}

WorldRect PlanExtent(const std::array<int, 4>& b) { return WorldRect{b[0], b[1], b[2], b[3]}; }

}  // namespace

// --- WorldDiff ---

WorldDiff::~WorldDiff() = default;

bool WorldDiff::Merge(const WorldDiff& later) {
  if (!later.Lists.empty() || !later.NewPlans.empty() || !Lists.empty() || !NewPlans.empty())
    return false;
  for (const FieldEdit& f : later.Fields) {
    auto it = std::find_if(Fields.begin(), Fields.end(),
                           [&](const FieldEdit& m) { return m.Item == f.Item; });
    if (it != Fields.end())
      it->After = CopyOf(*f.After);
    else
      Fields.push_back({f.Item, CopyOf(*f.Before), CopyOf(*f.After)});
  }
  for (const PlanEdit& p : later.Plans) {
    auto it = std::find_if(Plans.begin(), Plans.end(),
                           [&](const PlanEdit& m) { return m.Plan == p.Plan; });
    if (it != Plans.end())
      it->After = p.After;
    else
      Plans.push_back(p);
  }
  return true;
}

std::vector<const Node*> WorldDiff::ItemsChanged() const {
  std::vector<const Node*> items;
  for (const FieldEdit& f : Fields) items.push_back(f.Item);
  return items;
}

std::vector<const Node*> WorldDiff::ItemsMoved() const {
  std::vector<const Node*> items;
  for (const ListEdit& e : Lists) {
    for (const auto& [pos, n] : e.Removed) items.push_back(n);
    for (const auto& [pos, n] : e.Added) items.push_back(n);
  }
  return items;
}

qint64 WorldDiff::BytesHeld() const {
  qint64 bytes = sizeof(*this);
  // Texts of the item's own (set by an edit) or shared with the load: counted either way.
  auto chars = [](const ItemText& t) { return t.size() * (t.IsWide() ? 2 : 1); };
  auto texts = [&](const Node& n) { return qint64(sizeof(Node)) + chars(n.Name) + chars(n.Desc); };
  for (const FieldEdit& f : Fields) bytes += texts(*f.Before) + texts(*f.After);
  for (const ListEdit& e : Lists)
    bytes += qint64(e.Removed.size() + e.Added.size()) * qint64(sizeof(std::pair<int, Node*>));
  for (const auto& n : Out) bytes += texts(*n);
  return bytes;
}

bool WorldChange::Touches(ItemId id) const {
  if (std::find(Changed.begin(), Changed.end(), id) != Changed.end()) return true;
  for (const ListEdit& e : Lists)
    if (std::find(e.Added.begin(), e.Added.end(), id) != e.Added.end() ||
        std::find(e.Removed.begin(), e.Removed.end(), id) != e.Removed.end())
      return true;
  return false;
}

// --- Recording a change ---

namespace {

// What the world's const view shows, to change (the document owns the world).
template <class T>
T* Own(const T* p) {
  return const_cast<T*>(p);
}

}  // namespace

// Notes what a scope names before a change and makes the diff of what differs after it.
class WorldDocument::Recorder {
 public:
  Recorder(World& w, const ChangeScope& scope) : W(w) {
    for (const pList<Node>* list : scope.Lists)
      if (list && std::none_of(Lists.begin(), Lists.end(),
                               [&](const ListBefore& b) { return b.List == list; }))
        Lists.push_back({Own(list), std::vector<Node*>(Own(list)->begin(), Own(list)->end())});
    for (const Node* n : scope.Items)
      if (n && std::none_of(Items.begin(), Items.end(),
                            [n](const auto& item) { return item.first == n; }))
        Items.emplace_back(Own(n), CopyOf(*n));
    for (const DetailNode* d : scope.Plans)
      if (d) Plans.emplace_back(Own(d), BoundsOf(*d));
    if (scope.PlanList) PlansBefore.assign(W.DetailFiles.begin(), W.DetailFiles.end());
    PlanList = scope.PlanList;
  }

  WorldDiff Finish(std::vector<std::unique_ptr<Node>> taken) {
    WorldDiff diff;
    for (const ListBefore& before : Lists) {
      // Most changes add or take out a few items: the equal ends of the list before and after
      // are passed over, and only what lies between them is compared item by item.
      const std::vector<Node*>& was = before.Members;
      const pList<Node>& list = *before.List;
      const size_t now = static_cast<size_t>(list.Count());
      const size_t shorter = std::min(was.size(), now);
      size_t head = 0;
      while (head < shorter && was[head] == list.Get(static_cast<int>(head))) ++head;
      size_t tail = 0;
      while (tail < shorter - head &&
             was[was.size() - 1 - tail] == list.Get(static_cast<int>(now - 1 - tail)))
        ++tail;
      if (head == was.size() && head == now) continue;
      const std::unordered_set<const Node*> wasIn(was.begin() + static_cast<std::ptrdiff_t>(head),
                                                  was.end() - static_cast<std::ptrdiff_t>(tail));
      std::unordered_set<const Node*> isIn;
      for (size_t i = head; i < now - tail; ++i) isIn.insert(list.Get(static_cast<int>(i)));
      WorldDiff::ListEdit edit;
      edit.List = before.List;
      for (size_t i = head; i < was.size() - tail; ++i)
        if (!isIn.count(was[i])) edit.Removed.emplace_back(int(i), was[i]);
      for (size_t i = head; i < now - tail; ++i)
        if (Node* n = before.List->Get(static_cast<int>(i)); !wasIn.count(n))
          edit.Added.emplace_back(int(i), n);
      if (!edit.Removed.empty() || !edit.Added.empty()) diff.Lists.push_back(std::move(edit));
    }
    for (auto& [item, before] : Items)
      if (!SameValues(*item, *before))
        diff.Fields.push_back({item, std::move(before), CopyOf(*item)});
    for (const auto& [plan, before] : Plans)
      if (BoundsOf(*plan) != before) diff.Plans.push_back({plan, before, BoundsOf(*plan)});
    if (PlanList)
      for (DetailNode* d : W.DetailFiles)
        if (std::find(PlansBefore.begin(), PlansBefore.end(), d) == PlansBefore.end())
          diff.NewPlans.push_back(d);
    // What the change took out and left out of every list is the diff's; what it took out
    // and put into another list is that list's; anything else it took out is freed.
    std::unordered_set<Node*> in;
    for (const WorldDiff::ListEdit& e : diff.Lists)
      for (const auto& [pos, n] : e.Added) in.insert(n);
    std::unordered_set<Node*> removed;
    for (const WorldDiff::ListEdit& e : diff.Lists)
      for (const auto& [pos, n] : e.Removed) removed.insert(n);
    for (std::unique_ptr<Node>& n : taken) {
      if (in.count(n.get()))
        n.release();
      else if (removed.count(n.get()))
        diff.Out.push_back(std::move(n));
    }
    return diff;
  }

 private:
  struct ListBefore {
    pList<Node>* List;
    std::vector<Node*> Members;
  };
  World& W;
  std::vector<ListBefore> Lists;
  std::vector<std::pair<Node*, std::unique_ptr<Node>>> Items;
  std::vector<std::pair<DetailNode*, std::array<int, 4>>> Plans;
  std::vector<DetailNode*> PlansBefore;
  bool PlanList = false;
};

// --- The document ---

// The world's load observer: the progress goes on to the document's observer; the last step
// gives the items their numbers and builds the index first.
class WorldDocument::Relay : public LoadObserver {
 public:
  explicit Relay(WorldDocument& doc) : D(doc) {}
  void ShowProgress(int percent) override {
    if (D.Outer) D.Outer->ShowProgress(percent);
  }
  void ShowLoadStep(const QString& text) override {
    if (D.Outer) D.Outer->ShowLoadStep(text);
  }
  void FinishLoad() override {
    D.Loaded();
    D.Fresh = true;
    if (D.Outer) D.Outer->FinishLoad();
  }

 private:
  WorldDocument& D;
};

WorldDocument::WorldDocument(std::unique_ptr<World> world, QObject* parent)
    : QObject(parent), W(std::move(world)), LoadSteps(std::make_unique<Relay>(*this)) {
  W->SetObserver(LoadSteps.get());
  Loaded();
}

WorldDocument::WorldDocument(const QString& programDir, QObject* parent)
    : WorldDocument(std::make_unique<World>(programDir), parent) {}

WorldDocument::~WorldDocument() = default;

bool WorldDocument::HoldsItems(const pList<Node>* list) const {
  if (list == &W->Items) return true;
  for (const DetailNode* d : W->DetailFiles)
    if (list == &d->Items) return true;
  return false;
}

ItemId WorldDocument::IdOf(ItemRef ref, bool anyDetail) const {
  const Node* n = W->ItemByRef(ref, anyDetail);
  return n ? n->Uid() : 0;
}

void WorldDocument::Stamp(Node& n, bool fresh) {
  // A new item, or one whose number another item holds now (a copy keeps no number, but an
  // item made by hand elsewhere might come with any): a number of its own.
  if (fresh || n.Stamp.Uid == 0 || n.Stamp.Uid >= ByUid.size() ||
      (ByUid[n.Stamp.Uid] && ByUid[n.Stamp.Uid] != &n)) {
    n.Stamp.Uid = NextUid++;
    if (ByUid.size() <= n.Stamp.Uid)
      ByUid.resize(std::max<size_t>(n.Stamp.Uid + 1, ByUid.size() * 3 / 2));
  }
  n.Stamp.Rev = static_cast<uint32_t>(Rev);
  ByUid[n.Stamp.Uid] = &n;
}

void WorldDocument::Unstamp(const Node& n) {
  if (n.Stamp.Uid < ByUid.size() && ByUid[n.Stamp.Uid] == &n) ByUid[n.Stamp.Uid] = nullptr;
}

void WorldDocument::StampAll() {
  ++Rev;
  // Every number of the items before is given up: none is ever given again.
  ByUid.assign(NextUid, nullptr);
  size_t total = static_cast<size_t>(W->Items.Count() + W->Changes.Count());
  for (const DetailNode* d : W->DetailFiles) total += static_cast<size_t>(d->Items.Count());
  ByUid.reserve(NextUid + total + total / 8 + 16);
  for (Node* n : W->Items) Stamp(*n, true);
  for (DetailNode* d : W->DetailFiles)
    for (Node* n : d->Items) Stamp(*n, true);
}

void WorldDocument::Loaded() {
  StampAll();
  Idx.Rebuild(*W);
}

FileResult WorldDocument::Load(bool withDetails) {
  Fresh = false;
  const FileResult result = W->LoadAll(withDetails);
  if (!Fresh) Loaded();
  emit Reloaded();
  return result;
}

PreparedWorld::PreparedWorld() = default;
PreparedWorld::PreparedWorld(PreparedWorld&&) noexcept = default;
PreparedWorld& PreparedWorld::operator=(PreparedWorld&&) noexcept = default;
PreparedWorld::~PreparedWorld() = default;

PreparedWorld WorldDocument::PrepareLoaded(std::unique_ptr<World> loaded) {
  PreparedWorld p;
  if (!loaded) return p;
  size_t total = static_cast<size_t>(loaded->Items.Count());
  for (const DetailNode* d : loaded->DetailFiles) total += static_cast<size_t>(d->Items.Count());
  // A block of numbers of its own, never given to any other item; the revision the document
  // has now is below that of every change after the adoption.
  const ItemId first = NextUid.fetch_add(static_cast<ItemId>(total));
  const auto rev = static_cast<uint32_t>(Rev.load());
  p.ByUid.reserve(first + total + total / 8 + 16);
  p.ByUid.assign(first, nullptr);
  auto stamp = [&](Node& n) {
    n.Stamp.Uid = static_cast<ItemId>(p.ByUid.size());
    n.Stamp.Rev = rev;
    p.ByUid.push_back(&n);
  };
  for (Node* n : loaded->Items) stamp(*n);
  for (DetailNode* d : loaded->DetailFiles)
    for (Node* n : d->Items) stamp(*n);
  p.Idx = std::make_unique<SpatialIndex>();
  p.Idx->Rebuild(*loaded);
  p.W = std::move(loaded);
  return p;
}

void WorldDocument::TakeOver(PreparedWorld& prepared) {
  ++Rev;
  W->TakeLoaded(*prepared.W);
  // Every number of the items before is given up; those taken since the preparation belong to
  // items that went with them.
  ByUid = std::move(prepared.ByUid);
  if (ByUid.size() < NextUid) ByUid.resize(NextUid);
  Idx.TakeOver(*prepared.Idx, *prepared.W, *W);
}

void WorldDocument::Adopt(PreparedWorld prepared) {
  if (!prepared.W) return;
  TakeOver(prepared);
  emit Reloaded();
}

FileResult WorldDocument::LoadOffThread() {
  FileResult result;
  PreparedWorld prepared;
  const QString folder = W->ProgramDir();
  RunOffThread(
      [&](LoadObserver& progress) {
        auto loaded = std::make_unique<World>(folder);
        loaded->SetObserver(&progress);
        result = loaded->LoadAll(true);
        loaded->SetObserver(nullptr);
        prepared = PrepareLoaded(std::move(loaded));
      },
      Outer);
  // As Load: the numbers and the index are in place when the observer hears that the load
  // ended, and Reloaded comes after.
  TakeOver(prepared);
  if (Outer) Outer->FinishLoad();
  emit Reloaded();
  return result;
}

void WorldDocument::Adopt(std::unique_ptr<World> loaded) {
  if (!loaded) return;
  // Into the world everyone holds; the old items go with loaded.
  W->TakeLoaded(*loaded);
  Loaded();
  emit Reloaded();
}

WorldDiff WorldDocument::Change(const ChangeScope& scope, const std::function<void(Edit&)>& op) {
  Recorder recorder(*W, scope);
  std::vector<std::unique_ptr<Node>> taken;
  Edit edit{*W, taken};
  op(edit);
  WorldDiff diff = recorder.Finish(std::move(taken));
  if (!diff.Empty()) Commit(diff, false);
  return diff;
}

bool WorldDocument::Apply(WorldDiff& diff, bool forward) {
  if (diff.Done == forward) return true;
  bool found = true;
  // Items out of the lists while this runs, by address: the diff's own, and what is taken out.
  std::unordered_map<Node*, std::unique_ptr<Node>> out;
  for (std::unique_ptr<Node>& n : diff.Out) {
    Node* at = n.get();
    out.emplace(at, std::move(n));
  }
  diff.Out.clear();
  // Taken out from the last position to the first, put in from the first to the last: each
  // position is then the one it had in the state it belongs to. Undone, the lists go back in
  // the reverse order of the change.
  auto apply = [&](WorldDiff::ListEdit& e) {
    pList<Node>& list = *e.List;
    const auto& leave = forward ? e.Removed : e.Added;
    for (auto it = leave.rbegin(); it != leave.rend(); ++it) {
      const int pos = list.Get(it->first) == it->second ? it->first : list.IndexOf(it->second);
      if (pos < 0) {
        found = false;
        continue;
      }
      std::unique_ptr<Node> n = list.Take(pos);
      Node* at = n.get();
      out.emplace(at, std::move(n));
    }
  };
  auto putBack = [&](WorldDiff::ListEdit& e) {
    pList<Node>& list = *e.List;
    for (const auto& [pos, n] : forward ? e.Added : e.Removed) {
      auto it = out.find(n);
      if (it == out.end()) {
        found = false;  // it is somewhere else already
        continue;
      }
      list.Insert(pos, std::move(it->second));
      out.erase(it);
    }
  };
  if (forward) {
    for (WorldDiff::ListEdit& e : diff.Lists) apply(e);
    for (WorldDiff::ListEdit& e : diff.Lists) putBack(e);
  } else {
    for (auto it = diff.Lists.rbegin(); it != diff.Lists.rend(); ++it) apply(*it);
    for (auto it = diff.Lists.rbegin(); it != diff.Lists.rend(); ++it) putBack(*it);
  }
  for (auto& [at, n] : out) diff.Out.push_back(std::move(n));
  for (const WorldDiff::FieldEdit& f : diff.Fields) f.Item->Assign(forward ? *f.After : *f.Before);
  for (const WorldDiff::PlanEdit& p : diff.Plans) SetBounds(*p.Plan, forward ? p.After : p.Before);
  diff.Done = forward;
  Commit(diff, true);
  return found;
}

void WorldDocument::Commit(const WorldDiff& diff, bool fromHistory) {
  ++Rev;
  WorldChange change;
  change.FromHistory = fromHistory;
  const bool forward = diff.Done;
  // Numbers first: an item put into a list is known by its number from now on, one taken out
  // is no longer found by it.
  // Only the items of the world and of its plans are numbered: the records of User.dat are
  // no items of the map (a database item deleted becomes one, and is gone from the map).
  std::unordered_set<const Node*> inNow;
  for (const WorldDiff::ListEdit& e : diff.Lists)
    if (HoldsItems(e.List))
      for (const auto& [pos, n] : forward ? e.Added : e.Removed) inNow.insert(n);
  std::unordered_set<const Node*> outNow;
  for (const WorldDiff::ListEdit& e : diff.Lists) {
    WorldChange::ListEdit told;
    told.List = e.List;
    if (!HoldsItems(e.List)) {
      change.Lists.push_back(std::move(told));
      continue;
    }
    for (const auto& [pos, n] : forward ? e.Removed : e.Added) {
      told.Removed.push_back(n->Uid());
      change.Areas.push_back(ExtentOf(*n));
      if (!inNow.count(n)) {
        Unstamp(*n);
        outNow.insert(n);
      }
    }
    for (const auto& [pos, n] : forward ? e.Added : e.Removed) {
      // An item taken out and put back (undo of a delete) keeps its number.
      Stamp(*n, false);
      told.Added.push_back(n->Uid());
      change.Areas.push_back(ExtentOf(*n));
    }
    change.Lists.push_back(std::move(told));
  }
  for (const DetailNode* d : diff.NewPlans) {
    change.PlansAdded = true;
    for (Node* n : const_cast<DetailNode*>(d)->Items) {
      Stamp(*n, false);
      change.Areas.push_back(ExtentOf(*n));
    }
  }
  std::vector<const Node*> fields;
  for (const WorldDiff::FieldEdit& f : diff.Fields) {
    const ItemId uid = f.Item->Stamp.Uid;
    if (outNow.count(f.Item) || uid >= ByUid.size() || ByUid[uid] != f.Item) {
      // Changed on its way out of the lists (a delete marks the notes first), or a record of
      // User.dat: no item of the map.
      f.Item->Stamp.Rev = static_cast<uint32_t>(Rev);
      continue;
    }
    Stamp(*f.Item, false);
    fields.push_back(f.Item);
    change.Changed.push_back(f.Item->Uid());
    change.Areas.push_back(ExtentOf(forward ? *f.Before : *f.After));
    change.Areas.push_back(ExtentOf(*f.Item));
  }
  for (const WorldDiff::PlanEdit& p : diff.Plans) {
    change.Areas.push_back(PlanExtent(p.Before));
    change.Areas.push_back(PlanExtent(p.After));
  }
  // The index before anyone hears of it.
  if (!fields.empty()) Idx.ItemsChanged(fields);
  for (const WorldDiff::ListEdit& e : diff.Lists) Idx.ListChanged(*e.List);
  if (!diff.NewPlans.empty() && diff.Lists.empty()) Idx.ListChanged(W->Items);
  emit Changed(change);
}
