#include "world/Node.h"

#include <array>
#include <atomic>

#include "world/Coords.h"

QString KindName(int kind) {
  if (kind < 0 || kind >= KindCount) return QString::fromLatin1(KindNames[KindOther]);
  return QString::fromLatin1(KindNames[static_cast<size_t>(kind)]);
}

namespace {

// What a kind field must begin with: the first four letters of each name, all of "Mob".
constexpr std::array<std::string_view, KindMarker + 1> kKindPrefixes = {
    "town", "port", "life", "dung", "othe", "inte", "shop", "fest", "outp", "buil", "note",
    "road", "line", "labe", "mob",  "towe", "wind", "advo", "foun", "pers", "mark"};

// The full lower-case mapping, for texts whose first letters lie outside ASCII: a few such
// letters lower-case to ASCII ones (the Kelvin sign to "k").
uint8_t MatchKindLowered(const QString& field) {
  const QString f = field.toLower();
  for (int k = 0; k <= KindMarker; ++k)
    if (f.startsWith(QLatin1StringView(kKindPrefixes[static_cast<size_t>(k)])))
      return static_cast<uint8_t>(k);
  return KindOther;
}

}  // namespace

template <class Ch>
uint8_t MatchKindText(TextView<Ch> field) {
  if constexpr (sizeof(Ch) > 1) {
    // Only the first four characters decide; Latin-1 letters never lower-case to ASCII.
    if (!AllBelow(field.substr(0, 4), 0x100)) return MatchKindLowered(ToQString(field));
  }
  if (field.empty()) return KindOther;
  // Only the kinds whose first letter the field begins with are compared.
  const unsigned first = AsciiLower(Code(field[0]));
  for (size_t k = 0; k < kKindPrefixes.size(); ++k)
    if (static_cast<unsigned char>(kKindPrefixes[k][0]) == first &&
        HasAsciiAt(field, 0, kKindPrefixes[k]))
      return static_cast<uint8_t>(k);
  return KindOther;
}

template uint8_t MatchKindText<char>(ByteView);
template uint8_t MatchKindText<char16_t>(Utf16View);

uint8_t MatchKind(const QString& field) { return MatchKindText(ViewOf(field)); }

void Node::Assign(const Node& other) {
  Id = other.Id;
  Name = other.Name;
  SrcX = other.SrcX;
  SrcY = other.SrcY;
  DestX = other.DestX;
  DestY = other.DestY;
  Desc = other.Desc;
  Kind = other.Kind;
  UserMade = other.UserMade;
  DatabaseItem = other.DatabaseItem;
  Updated = other.Updated;
}

QString Node::LabelText() const {
  QString text;
  text.reserve(Name.size() + 24);
  Name.AppendTo(text);
  text.append(QLatin1StringView(" ("));
  AppendLat(text, SrcY);
  text.append(u',');
  AppendLong(text, SrcX);
  text.append(u')');
  return text;
}

ItemDate::ItemDate(const QDateTime& when) {
  if (!when.isValid()) return;
  const qint64 day = when.date().toJulianDay();
  if (day <= NoDay || day > INT32_MAX) return;
  Day = static_cast<int32_t>(day);
  Msecs = when.time().msecsSinceStartOfDay();
}

ItemDate::ItemDate(QDate date) {
  if (!date.isValid()) return;
  const qint64 day = date.toJulianDay();
  if (day <= NoDay || day > INT32_MAX) return;
  Day = static_cast<int32_t>(day);
}

QDateTime ItemDate::ToQDateTime() const {
  if (!isValid()) return {};
  return QDateTime(date(), time());
}

ItemRef WorldRef(int pos) {
  if (pos < 0) return -1;
  if (pos < ItemRefBase) return pos;
  if (pos < ItemRefSlotSize) return ItemRefHigh + pos;
  return -1;
}

ItemRef DetailRef(int baseId, int pos) {
  if (pos < 0 || baseId < ItemRefBase) return -1;
  if (pos < ItemRefBase && baseId <= ItemRefHigh - ItemRefBase) return baseId + pos;
  const int slot = baseId / ItemRefBase;  // detail file k has BaseId 10000 * (k + 1): slot k + 1
  if (slot > 63 || pos >= ItemRefSlotSize) return -1;
  return ItemRefHigh + slot * ItemRefSlotSize + pos;
}

// --- Items in pool blocks ---

namespace {

// A pool block: its count, then the items.
struct SlabHead {
  std::atomic<int64_t> Refs;
};
constexpr size_t kSlabItems = 1024;
constexpr size_t kSlabHeader =
    (sizeof(SlabHead) + alignof(Node) - 1) / alignof(Node) * alignof(Node);
// What a block counts for itself while its pool fills it (see TextArena: the same scheme).
constexpr int64_t kSlabReserve = int64_t(1) << 60;

std::atomic<int64_t> gSlabsAlive{0};

void FreeSlab(SlabHead* s) {
  s->~SlabHead();
  ::operator delete(static_cast<void*>(s));
  gSlabsAlive.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace

void Node::operator delete(Node* n, std::destroying_delete_t) {
  void* slab = n->Slot.Slab;
  n->~Node();
  if (slab)
    NodePool::Release(slab);
  else
    ::operator delete(static_cast<void*>(n));
}

Node* NodePool::New() {
  if (!Slab || Used == kSlabItems) {
    Retire();
    Slab = static_cast<char*>(::operator new(kSlabHeader + kSlabItems * sizeof(Node)));
    new (Slab) SlabHead{kSlabReserve};
    gSlabsAlive.fetch_add(1, std::memory_order_relaxed);
  }
  Node* n = ::new (Slab + kSlabHeader + Used * sizeof(Node)) Node();
  n->Slot.Slab = Slab;
  ++Used;
  ++HandedOut;
  return n;
}

void NodePool::Retire() {
  if (!Slab) return;
  auto* s = reinterpret_cast<SlabHead*>(Slab);
  const int64_t unused = kSlabReserve - HandedOut;
  if (s->Refs.fetch_sub(unused, std::memory_order_acq_rel) == unused) FreeSlab(s);
  Slab = nullptr;
  Used = 0;
  HandedOut = 0;
}

int64_t NodePool::BlocksAlive() { return gSlabsAlive.load(std::memory_order_relaxed); }

void NodePool::Release(void* slab) {
  auto* s = static_cast<SlabHead*>(slab);
  if (s->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) FreeSlab(s);
}
