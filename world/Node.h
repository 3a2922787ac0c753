// The map item record Node, the loaded town plan DetailNode, the table of item kinds with
// kind matching, and the ItemRef encoding by which lists and the selection name items.
#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <new>

#include "world/ItemText.h"
#include "world/TextView.h"
#include "world/pList.h"

// Kind table: the index is the Kind value, the icon index and the bit in ShowKinds.
constexpr int KindCount = 22;
inline constexpr std::array<const char*, KindCount> KindNames = {
    "Town",     "Portal",   "Lifestone", "Dungeon", "Other",  "Interest", "Shop", "Festival",
    "Outpost",  "Building", "Note",      "Road",    "Lines",  "Label",    "Mob",  "Tower",
    "Windmill", "Advocate", "Fountain",  "Person",  "Marker", "Done"};
enum KindIndex : uint8_t {
  KindTown = 0,
  KindPortal = 1,
  KindLifestone = 2,
  KindDungeon = 3,
  KindOther = 4,
  KindInterest = 5,
  KindShop = 6,
  KindFestival = 7,
  KindOutpost = 8,
  KindBuilding = 9,
  KindNote = 10,
  KindRoad = 11,
  KindLines = 12,
  KindLabel = 13,
  KindMob = 14,
  KindTower = 15,
  KindWindmill = 16,
  KindAdvocate = 17,
  KindFountain = 18,
  KindPerson = 19,
  KindMarker = 20,
  KindDone = 21
};
// Whether kind is in a set of kinds held as 32 bits, bit k = kind k (ShowKinds, the kinds a
// save writes). Kinds above 31 are never in such a set.
inline bool KindShown(uint32_t kinds, int kind) {
  return kind >= 0 && kind < 32 && (kinds >> kind) & 1u;
}
// Name of a kind; "Other" for a value outside the table.
QString KindName(int kind);
// Kind of a kind field: the first kind 0..20 whose first four letters (all of "Mob") begin
// the field without regard to case; 4 ("Other") when none does.
uint8_t MatchKind(const QString& field);
// The same on a view of a field (a file's bytes or a QString), without allocating.
template <class Ch>
uint8_t MatchKindText(TextView<Ch> field);

// The world document's number for an item and its revision (see WorldDocument). A copy of
// an item is another item: copying or assigning never carries the stamp over, so that two
// items can never share a number.
class ItemStamp {
 public:
  ItemStamp() = default;
  ItemStamp(const ItemStamp&) {}
  ItemStamp& operator=(const ItemStamp&) { return *this; }
  uint32_t Uid = 0;  // 0: not in the document yet
  uint32_t Rev = 0;
};

// When an item was last updated: a local date and time of day (a date of the places database is
// its midnight), or none. Kept as the day and the time, without the time zone lookup that every
// QDateTime of local time costs (thousands of distinct dates in a database); a QDateTime is
// made when one is asked for. Two dates are equal when their day and time are.
class ItemDate {
 public:
  ItemDate() = default;
  ItemDate(const QDateTime& when);  // NOLINT(google-explicit-constructor); invalid: none
  // Midnight of date (none for an invalid date).
  explicit ItemDate(QDate date);
  bool isValid() const { return Day != NoDay; }
  QDate date() const { return isValid() ? QDate::fromJulianDay(Day) : QDate(); }
  QTime time() const { return isValid() ? QTime::fromMSecsSinceStartOfDay(Msecs) : QTime(); }
  // The Julian day and the milliseconds since midnight (for a none: 0 and 0).
  qint64 JulianDay() const { return isValid() ? Day : 0; }
  int MsecsOfDay() const { return Msecs; }
  QDateTime ToQDateTime() const;
  operator QDateTime() const { return ToQDateTime(); }  // NOLINT(google-explicit-constructor)
  QString toString() const { return ToQDateTime().toString(); }
  friend bool operator==(const ItemDate&, const ItemDate&) = default;

 private:
  static constexpr int32_t NoDay = INT32_MIN;
  int32_t Day = NoDay;  // Julian day; days beyond 32 bits (past the year 5 million) count as none
  int32_t Msecs = 0;
};

class NodePool;

// The pool block an item was made in (none: it was made on the heap). Like the stamp, it
// belongs to the item's memory, not to its contents: copies never carry it.
class PoolSlot {
 public:
  PoolSlot() = default;
  PoolSlot(const PoolSlot&) {}
  PoolSlot& operator=(const PoolSlot&) { return *this; }

 private:
  friend class Node;
  friend class NodePool;
  void* Slab = nullptr;
};

// One map item: a record of fixed size, its texts in counted blocks (see ItemText). The list
// that holds it owns it; delete frees it whether the world's pool or the heap made it.
class Node {
 public:
  int Id = 0;
  int SrcX = 0;
  int SrcY = 0;
  // A portal's destination. For every other kind the same two fields hold where the item's
  // caption is drawn (0,0: beside the item), or a plan item's second point.
  int DestX = 0;
  int DestY = 0;
  uint8_t Kind = 0;
  uint8_t UserMade = 0;
  // 1: read from Places.dat or Updates.dat (what ResetChanges counts as database data). Markers
  // have UserMade 0 as well; this tells them apart, so that SaveMarkers writes markers only.
  uint8_t DatabaseItem = 0;
  ItemText Name;
  ItemText Desc;     // notes, lines joined by CR LF
  ItemDate Updated;  // invalid = no date

  // Copies every field.
  void Assign(const Node& other);
  // "Name (12.3N,45.6E)".
  QString LabelText() const;

  // The document's stable number of the item, never given to another item during a run, and
  // the document's revision at the item's last change: (Uid, Rev) names the item's contents,
  // which is what caches key on.
  uint32_t Uid() const { return Stamp.Uid; }
  uint32_t Rev() const { return Stamp.Rev; }

  static void* operator new(size_t bytes) { return ::operator new(bytes); }
  // Only for a constructor that throws (none does): the memory came from operator new above.
  static void operator delete(void* p) { ::operator delete(p); }
  // Every delete of an item: back to its pool block, or to the heap.
  static void operator delete(Node* n, std::destroying_delete_t);

 private:
  friend class WorldDocument;
  friend class NodePool;
  ItemStamp Stamp;
  PoolSlot Slot;
};

// Items in blocks of a thousand instead of one heap allocation each: a loader makes its
// items here. A block is counted by the items alive in it and freed with the last one, so an
// item may outlive the pool (the undo history keeps items across a reload). One pool per
// thread at a time, like the TextArena of the same load.
class NodePool {
 public:
  NodePool() = default;
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;
  ~NodePool() { Retire(); }
  // A new item (all fields as a default Node's), owned by the caller: delete frees it.
  Node* New();
  std::unique_ptr<Node> Make() { return std::unique_ptr<Node>(New()); }
  // Gives up the block being filled (its items stay); the next item starts another.
  void Retire();
  // How many pool blocks are alive (for the tests of who keeps them).
  static int64_t BlocksAlive();

 private:
  friend class Node;
  static void Release(void* slab);
  char* Slab = nullptr;
  size_t Used = 0;  // items made in it
  int64_t HandedOut = 0;
};

// One loaded detail file (town plan) with its own items and their extent.
class DetailNode {
 public:
  QString FileName;  // lower case, no folder; empty until named
  pList<Node> Items;
  int BaseId = 0;
  int MinX = 2147483647;
  int MaxX = -2147483647;
  int MinY = 2147483647;
  int MaxY = -2147483647;
};

// ItemRef names one item by position:
//   negative                         no item
//   0 .. 9999                        Items position
//   ItemRefBase .. ItemRefHigh-1     detail item: file (ref-10000) div 10000, item ref-BaseId
//   ItemRefHigh and above            positions a short form cannot hold (a world list or a
//                                    plan longer than 10000 items): see WorldRef/DetailRef.
// Always build refs with WorldRef/DetailRef (or World::RefOf) so long lists never alias.
using ItemRef = int;
constexpr int ItemRefBase = 10000;
constexpr int ItemRefHigh = 0x40000000;   // extended refs: ItemRefHigh + file slot * 2^24 + pos
constexpr int ItemRefSlotSize = 1 << 24;  // slot 0: world list, slot k+1: detail file k (k < 63)

// Ref of the world item at position pos of Items (-1 for a negative or too large pos).
ItemRef WorldRef(int pos);
// Ref of the item at position pos of the detail file whose BaseId is baseId.
ItemRef DetailRef(int baseId, int pos);
