// The item editor's store rules: which record receives the Edit page when it is stored, the
// field-by-field comparison for database items, fitting the texts so that what is stored
// reads back as stored, and the creation and deletion of items with the file each writes.
#pragma once

#include <QString>
#include <optional>

#include "world/Coords.h"
#include "world/World.h"
#include "world/WorldDocument.h"

// What the Edit page's boxes hold; Kind is the kind of the chosen entry of the kind list.
struct EditorTexts {
  QString Name;
  QString SrcY;
  QString SrcX;
  QString DestY;
  QString DestX;
  QString Desc;  // lines joined by CR LF
  int Kind = KindOther;
  friend bool operator==(const EditorTexts&, const EditorTexts&) = default;
};

// The texts the page shows for item (its kind the item's).
EditorTexts TextsOf(const Node& item);

// Who receives a store and which file it writes:
//   PlanItem      the item itself                 its plan file
//   Marker        the item itself                 Markers.dat
//   UserItem      its copy in Changes, then       User.dat
//                 the item takes all its fields
//   DatabaseItem  a new record merged into it     User.dat
enum class Receiver { None, PlanItem, Marker, UserItem, DatabaseItem };
Receiver ReceiverOf(const World& w, ItemRef ref);
// The plan that holds item, or nullptr for a world item (or none).
const DetailNode* PlanOf(const World& w, const Node* item);
DetailNode* PlanOf(World& w, const Node* item);
// The name of the file that holds the item ref names (empty for none).
QString FileOf(const World& w, ItemRef ref);

// The record the texts make. Coordinates are read as the record files read them, so that a box
// left as it was keeps the item's value exactly (ParseCoord would shrink one beyond 99.99).
// Fitted to the record format (a comma in the name becomes ";" ...), so that the item in
// memory is what the file will give back.
Node RecordOf(const EditorTexts& t);
// Whether record leaves every field of item as it is (Name, Desc, DestY, DestX, SrcX, SrcY, Kind).
bool SameFields(const Node& item, const Node& record);

enum class StoreOutcome {
  NoItem,     // ref names no item: nothing to store into
  NoCopy,     // a user item without its copy in Changes: not stored
  Unchanged,  // nothing differs: nothing written
  Refused,    // the texts cannot be stored (Why says so)
  Stored      // stored and its file written (Saved tells how the write went)
};
struct StoreResult {
  StoreOutcome Outcome = StoreOutcome::NoItem;
  Receiver To = Receiver::None;
  FileResult Saved;
  QString Why;
};
// Stores the texts into the item ref names by the receiver table and writes its file.
// Positions of items do not change.
StoreResult StoreTexts(World& w, ItemRef ref, const EditorTexts& texts);

// New items at (x, y), named "<new>": a world item of kind Other (appended to Items, its copy
// to Changes, User.dat written) or a Building of plan (appended, extent grown, plan written).
struct NewItem {
  ItemRef Ref = -1;
  FileResult Saved;
};
NewItem NewWorldItem(World& w, int id, int x, int y);
NewItem NewPlanItem(World& w, DetailNode& plan, int id, int x, int y);

// Deletes the item ref names and writes its file; its notes become "delete" first. A database
// item's record stays in Changes as its delete record, so it stays deleted at later starts.
// What is taken out of the lists is handed over in Taken (the undo record keeps it).
// Positions change: run it inside the window's ChangeItems.
struct DeleteResult {
  Receiver From = Receiver::None;
  FileResult Saved;
  std::vector<std::unique_ptr<Node>> Taken;
};
DeleteResult DeleteItem(World& w, ItemRef ref);

// What each of these changes may touch (the world document records it; the undo history keeps
// the files' bytes).
ChangeScope ScopeOfStore(const World& w, ItemRef ref);
ChangeScope ScopeOfDelete(const World& w, ItemRef ref);
ChangeScope ScopeOfNewWorldItem(const World& w);
ChangeScope ScopeOfNewPlanItem(const DetailNode& plan);
// Markers added or removed: Items and Markers.dat; for Remove All Markers also Changes,
// User.dat and the database items of kind Marker (see RemoveAllMarkers).
ChangeScope ScopeOfMarkers(const World& w);
