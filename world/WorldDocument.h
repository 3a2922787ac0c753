// The world as the program holds it, and the one way it changes. The document owns the
// World and its spatial index; everything else reads the world through Data() and the index
// through Index(), both const, and changes it only through the document: a load or reload,
// a change (the operation of a stored edit, given the world to change and a scope that says
// what it may touch), the history's putting a change back or doing it again. Each item gets a
// number of its own (Node::Uid, never given to another item during the run) and a revision
// (Node::Rev) that every change of it raises; after every change the document says what
// changed, in Changed or Reloaded, and whatever keeps something of the items (the painter's
// pixels and texts, the lists, the search, the travel options) follows that by itself.
#pragma once

#include <QObject>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "world/SpatialIndex.h"
#include "world/World.h"
#include "world/WorldRect.h"

using ItemId = uint32_t;  // Node::Uid; 0 names no item

// What a change may touch: the lists it may add items to or take items from, the items whose
// fields it may set, the plans whose extent it may grow, whether it may add plans, and the
// files of the program folder it writes (for the undo history, which keeps their bytes).
struct ChangeScope {
  std::vector<const pList<Node>*> Lists{};
  std::vector<const Node*> Items{};
  std::vector<const DetailNode*> Plans{};
  bool PlanList = false;
  QStringList Files{};
};

// What one change did to the items: enough to take it back and to do it again. The items it
// took out of the lists, in the state the change is left in, are its own.
class WorldDiff {
 public:
  WorldDiff() = default;
  WorldDiff(WorldDiff&&) noexcept = default;
  WorldDiff& operator=(WorldDiff&&) noexcept = default;
  ~WorldDiff();

  bool Empty() const {
    return Lists.empty() && Fields.empty() && Plans.empty() && NewPlans.empty();
  }
  bool ChangesLists() const { return !Lists.empty() || !NewPlans.empty(); }
  bool IsDone() const { return Done; }
  // Steps of one drag: theirs, made after this one on the same items, taken in (this keeps
  // the state before both). Only a change of fields merges: false, nothing taken, otherwise.
  bool Merge(const WorldDiff& later);
  // Items whose fields the change set, and the items it put into lists or took out.
  std::vector<const Node*> ItemsChanged() const;
  std::vector<const Node*> ItemsMoved() const;
  // About what it keeps in memory.
  qint64 BytesHeld() const;

 private:
  friend class WorldDocument;
  struct ListEdit {
    pList<Node>* List = nullptr;
    std::vector<std::pair<int, Node*>> Removed;  // positions before the change
    std::vector<std::pair<int, Node*>> Added;    // positions after it
  };
  struct FieldEdit {
    Node* Item = nullptr;
    std::unique_ptr<Node> Before;
    std::unique_ptr<Node> After;
  };
  struct PlanEdit {
    DetailNode* Plan = nullptr;
    std::array<int, 4> Before{};  // MinX, MaxX, MinY, MaxY
    std::array<int, 4> After{};
  };
  std::vector<ListEdit> Lists;
  std::vector<FieldEdit> Fields;
  std::vector<PlanEdit> Plans;
  std::vector<DetailNode*> NewPlans;  // plans the change added (never taken back: see Apply)
  std::vector<std::unique_ptr<Node>> Out;
  bool Done = true;
};

// What a change did, for those that follow the document.
struct WorldChange {
  // The items whose fields changed (they are in their lists).
  std::vector<ItemId> Changed;
  // A list that gained or lost items.
  struct ListEdit {
    const pList<Node>* List = nullptr;
    std::vector<ItemId> Added;
    std::vector<ItemId> Removed;
  };
  std::vector<ListEdit> Lists;
  bool PlansAdded = false;
  // Where the map may look different now: the extent of every item touched, before and after.
  std::vector<WorldRect> Areas;
  // An undo or a redo made the change.
  bool FromHistory = false;
  bool Touches(ItemId id) const;
};

// A world loaded away from the document (on a worker) with its items numbered by the document
// and its index built: what Adopt takes over without a pass over the items. Made by
// WorldDocument::PrepareLoaded.
class PreparedWorld {
 public:
  PreparedWorld();
  PreparedWorld(PreparedWorld&&) noexcept;
  PreparedWorld& operator=(PreparedWorld&&) noexcept;
  ~PreparedWorld();

  // The loaded world, until a document takes its items (null for none).
  const World* Data() const { return W.get(); }

 private:
  friend class WorldDocument;
  std::unique_ptr<World> W;
  std::unique_ptr<SpatialIndex> Idx;
  std::vector<const Node*> ByUid;  // as the document's, for the numbers given
};

class WorldDocument : public QObject {
  Q_OBJECT

 public:
  // A document over world (a subclass in tests); the world's items get their numbers now.
  explicit WorldDocument(std::unique_ptr<World> world, QObject* parent = nullptr);
  explicit WorldDocument(const QString& programDir, QObject* parent = nullptr);
  ~WorldDocument() override;

  const World& Data() const { return *W; }
  const World* operator->() const { return W.get(); }
  // Where the items are, always in step with them.
  const SpatialIndex& Index() const { return Idx; }
  // Goes up with every change and load; an item's Rev is the revision of its last change.
  uint64_t Revision() const { return Rev; }
  // The item numbered id while it is in a list of the world, else null.
  const Node* ItemOf(ItemId id) const { return id < ByUid.size() ? ByUid[id] : nullptr; }
  // Its ref (position) as World::ItemByRef reads it, -1 when it is in no list.
  ItemRef RefOf(ItemId id) const { return Idx.RefOf(ItemOf(id)); }
  // The number of the item ref names, 0 for none (detail items only when anyDetail).
  ItemId IdOf(ItemRef ref, bool anyDetail = true) const;

  // Told of a load's progress (not owned; may be null). The items get their numbers and the
  // index is built in the load's last step, before the observer hears that it ended.
  void SetObserver(LoadObserver* observer) { Outer = observer; }
  void SetPrompt(PromptFunc prompt) { W->SetPrompt(std::move(prompt)); }

  // LoadAll (with or without the plans): every item is new, Reloaded says so.
  FileResult Load(bool withDetails);
  // Takes over the items of a world loaded elsewhere (on a worker) from the same folder:
  // Reloaded. Data() stays the same object.
  void Adopt(std::unique_ptr<World> loaded);

  // Loading off the interface thread. PrepareLoaded numbers the items of loaded (a world loaded
  // from the same folder) and builds their index, on the thread that calls it, while the
  // document goes on being used elsewhere: of the document it only takes numbers and reads the
  // revision, both of which every thread may do. The numbers are the document's from then on,
  // whether or not the world is adopted. Adopt then takes over the items, their numbers and the
  // index in a few steps, whatever the size of the world (the items before go with prepared):
  // Reloaded.
  PreparedWorld PrepareLoaded(std::unique_ptr<World> loaded);
  void Adopt(PreparedWorld prepared);
  // Load(true), with LoadAll, the numbering and the index on a worker thread while this one
  // serves its events (see RunOffThread): the observer hears the progress on this thread, and
  // FinishLoad once the items are the document's, before Reloaded. The worker reads into a
  // World of its own (of this class, whatever the class of Data()), with no prompt: a load
  // asks nothing. The plans loaded take the place of those before.
  FileResult LoadOffThread();

  // The operation of a change: given the world to change and a place for the items it takes
  // out of the lists. Every item taken out goes there, never freed by the operation: the
  // document reads it once the operation is done (the diff keeps it; the rest is freed then).
  struct Edit {
    World& Data;
    std::vector<std::unique_ptr<Node>>& Taken;
    // What the world's const view shows, to change: an item, a plan or a list of the world.
    template <class T>
    T& Own(const T* p) const {
      return *const_cast<T*>(p);
    }
  };
  // Runs op, which may touch what scope names, and returns what it did; Changed tells it
  // (nothing for a change that changed nothing).
  WorldDiff Change(const ChangeScope& scope, const std::function<void(Edit&)>& op);
  // Takes diff back (forward false) or does it again. False when the items were not where
  // the diff expects them (what could be done is done, the rest left as it is).
  bool Apply(WorldDiff& diff, bool forward);

 signals:
  void Changed(const WorldChange& change);
  void Reloaded();

 private:
  class Recorder;
  class Relay;
  // Gives every item of the world that has none a number, and the current revision.
  void StampAll();
  void Stamp(Node& n, bool fresh);
  void Unstamp(const Node& n);
  // After a change: numbers and revisions, the index, and Changed.
  void Commit(const WorldDiff& diff, bool fromHistory);
  // Whether list holds items of the map (the world's or a plan's), not records.
  bool HoldsItems(const pList<Node>* list) const;
  void Loaded();
  // The items, numbers and index of prepared become the document's (no signal).
  void TakeOver(PreparedWorld& prepared);

  std::unique_ptr<World> W;
  LoadObserver* Outer = nullptr;
  std::unique_ptr<Relay> LoadSteps;
  bool Fresh = false;  // the load's last step made the numbers and the index
  SpatialIndex Idx;
  std::vector<const Node*> ByUid;
  // Atomic, as PrepareLoaded takes numbers and reads the revision on a worker.
  std::atomic<ItemId> NextUid = 1;
  std::atomic<uint64_t> Rev = 1;
};
