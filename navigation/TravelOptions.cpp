/*
 * Keeps three lists of world items (recall points, avoided portals and stops) and three switches,
 * and turns them into route options and settings values. An entry pairs a key, by which its item
 * can be found again, with a reference into the current world. ReadSettings fills in keys alone;
 * Renew then looks up the references and drops entries that name no fitting item, so it has to run
 * before the lists can yield items. In the other direction, Capture and SettingValues take fresh
 * keys from the references, which works only while these still hold. Removed entries leave empty
 * slots, so that the settings file is told of them.
 */
#include "navigation/TravelOptions.h"

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <cstddef>

#include "world/FlagText.h"
#include "world/World.h"

namespace {

QString SlotKey(QLatin1String prefix, int slot) { return prefix + QString::number(slot); }

// An entry as the settings file keeps it: "Id,Kind,X,Y,Origin,Name", Origin "db" for an item
// of the places database (found again by its Id alone when the database renamed or moved it),
// "user" for any other. The name comes last, so it may hold commas.
QString EntryText(const ItemKey& k) {
  // The name is appended after the substitutions, so a percent sign in it stays as it is.
  return QStringLiteral("%1,%2,%3,%4,%5,")
             .arg(k.Id)
             .arg(k.Kind)
             .arg(k.SrcX)
             .arg(k.SrcY)
             .arg(k.Database ? QStringLiteral("db") : QStringLiteral("user")) +
         k.Name;
}

// "12,3,100,-50,user,Inn, old" gives Id 12, Kind 3, the place 100, -50 and the name "Inn, old",
// provided that 3 is below KindCount. A missing comma, a field that is no integer or another
// origin word gives a key that is not valid, and so does the empty text of a freed slot.
ItemKey ParseEntry(const QString& text) {
  ItemKey k;
  int fields[4] = {};
  qsizetype at = 0;
  for (int& field : fields) {
    const qsizetype comma = text.indexOf(u',', at);
    if (comma < 0) return {};
    bool ok = false;
    field = QStringView(text).sliced(at, comma - at).toInt(&ok);
    if (!ok) return {};
    at = comma + 1;
  }
  const qsizetype comma = text.indexOf(u',', at);
  if (comma < 0) return {};
  const QStringView origin = QStringView(text).sliced(at, comma - at);
  if (origin != u"db" && origin != u"user") return {};
  // Checked before the cast to 8 bits, which would turn 256 into kind 0.
  if (fields[1] < 0 || fields[1] >= KindCount) return {};
  k.Valid = true;
  k.Id = fields[0];
  k.Kind = static_cast<uint8_t>(fields[1]);
  k.SrcX = fields[2];
  k.SrcY = fields[3];
  k.Database = origin == u"db";
  k.Name = text.sliced(comma + 1);
  return k;
}

// Builds the label from the key through a temporary node, because the item itself may no longer be
// in the world.
QString LabelOf(const ItemKey& k) {
  Node n;
  n.Name = k.Name;
  n.SrcX = k.SrcX;
  n.SrcY = k.SrcY;
  return n.LabelText();
}

// "recall point A (..)" or "avoided portals A (..), B (..) and 4 more": a status line stays
// readable when a new database drops many at once.
QString DroppedPart(const QString& one, const QString& many, const QStringList& labels) {
  // The labels must not be empty: the callers leave out a list that dropped nothing.
  constexpr int Named = 3;
  QString text = labels.size() == 1 ? one : many;
  text += u' ';
  text += labels.mid(0, Named).join(QStringLiteral(", "));
  if (labels.size() > Named) text += QStringLiteral(" and %1 more").arg(labels.size() - Named);
  return text;
}

bool IsWorldItem(const World& w, ItemRef ref) { return w.ItemByRef(ref, false) != nullptr; }

}  // namespace

// Counts valid keys, with or without a reference. Entries.size() may be larger, as it includes
// freed slots.
int KeptItems::Count() const {
  return static_cast<int>(
      std::count_if(Entries.begin(), Entries.end(), [](const Entry& e) { return e.Key.Valid; }));
}

// A negative reference stands for no item; without the first test it could match an entry whose
// item has not been found.
bool KeptItems::Contains(ItemRef ref) const {
  return ref >= 0 && std::any_of(Entries.begin(), Entries.end(),
                                 [ref](const Entry& e) { return e.Key.Valid && e.Ref == ref; });
}

std::vector<ItemRef> KeptItems::Refs() const {
  std::vector<ItemRef> refs;
  for (const Entry& e : Entries)
    if (e.Key.Valid && e.Ref >= 0) refs.push_back(e.Ref);
  return refs;
}

// The tests go from the item to the list: an item kept already is reported as such even when the
// list is full.
KeptItems::Result KeptItems::Add(const World& w, ItemRef ref) {
  if (!IsWorldItem(w, ref)) return Result::NotAllowed;
  if (Contains(ref)) return Result::AlreadyKept;
  // With A, free, C in the slots, an ordered list closes up first and puts a new item after C; an
  // unordered one fills the gap between them.
  if (Ordered) Close();
  auto slot =
      std::find_if(Entries.begin(), Entries.end(), [](const Entry& e) { return !e.Key.Valid; });
  if (slot == Entries.end()) {
    // Reached only when no slot is free, so Full means that Max items are really kept.
    if (static_cast<int>(Entries.size()) >= Max) return Result::Full;
    slot = Entries.insert(Entries.end(), Entry{});
  }
  *slot = Entry{KeyOfRef(w, ref), ref};
  return Result::Kept;
}

bool KeptItems::Remove(ItemRef ref) {
  for (Entry& e : Entries) {
    // Entries without a found item cannot be removed this way, since a negative ref matches
    // nothing.
    if (e.Key.Valid && e.Ref == ref && ref >= 0) {
      e = Entry{};
      if (Ordered) Close();
      return true;
    }
  }
  return false;
}

void KeptItems::Close() {
  // A stable partition keeps the entries' order; the freed slots move to the end, where they
  // are still written (empty), so that the file forgets them.
  std::stable_partition(Entries.begin(), Entries.end(), [](const Entry& e) { return e.Key.Valid; });
}

// Both places count kept items from 0, and "to" is the place after the move: with A B C D, moving
// 0 to 2 gives B C A D. Closing first makes the places agree with the slots.
bool KeptItems::Move(int from, int to) {
  if (!Ordered) return false;
  Close();
  const int count = Count();
  if (from < 0 || to < 0 || from >= count || to >= count) return false;
  if (from == to) return true;
  // A copy, because erasing overwrites or ends the element that a reference would name.
  const Entry moved = Entries[static_cast<size_t>(from)];
  Entries.erase(Entries.begin() + from);
  Entries.insert(Entries.begin() + to, moved);
  return true;
}

// Position i receives the entry that stood at places[i]: A B C with {2, 0, 1} becomes C A B.
// Anything but a permutation of all kept items is refused with their order unchanged.
bool KeptItems::Reorder(const std::vector<int>& places) {
  if (!Ordered) return false;
  Close();
  const int count = Count();
  if (static_cast<int>(places.size()) != count) return false;
  std::vector<uint8_t> seen(static_cast<size_t>(count), 0);
  for (const int p : places)
    if (p < 0 || p >= count || seen[static_cast<size_t>(p)]++) return false;
  std::vector<Entry> kept;
  for (const int p : places) kept.push_back(Entries[static_cast<size_t>(p)]);
  // Writes over the first count slots only; the free slots behind them stay, to be written as
  // empty.
  std::copy(kept.begin(), kept.end(), Entries.begin());
  return true;
}

int KeptItems::Clear() {
  const int count = Count();
  // Slots are emptied and not erased, so that Write still puts out an empty value for each.
  for (Entry& e : Entries) e = Entry{};
  return count;
}

// The reference is believed only while the item behind it has the Id of the key. Otherwise the
// stored key is the better record and is returned unchanged.
ItemKey KeptItems::CurrentKey(const World& w, const Entry& e) const {
  if (!e.Key.Valid || e.Ref < 0) return e.Key;
  const Node* n = w.ItemByRef(e.Ref, false);
  return n && n->Id == e.Key.Id ? KeyOfRef(w, e.Ref) : e.Key;
}

void KeptItems::Follow(const World& w) {
  for (Entry& e : Entries) e.Key = CurrentKey(w, e);
}

// Looks up every slot's key in one call, free slots included, so that found and Entries share
// their indexes. Returns labels of the entries dropped for want of a fitting item; duplicates go
// without a label.
QStringList KeptItems::Renew(const World& w, const std::function<bool(const Node&)>& accept) {
  std::vector<ItemKey> keys;
  keys.reserve(Entries.size());
  for (const Entry& e : Entries) keys.push_back(e.Key);
  const std::vector<int> found = RefsOfKeys(w, keys);
  QStringList dropped;
  for (size_t i = 0; i < Entries.size(); ++i) {
    Entry& e = Entries[i];
    if (!e.Key.Valid) continue;
    // Items of plans are never kept: a key that names one names no world item.
    const Node* n = w.ItemByRef(found[i], false);
    // Earlier slots hold new references by now, so two old keys that lead to the same item are
    // noticed here. Later slots still hold old ones and must not be compared.
    const bool twice =
        n && std::any_of(Entries.begin(), Entries.begin() + static_cast<std::ptrdiff_t>(i),
                         [&](const Entry& o) { return o.Key.Valid && o.Ref == found[i]; });
    if (twice) {
      e = Entry{};  // the item stays kept in the earlier slot
      continue;
    }
    if (!n || !accept(*n)) {
      // The label is taken before the entry is emptied, as it is made from the key.
      dropped << LabelOf(e.Key);
      e = Entry{};
      continue;
    }
    // A database item found by its Id may have a new name or place: keep it as it is now.
    e = Entry{KeyOfRef(w, found[i]), found[i]};
  }
  if (Ordered) Close();
  return dropped;
}

void KeptItems::Write(const World& w, QLatin1String prefix,
                      std::vector<std::pair<QString, QString>>& out) const {
  // Slots are numbered from 1 in the settings, so slot i is written under i + 1. The key is
  // computed afresh without changing the entry.
  for (size_t i = 0; i < Entries.size(); ++i) {
    const ItemKey key = CurrentKey(w, Entries[i]);
    out.emplace_back(SlotKey(prefix, static_cast<int>(i) + 1),
                     key.Valid ? EntryText(key) : QString());
  }
}

void KeptItems::Read(const std::function<std::optional<QString>(const QString& key)>& value,
                     QLatin1String prefix) {
  Entries.clear();
  for (int slot = 1; slot <= Max; ++slot) {
    const std::optional<QString> text = value(SlotKey(prefix, slot));
    // With only slots 1 and 3 in the file, slot 2 is passed over here, then created empty when
    // slot 3 enlarges the list.
    if (!text) continue;
    // A slot the file holds is written again, so a freed or unreadable one is cleared there.
    Entries.resize(static_cast<size_t>(slot));
    const ItemKey key = ParseEntry(*text);
    // An entry that cannot be read names no item: its slot is free.
    if (key.Valid && std::none_of(Entries.begin(), Entries.end(), [&](const Entry& e) {
          return e.Key.Valid && e.Key.Id == key.Id && e.Key.Name == key.Name &&
                 e.Key.SrcX == key.SrcX && e.Key.SrcY == key.SrcY && e.Key.Kind == key.Kind;
        }))
      Entries.back().Key = key;
  }
  if (Ordered) Close();
}

// exchange stores the new value and returns the old one, so Told receives true only when the
// switch really changed.
void TravelOptions::SetUseRecalls(bool on) {
  Told(std::exchange(Recalling, on) != on, Change::Recalls);
}

void TravelOptions::SetBestOrder(bool on) {
  Told(std::exchange(Best, on) != on, Change::BestOrder);
}

void TravelOptions::SetDirections(bool on) {
  Told(std::exchange(AsDirections, on) != on, Change::Directions);
}

TravelOptions::Result TravelOptions::AddRecallPoint(const World& w, ItemRef ref) {
  return Told(Recalls.Add(w, ref), Change::Recalls);
}

// The kind is tested here because Add takes any world item. A portal without a destination may be
// avoided as well.
TravelOptions::Result TravelOptions::AvoidPortal(const World& w, ItemRef ref) {
  const Node* n = w.ItemByRef(ref, false);
  if (!n || n->Kind != KindPortal) return Result::NotAllowed;
  return Told(Avoided.Add(w, ref), Change::Avoided);
}

// The count is taken before emptying, so clearing an empty list reports no change and returns 0.
int TravelOptions::ClearAvoided() {
  const int count = Avoided.Clear();
  Told(count > 0, Change::Avoided);
  return count;
}

TravelOptions::Result TravelOptions::AddStop(const World& w, ItemRef ref) {
  return Told(StopList.Add(w, ref), Change::Stops);
}

// References whose item is gone are skipped, so the result may be shorter than the stop list and a
// place in it need not be the same place in the list.
std::vector<const Node*> TravelOptions::StopItems(const World& w) const {
  std::vector<const Node*> stops;
  for (ItemRef ref : StopList.Refs())
    if (const Node* n = w.ItemByRef(ref, false)) stops.push_back(n);
  return stops;
}

// The recall points are passed on even when recalls are switched off; UseRecalls decides. Their
// order is kept, since it settles ties between equally long routes. The pointers lead into the
// world, so the options must be used before its items change.
RouteOptions TravelOptions::ForRoutes(const World& w) const {
  RouteOptions options;
  options.UseRecalls = Recalling;
  for (ItemRef ref : Recalls.Refs())
    if (const Node* n = w.ItemByRef(ref, false)) options.RecallPoints.push_back(n);
  for (ItemRef ref : Avoided.Refs())
    if (const Node* n = w.ItemByRef(ref, false)) options.AvoidedPortals.push_back(n);
  return options;
}

// Stores the current names and places in the keys. It has to run while the references still fit
// the world, because Renew searches by these keys afterwards.
void TravelOptions::Capture(const World& w) {
  Recalls.Follow(w);
  Avoided.Follow(w);
  StopList.Follow(w);
}

void TravelOptions::Follow(const World& w) {
  Capture(w);
  // Reported even when no key changed, as no comparison is made.
  Told(true, Change::Items);
}

// Renews all three lists before building the text, which is empty when nothing was dropped. A list
// with losses adds one part, as in "recall point A (..); stops B (..), C (..)".
QString TravelOptions::Renew(const World& w) {
  const QStringList recalls = Recalls.Renew(w, [](const Node&) { return true; });
  // A database that made a portal into something else leaves nothing to avoid.
  const QStringList avoided = Avoided.Renew(w, [](const Node& n) { return n.Kind == KindPortal; });
  const QStringList stops = StopList.Renew(w, [](const Node&) { return true; });
  QStringList parts;
  if (!recalls.isEmpty())
    parts << DroppedPart(QStringLiteral("recall point"), QStringLiteral("recall points"), recalls);
  if (!avoided.isEmpty())
    parts << DroppedPart(QStringLiteral("avoided portal"), QStringLiteral("avoided portals"),
                         avoided);
  if (!stops.isEmpty())
    parts << DroppedPart(QStringLiteral("stop"), QStringLiteral("stops"), stops);
  Told(true, Change::Items);
  if (parts.isEmpty()) return {};
  return QStringLiteral("Not found in the world any more, so removed: %1.")
      .arg(parts.join(QStringLiteral("; ")));
}

// These names must agree with the switches and prefixes used in ReadSettings and SettingValues: a
// setting added there needs its key here too.
const std::vector<QLatin1String>& TravelOptions::SettingKeys() {
  // The names live as long as the program, as the list of own keys needs them to.
  static const std::vector<QByteArray> names = [] {
    std::vector<QByteArray> all{QByteArrayLiteral("UseRecalls"), QByteArrayLiteral("BestOrder"),
                                QByteArrayLiteral("Directions")};
    // Runs to the maximum, not to the slots in use, so the list is the same whatever is kept.
    for (int i = 1; i <= MaxRecallPoints; ++i) all.push_back("Recall" + QByteArray::number(i));
    for (int i = 1; i <= MaxAvoidedPortals; ++i) all.push_back("Avoid" + QByteArray::number(i));
    for (int i = 1; i <= MaxStops; ++i) all.push_back("Stop" + QByteArray::number(i));
    return all;
  }();
  static const std::vector<QLatin1String> keys = [] {
    std::vector<QLatin1String> all;
    // Each entry only points at the bytes held in names, which therefore must not be changed once
    // this list is built.
    for (const QByteArray& name : names) all.emplace_back(name.constData(), name.size());
    return all;
  }();
  return keys;
}

// A missing or unreadable switch is off. Nothing is reported through Told, and the entries have no
// looked-up references until Renew has run.
void TravelOptions::ReadSettings(
    const std::function<std::optional<QString>(const QString& key)>& value) {
  // Flags as the rest of the file keeps them: any non-zero integer is on.
  auto flag = [&value](const char* key) {
    const std::optional<QString> text = value(QString::fromLatin1(key));
    return text && FlagOfText(*text).value_or(false);
  };
  Recalling = flag("UseRecalls");
  Best = flag("BestOrder");
  AsDirections = flag("Directions");
  Recalls.Read(value, QLatin1String("Recall"));
  Avoided.Read(value, QLatin1String("Avoid"));
  StopList.Read(value, QLatin1String("Stop"));
}

// Writes the form that ReadSettings takes: switches as 1 or 0, then the slots of each list under
// the same prefixes.
std::vector<std::pair<QString, QString>> TravelOptions::SettingValues(const World& w) const {
  std::vector<std::pair<QString, QString>> out;
  auto flag = [&out](const char* key, bool on) {
    out.emplace_back(QString::fromLatin1(key), on ? QStringLiteral("1") : QStringLiteral("0"));
  };
  flag("UseRecalls", Recalling);
  flag("BestOrder", Best);
  flag("Directions", AsDirections);
  Recalls.Write(w, QLatin1String("Recall"), out);
  Avoided.Write(w, QLatin1String("Avoid"), out);
  StopList.Write(w, QLatin1String("Stop"), out);
  return out;
}

QString TravelOptions::FullText(List list) {
  switch (list) {
    case List::Recalls:
      return QStringLiteral("There are %1 recall points already: remove one before adding another.")
          .arg(MaxRecallPoints);
    case List::Avoided:
      return QStringLiteral(
                 "%1 portals are avoided already: stop avoiding one before adding another.")
          .arg(MaxAvoidedPortals);
    // The text for stops stands behind the switch, so that the function returns a text on every
    // path.
    case List::Stops:
      break;
  }
  return QStringLiteral("There are %1 stops already: remove one before adding another.")
      .arg(MaxStops);
}
