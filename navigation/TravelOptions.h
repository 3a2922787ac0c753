#pragma once
// The player's travel options, kept between runs: the recall points and whether routes use
// them, the portals routes avoid, the stops on the way, and how the Route page plans and shows
// routes (the best order of the stops, directions). Each entry names a world item by its ItemRef
// and by what identifies it across a reload (its ItemKey), so that after a reload or a new database
// it is found again or dropped with a word to the player, never left naming another item. The
// settings file keeps them in a section of their own, one key per entry.

#include <QLatin1String>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "navigation/ItemRefs.h"
#include "navigation/RoutePlanner.h"
#include "navigation/RouteStops.h"

class World;

// One list of kept world items. Each entry has a slot of its own, which is its key in the
// settings file: adding takes the first free slot and removing frees one, so that one change
// rewrites one value, however long the list. An ordered list (the stops) keeps its entries in
// the order the player gave instead: adding appends, removing closes the gap, and the slots
// follow that order.
class KeptItems {
 public:
  struct Entry {
    ItemKey Key;       // invalid: a free slot
    ItemRef Ref = -1;  // -1 until the world it names is loaded (read from the settings)
  };

  explicit KeptItems(int max, bool ordered = false) : Max(max), Ordered(ordered) {}

  int Count() const;
  bool Contains(ItemRef ref) const;
  // The refs of the entries in slot order (entries not yet found again are left out).
  std::vector<ItemRef> Refs() const;
  const std::vector<Entry>& Slots() const { return Entries; }

  enum class Result {
    Kept,
    AlreadyKept,
    Full,
    NotAllowed,  // no world item, or not one the list takes
  };
  // Keeps the world item ref names.
  Result Add(const World& w, ItemRef ref);
  bool Remove(ItemRef ref);
  int Clear();  // how many went
  // Ordered lists: the entry at place from (among Refs) goes to place to; false when either is
  // no place. Reorder puts the entries in the order of places (a permutation of 0..Refs-1).
  bool Move(int from, int to);
  bool Reorder(const std::vector<int>& places);

  // Each entry's key as its item is now: an item changed in place (renamed, moved by the
  // editor) keeps its Id within a run, and is followed; a ref that names an item of another
  // Id is not trusted.
  void Follow(const World& w);
  // Finds every entry again in w; those not found, or found as an item that accept refuses,
  // are dropped and their LabelTexts (as they were kept) returned. Two entries found as one
  // item become one.
  QStringList Renew(const World& w, const std::function<bool(const Node&)>& accept);

  // The key of each slot and its value ("" for a free slot). Slots are written up to the
  // highest ever used or read, so that a freed slot is cleared in the file.
  // The keys are prefix and the slot number from 1; each value is written from the entry's
  // item as it is now (see Follow).
  void Write(const World& w, QLatin1String prefix,
             std::vector<std::pair<QString, QString>>& out) const;
  void Read(const std::function<std::optional<QString>(const QString& key)>& value,
            QLatin1String prefix);

 private:
  ItemKey CurrentKey(const World& w, const Entry& e) const;
  // Ordered lists: the kept entries first, in their order, then the free slots.
  void Close();

  int Max;
  bool Ordered;
  std::vector<Entry> Entries;
};

class TravelOptions {
 public:
  // A handful: the bound lifestone and a few favourite spots, all shown in the Route page's
  // small list without a scroll bar; each adds one node to every plan.
  static constexpr int MaxRecallPoints = 5;
  // Each avoided portal is a key of its own in the settings file, which holds at most 1,024
  // keys in all; 200 is far more than players avoid and leaves the file room.
  static constexpr int MaxAvoidedPortals = 200;
  // As many as the best order plans exactly within a frame (StopsPlanner).
  static constexpr int MaxStops = StopsPlanner::MaxStops;

  using Result = KeptItems::Result;

  // What a change of the options touched, as the one who keeps and shows them hears of it.
  enum class Change {
    Recalls,       // the recall points, or whether routes use them
    Avoided,       // the portals routes avoid
    Stops,         // the stops, or the order the player gave them
    StopsOrdered,  // the stops put in the order a plan found shortest
    BestOrder,
    Directions,
    Items,  // the items they name changed: the entries followed or found again
  };
  // Told after each call below that changed something, with what it touched. ReadSettings and
  // Capture tell nothing: the first names no items yet, the second notes them before a change.
  void OnChanged(std::function<void(Change)> observer) { Observer = std::move(observer); }

  bool UseRecalls() const { return Recalling; }
  void SetUseRecalls(bool on);
  // The Route page: stops visited in the order that makes the route shortest, and rows in the
  // words of directions. Both off in a new settings file.
  bool BestOrder() const { return Best; }
  void SetBestOrder(bool on);
  bool Directions() const { return AsDirections; }
  void SetDirections(bool on);

  // Any world item may be a recall point.
  Result AddRecallPoint(const World& w, ItemRef ref);
  bool RemoveRecallPoint(ItemRef ref) { return Told(Recalls.Remove(ref), Change::Recalls); }
  bool IsRecallPoint(ItemRef ref) const { return Recalls.Contains(ref); }
  const KeptItems& RecallPoints() const { return Recalls; }

  // Only portals of the world are avoided (NotAllowed for any other item).
  Result AvoidPortal(const World& w, ItemRef ref);
  bool StopAvoiding(ItemRef ref) { return Told(Avoided.Remove(ref), Change::Avoided); }
  bool IsAvoided(ItemRef ref) const { return Avoided.Contains(ref); }
  int ClearAvoided();
  const KeptItems& AvoidedPortals() const { return Avoided; }

  // The stops on the way, in the order the route visits them; any world item.
  Result AddStop(const World& w, ItemRef ref);
  bool RemoveStop(ItemRef ref) { return Told(StopList.Remove(ref), Change::Stops); }
  bool IsStop(ItemRef ref) const { return StopList.Contains(ref); }
  bool MoveStop(int from, int to) { return Told(StopList.Move(from, to), Change::Stops); }
  // The order a plan found (Change::StopsOrdered).
  bool ReorderStops(const std::vector<int>& places) {
    return Told(StopList.Reorder(places), Change::StopsOrdered);
  }
  const KeptItems& Stops() const { return StopList; }

  // What the planner takes: the items of the entries found in w.
  RouteOptions ForRoutes(const World& w) const;
  std::vector<const Node*> StopItems(const World& w) const;

  // Before a change that may move or reload items (with RefRenewal::Capture).
  void Capture(const World& w);
  // After a change that kept every item where it was: the entries follow their items as they
  // are now (Change::Items).
  void Follow(const World& w);
  // After one that may have moved or reloaded them: every entry found again, or dropped
  // (Change::Items). The status message names what was dropped; empty when nothing was.
  QString Renew(const World& w);

  // The section of the settings file, and every key it may hold (for the file's list of the
  // program's own keys).
  static constexpr QLatin1String Section{"Travel"};
  static const std::vector<QLatin1String>& SettingKeys();
  // Reads every key of the section; entries wait for Renew to find their items.
  void ReadSettings(const std::function<std::optional<QString>(const QString& key)>& value);
  // The keys and values to write to the section; unchanged values need not reach the file.
  std::vector<std::pair<QString, QString>> SettingValues(const World& w) const;

  // The status message when a list is full.
  enum class List { Recalls, Avoided, Stops };
  static QString FullText(List list);
  static QString FullText(bool recall) { return FullText(recall ? List::Recalls : List::Avoided); }

 private:
  // changed, as what was touched, told to the observer; returns changed.
  bool Told(bool changed, Change what) const {
    if (changed && Observer) Observer(what);
    return changed;
  }
  Result Told(Result result, Change what) const {
    Told(result == Result::Kept, what);
    return result;
  }

  std::function<void(Change)> Observer;
  bool Recalling = false;
  bool Best = false;
  bool AsDirections = false;
  KeptItems Recalls{MaxRecallPoints};
  KeptItems Avoided{MaxAvoidedPortals};
  KeptItems StopList{MaxStops, true};
};
