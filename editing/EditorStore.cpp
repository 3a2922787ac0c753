/*
 * Turns the texts of an item's fields into a record, stores it where the item belongs, and makes
 * and deletes items, saving the file concerned at once. ReceiverOf settles where an item belongs,
 * and the store, the delete and the choice of file all branch on its answer. The ScopeOf functions
 * name beforehand the items, lists, plans and files such a change may touch; the edit session
 * limits saves to the files of the scope, so an operation that writes another file needs its scope
 * widened too. They read the world as it is before the change, so they must run first.
 */
#include "editing/EditorStore.h"

#include "world/Records.h"

namespace {

const QString kUser = QStringLiteral("User.dat");
const QString kMarkers = QStringLiteral("Markers.dat");
// The notes that make a record of User.dat delete its database item at the next start.
const QString kDelete = QStringLiteral("delete");

// Id and UserMade are left alone, so the target keeps its identity and its receiver.
void TakeFields(Node& to, const Node& from) {
  to.Name = from.Name;
  to.SrcX = from.SrcX;
  to.SrcY = from.SrcY;
  to.DestX = from.DestX;
  to.DestY = from.DestY;
  to.Desc = from.Desc;
  to.Kind = from.Kind;
}

// A new item "<new>" of kind at (x, y): the user's own.
std::unique_ptr<Node> NewNode(int id, int x, int y, uint8_t kind) {
  auto item = std::make_unique<Node>();
  item->Id = id;
  item->Name = QStringLiteral("<new>");
  item->SrcX = x;
  item->SrcY = y;
  item->Kind = kind;
  // With this flag ReceiverOf takes a world item outside the markers file for a UserItem.
  item->UserMade = 1;
  return item;
}

}  // namespace

EditorTexts TextsOf(const Node& item) {
  EditorTexts t;
  t.Name = item.Name;
  t.SrcY = FormatLat(item.SrcY);
  t.SrcX = FormatLong(item.SrcX);
  t.DestY = FormatLat(item.DestY);
  t.DestX = FormatLong(item.DestX);
  t.Desc = item.Desc;
  t.Kind = item.Kind;
  return t;
}

// Searches the plans one by one; null also means that the item is in no plan, which ScopeOfDelete
// uses to recognise a world item.
const DetailNode* PlanOf(const World& w, const Node* item) {
  if (!item) return nullptr;
  for (const DetailNode* d : w.DetailFiles)
    if (d->Items.IndexOf(item) >= 0) return d;
  return nullptr;
}

DetailNode* PlanOf(World& w, const Node* item) {
  return const_cast<DetailNode*>(PlanOf(static_cast<const World&>(w), item));
}

Receiver ReceiverOf(const World& w, ItemRef ref) {
  const Node* item = w.ItemByRef(ref, true);
  if (!item) return Receiver::None;
  // The order decides: an item outside the world list counts as a plan's, and one in the markers
  // file goes there whatever its UserMade says.
  if (w.Items.IndexOf(item) < 0) return Receiver::PlanItem;
  if (w.InMarkersFile(*item)) return Receiver::Marker;
  return item->UserMade ? Receiver::UserItem : Receiver::DatabaseItem;
}

QString FileOf(const World& w, ItemRef ref) {
  switch (ReceiverOf(w, ref)) {
    case Receiver::None:
      return {};
    case Receiver::PlanItem: {
      const DetailNode* plan = PlanOf(w, w.ItemByRef(ref, true));
      return plan ? plan->FileName : QString();
    }
    case Receiver::Marker:
      return kMarkers;
    case Receiver::UserItem:
    case Receiver::DatabaseItem:
      return kUser;
  }
  return {};
}

Node RecordOf(const EditorTexts& t) {
  Node r;
  r.Name = t.Name;
  r.SrcY = ParseCoordExact(t.SrcY);
  r.SrcX = ParseCoordExact(t.SrcX);
  r.DestY = ParseCoordExact(t.DestY);
  r.DestX = ParseCoordExact(t.DestX);
  r.Desc = t.Desc;
  // The range is checked before the cast, which would wrap: -1 would become 255 and 256 would
  // become 0. Both become KindOther instead.
  r.Kind = static_cast<uint8_t>(t.Kind >= 0 && t.Kind < KindCount ? t.Kind : KindOther);
  // Fitted before anyone compares, so typed text that fits to what the item already holds counts
  // as unchanged.
  FitToRecord(r);
  return r;
}

// Compares the same fields that TakeFields copies. A field added there but not here could be
// edited and still be reported as unchanged, so it would not be stored.
bool SameFields(const Node& item, const Node& record) {
  return item.Name == record.Name && item.Desc == record.Desc && item.DestY == record.DestY &&
         item.DestX == record.DestX && item.SrcX == record.SrcX && item.SrcY == record.SrcY &&
         item.Kind == record.Kind;
}

StoreResult StoreTexts(World& w, ItemRef ref, const EditorTexts& texts) {
  StoreResult result;
  Node* item = w.ItemByRef(ref, true);
  result.To = ReceiverOf(w, ref);
  if (!item) return result;
  Node record = RecordOf(texts);
  if (SameFields(*item, record)) {
    result.Outcome = StoreOutcome::Unchanged;
    return result;
  }
  switch (result.To) {
    case Receiver::None:
      return result;
    case Receiver::PlanItem: {
      DetailNode* plan = PlanOf(w, item);
      item->UserMade = 1;
      TakeFields(*item, record);
      // Follows TakeFields so that the plan's bounds are grown with the item's new coordinates.
      World::GrowBounds(plan, item);
      result.Saved = w.SaveDetail(plan);
      break;
    }
    case Receiver::Marker:
      TakeFields(*item, record);
      result.Saved = w.SaveMarkers();
      break;
    case Receiver::UserItem: {
      // A user item exists twice, in Items and as a copy with its Id in Changes. The copy takes
      // the fields first and the item is then assigned from it; without a copy nothing is touched.
      Node* copy = World::FindById(&w.Changes, item);
      if (!copy) {
        result.Outcome = StoreOutcome::NoCopy;
        return result;
      }
      TakeFields(*copy, record);
      item->Assign(*copy);
      result.Saved = w.SaveUser();
      break;
    }
    case Receiver::DatabaseItem: {
      // Such a record would delete the place at the next start, and merging it now would free
      // the item under every reference to it: deleting is the Delete button's.
      if (record.Desc == kDelete) {
        result.Outcome = StoreOutcome::Refused;
        result.Why = QStringLiteral(
                         "The notes of %1 were not saved: notes that read \"delete\" would delete "
                         "the place at "
                         "the next start. Use the Delete button to delete it.")
                         .arg(item->Name);
        return result;
      }
      // MergeRecord takes ownership, so it gets a node of its own rather than the local record.
      auto merged = std::make_unique<Node>();
      merged->Assign(record);
      w.MergeRecord(item, std::move(merged));
      result.Saved = w.SaveUser();
      break;
    }
  }
  // Stored means that the world changed, even when the file could not be written; that failure is
  // told only by Saved.
  result.Outcome = StoreOutcome::Stored;
  return result;
}

NewItem NewWorldItem(World& w, int id, int x, int y) {
  std::unique_ptr<Node> item = NewNode(id, x, y, KindOther);
  auto copy = std::make_unique<Node>();
  copy->Assign(*item);
  NewItem made;
  // Taken before the add, when the count is the position the item will get: with 120 items the new
  // one is at 120.
  made.Ref = WorldRef(w.Items.Count());
  w.Items.Add(std::move(item));
  w.Changes.Add(std::move(copy));
  made.Saved = w.SaveUser();
  return made;
}

NewItem NewPlanItem(World& w, DetailNode& plan, int id, int x, int y) {
  std::unique_ptr<Node> item = NewNode(id, x, y, KindBuilding);
  // Must precede the move into the list, after which item is null.
  World::GrowBounds(&plan, item.get());
  NewItem made;
  made.Ref = DetailRef(plan.BaseId, plan.Items.Count());
  plan.Items.Add(std::move(item));
  made.Saved = w.SaveDetail(&plan);
  return made;
}

DeleteResult DeleteItem(World& w, ItemRef ref) {
  DeleteResult result;
  Node* item = w.ItemByRef(ref, true);
  result.From = ReceiverOf(w, ref);
  if (!item) return result;
  // For a database item this note is the deletion itself: the node goes into Changes as the record
  // that deletes it at the next start.
  item->Desc = kDelete;
  switch (result.From) {
    case Receiver::None:
      break;
    case Receiver::PlanItem: {
      DetailNode* plan = PlanOf(w, item);
      result.Taken.emplace_back(plan->Items.Remove(item));
      result.Saved = w.SaveDetail(plan);
      break;
    }
    case Receiver::Marker:
      result.Taken.emplace_back(w.Items.Remove(item));
      result.Saved = w.SaveMarkers();
      break;
    case Receiver::UserItem:
      // The copy is looked up through the item, and both nodes go to Taken, so the caller owns
      // them and can put them back.
      result.Taken.emplace_back(w.Changes.Remove(World::FindById(&w.Changes, item)));
      result.Taken.emplace_back(w.Items.Remove(item));
      result.Saved = w.SaveUser();
      break;
    case Receiver::DatabaseItem:
      // Taken stays empty here, since the node only moves from one list of the world to the other.
      w.Items.Remove(item);
      w.Changes.Add(item);
      result.Saved = w.SaveUser();
      break;
  }
  return result;
}

namespace {

// What every change of the one item ref names touches: the item and the file that holds it.
ChangeScope ItemScope(const World& w, ItemRef ref) {
  // Stays empty when ref names no item; callers test Items before they use its front.
  ChangeScope scope;
  if (const Node* item = w.ItemByRef(ref, true)) {
    scope.Items.push_back(item);
    scope.Files << FileOf(w, ref);
  }
  return scope;
}

}  // namespace

ChangeScope ScopeOfStore(const World& w, ItemRef ref) {
  ChangeScope scope = ItemScope(w, ref);
  if (scope.Items.empty()) return scope;
  const Node* item = scope.Items.front();
  switch (ReceiverOf(w, ref)) {
    case Receiver::PlanItem:
      // The plan itself is named because a store can grow its bounds.
      scope.Plans.push_back(PlanOf(w, item));
      break;
    case Receiver::UserItem:
    case Receiver::DatabaseItem:
      // The copy or the record the store merges into; a first change adds a record.
      scope.Lists.push_back(&w.Changes);
      if (const Node* copy = World::FindById(&w.Changes, item)) scope.Items.push_back(copy);
      break;
    case Receiver::Marker:
    case Receiver::None:
      break;
  }
  return scope;
}

ChangeScope ScopeOfDelete(const World& w, ItemRef ref) {
  ChangeScope scope = ItemScope(w, ref);
  if (scope.Items.empty()) return scope;
  if (const DetailNode* plan = PlanOf(w, scope.Items.front())) {
    scope.Lists.push_back(&plan->Items);
  } else {
    // A user item leaves both lists, and a database item moves from the first to the second.
    scope.Lists.push_back(&w.Items);
    scope.Lists.push_back(&w.Changes);
  }
  return scope;
}

ChangeScope ScopeOfNewWorldItem(const World& w) {
  ChangeScope scope;
  scope.Lists = {&w.Items, &w.Changes};
  scope.Files << kUser;
  return scope;
}

ChangeScope ScopeOfMarkers(const World& w) {
  ChangeScope scope;
  scope.Lists = {&w.Items, &w.Changes};
  // Adding markers and removing all of them share this scope; the removal can also save User.dat,
  // so both files are named.
  scope.Files << kMarkers << kUser;
  // Remove All Markers makes database items of kind Marker their own delete records.
  for (const Node* n : w.Items)
    if (n->Kind == KindMarker && !n->UserMade && !w.InMarkersFile(*n)) scope.Items.push_back(n);
  return scope;
}

ChangeScope ScopeOfNewPlanItem(const DetailNode& plan) {
  ChangeScope scope;
  scope.Lists.push_back(&plan.Items);
  // Named beside its list, since the new item also grows the plan's bounds.
  scope.Plans.push_back(&plan);
  scope.Files << plan.FileName;
  return scope;
}
