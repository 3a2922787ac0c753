#pragma once
// The items of the Nearby list and of the route boxes: those that lie in the visible part of
// the world, sorted as the lists sort (by their row texts, without regard to case; equal texts
// in item order, world items before plan items). Widget-free, so it can be measured without a
// window. The lists name items by their document numbers; their texts are made only when a
// view shows a row.

#include <QObject>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <vector>

#include "navigation/ItemRow.h"
#include "world/WorldDocument.h"
#include "world/WorldRect.h"

struct NearbyFilter {
  WorldRect View;
  uint32_t ShowKinds = 0;
  bool Zoomed = false;       // every kind is listed
  bool ShowDetails = false;  // items of detail files are listed too
  friend bool operator==(const NearbyFilter&, const NearbyFilter&) = default;
};

// Where a NearbyList changes how it works, by the number of items: a part of the world of up
// to SortedPart items is sorted on its own (more are taken from the kept order of all items),
// and a world of at least ScanFrom items is walked spot by spot, in pieces, for a view that
// covers much of it (a smaller world or view is asked of the index at once).
struct NearbyLimits {
  size_t SortedPart = 50000;
  int ScanFrom = 50000;
};

struct NearbyItems {
  std::vector<ItemId> Nearby;        // every listed item, sorted
  std::vector<ItemId> RouteChoices;  // the listed world items (never plan items), sorted
  friend bool operator==(const NearbyItems&, const NearbyItems&) = default;
};

// Lists the items of a view in steps, so that a list of a million items never holds up the
// window: Start begins a list (dropping one under way), Step works on it for a given time.
// Between lists it keeps each world item's sort key and the order of all world items by those
// keys (made by Prepare in steps while the window is idle, and kept in step with every change
// the document tells of, each item put in its place): a list of most of the world is then
// taken from that order in one pass over it, without a sort; a list of a few items is sorted
// on its own.
class NearbyList {
 public:
  explicit NearbyList(const WorldDocument& doc, NearbyLimits limits = {});
  ~NearbyList();
  NearbyList(const NearbyList&) = delete;
  NearbyList& operator=(const NearbyList&) = delete;

  void Start(const NearbyFilter& filter);
  // Works on the list begun last for about budgetNs nanoseconds (at least one piece of work;
  // the whole list in a world of fewer than Limits.ScanFrom items); true once it is done and
  // Result holds it.
  bool Step(int64_t budgetNs);
  bool Done() const { return Finished; }
  const NearbyItems& Result() const { return Out; }
  // The list at once.
  const NearbyItems& Build(const NearbyFilter& filter);

  // Sorts positions of world items (Items positions, in Items order) as the lists sort them,
  // by the kept order of all items; false, and positions as they were, while that order is not
  // ready or not up to date with the document.
  bool SortAsListed(std::vector<int>& positions);

  // One step of the preparation of the keys and the order of all world items: makes the keys
  // of at most budget items, or sorts them in steps of about budget items each. True once the
  // order is ready.
  bool Prepare(int budget);

 private:
  // A row key kept small: the first four folded units as one number, and where the whole
  // folded text lies in one of the key texts (the kept keys' or those of the list under way),
  // as Latin-1 bytes where it fits them (most names), else as UTF-16.
  struct Key {
    quint64 Prefix = 0;
    uint32_t At = 0;   // ListBit set: in ListTexts
    uint32_t Len = 0;  // units; WideBit set: UTF-16
  };
  // The folded texts of keys, copied into blocks that never move, so that a key stays valid
  // while more are added.
  class KeyTexts {
   public:
    Key Add(QStringView folded, uint32_t mark);
    // Below 0, 0 or above 0, as the two folded texts compare unit by unit.
    int Compare(const Key& a, const KeyTexts& other, const Key& b) const;
    QString Text(const Key& k) const;
    void Clear();
    size_t Bytes() const { return Total; }
    static size_t BytesOf(const Key& k) { return (k.Len & ~WideBit) * ((k.Len & WideBit) ? 2 : 1); }

   private:
    static constexpr uint32_t BlockBytes = 1u << 19;
    const char* Where(const Key& k) const {
      const uint32_t at = k.At & ~ListBit;
      return Blocks[at / BlockBytes].get() + at % BlockBytes;
    }
    std::vector<std::unique_ptr<char[]>> Blocks;
    uint32_t Used = BlockBytes;  // bytes used in the last block
    size_t Total = 0;
  };
  static constexpr uint32_t WideBit = 1u << 31;
  static constexpr uint32_t ListBit = 1u << 31;
  struct Label {
    Key K;
    uint32_t Uid = 0;          // the item the key was made of, as it was then (Uid 0: none)
    uint32_t Rev : 31 = 0;     // the low bits of its revision
    uint32_t Ordered : 1 = 0;  // in Order under K
    bool Fits(const Node& n) const { return Uid == n.Uid() && Rev == (n.Rev() & 0x7FFFFFFFu); }
  };
  // A listed item on its way into the sorted list: its key and number, and its place in item
  // order, which it keeps among equal keys.
  struct Listed {
    Key K;
    ItemId Uid = 0;
    int Order = 0;
  };
  enum class Phase { Find, Scan, Prepare, Walk, Finish };
  int Compare(const Key& a, const Key& b) const;
  bool Before(const Listed& a, const Listed& b) const;
  std::vector<Listed> Merge(const std::vector<Listed>& a, const std::vector<Listed>& b) const;
  Key KeyOf(const Node& n, KeyTexts& texts, uint32_t mark);
  // The label of the world item with index number id made for n when it no longer fits it.
  bool Renew(int id, const Node& n);
  void Drop(Label& l);
  bool IdBefore(int a, int b) const;
  void SortAll();
  void Unorder(int id);
  void Reorder(int id);
  // Brings Order up to date with the changes the index tells of since Synced.
  void CatchUp();
  void Forget();
  // The kept keys' texts copied afresh when most of them are no longer any key's.
  void Compact();
  bool SortStep(size_t budget);
  // The parts of a list: the world's items found (by the index for a small view, by a walk
  // over the index's spots in pieces for one that holds much of the world) and sorted (a part
  // on its own, or taken from Order in pieces), and the plans' items.
  void FindWorld();
  bool LargeView();
  bool ScanSpots(int64_t deadline);
  void TakeFound();
  bool WalkOrder(int64_t deadline);
  void FinishList();

  const WorldDocument& Doc;
  const NearbyLimits Limits;
  std::unique_ptr<QObject> Following;
  // Keys by the index's number of a world item, the order of all of them, and the world items
  // changed since Order was last brought up to date.
  std::vector<Label> ById;
  KeyTexts Texts;          // of the keys in ById
  size_t LiveBytes = 0;    // of Texts, those of keys in ById
  std::vector<int> Order;  // item numbers by key (equal keys by position)
  bool OrderReady = false;
  uint64_t OrderChanges = 0;  // goes up with every change of Order
  std::vector<int> RankById;  // each number's place in Order, as of OrderChanges RankOf
  uint64_t RankOf = UINT64_MAX;
  uint64_t Synced = 0;  // the index version Order is up to date with
  int Prepared = 0;     // numbers below it have their keys (Prepare)
  // The box around every world item's location, as of the index version BoundsOf.
  WorldRect Bounds;
  uint64_t BoundsOf = 0;
  // Prepare's sort in steps: runs of From sorted, then merged pair by pair into To.
  struct SortSteps {
    bool Active = false;
    uint64_t Version = 0;  // of the index when it began
    std::vector<int> From;
    std::vector<int> To;
    std::vector<int> Pos;  // position of each number when it began
    size_t Run = 0;        // length of the runs sorted first
    size_t Width = 0;      // runs of From in order; 0 while they are being sorted
    size_t At = 0;         // where the next run or pair of runs begins
    size_t Left = 0, Mid = 0, Right = 0, End = 0, Out = 0;  // a merge under way
    bool Merging = false;
  } Sorting;

  // The list under way.
  NearbyFilter Filter;
  Phase Now = Phase::Finish;
  bool Finished = true;
  std::vector<int> Found;          // positions of the world items in view
  int ScanAt = 0;                  // the next position the walk over the spots looks at
  std::vector<uint8_t> ListedIds;  // by item number, for the walk over Order
  size_t WalkAt = 0;
  std::vector<Listed> World;  // the world's listed items, sorted on their own
  std::vector<int> Walked;    // or their numbers, taken from Order
  KeyTexts ListTexts;         // keys made for this list alone (items changed meanwhile, plans)
  NearbyItems Out;
};

// The list of filter walking every item, sorted on its own: what a NearbyList must give.
NearbyItems WalkNearby(const WorldDocument& doc, const NearbyFilter& filter);
