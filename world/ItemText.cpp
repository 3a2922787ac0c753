#include "world/ItemText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace {

using Block = ItemText::Block;

// Characters start this far into a block: behind the count, aligned for UTF-16 and more.
constexpr size_t kHeader = sizeof(Block) < 16 ? 16 : (sizeof(Block) + 15) / 16 * 16;
// A block the arena fills; a text longer than a quarter of it gets a block of its own.
constexpr size_t kChunkBytes = size_t(256) << 10;
// What an arena's block counts for itself while it is being filled: far more texts than it can
// hold, so that a text freed before the block is given up never brings the count to 0, and
// the texts handed out need no count each (they are settled in one step by Retire).
constexpr int64_t kReserve = int64_t(1) << 60;

std::atomic<int64_t> gBlocksAlive{0};

char* NewBlock(size_t bytes, int64_t refs) {
  char* b = static_cast<char*>(::operator new(bytes));
  new (b) Block{refs};
  gBlocksAlive.fetch_add(1, std::memory_order_relaxed);
  return b;
}

void FreeBlock(Block* b) {
  b->~Block();
  ::operator delete(static_cast<void*>(b));
  gBlocksAlive.fetch_sub(1, std::memory_order_relaxed);
}

// Every QString fits in qsizetype; an item's texts are kept to what 31 bits count (two
// thousand million characters), more than a data file may hold.
uint32_t Count32(size_t n) {
  return static_cast<uint32_t>(std::min<size_t>(n, std::numeric_limits<int32_t>::max()));
}

}  // namespace

int64_t ItemText::BlocksAlive() { return gBlocksAlive.load(std::memory_order_relaxed); }

void ItemText::ReleaseBlock(Block* b) {
  if (b->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) FreeBlock(b);
}

template <class Ch>
ItemText ItemText::Own(TextView<Ch> text) {
  const uint32_t n = Count32(text.size());
  if (n == 0) return {};
  const bool wide = sizeof(Ch) > 1 && !AllBelow(text.substr(0, n), 0x100);
  char* b = NewBlock(kHeader + size_t(n) * (wide ? 2 : 1), 1);
  char* at = b + kHeader;
  if (wide) {
    std::memcpy(at, text.data(), size_t(n) * 2);
  } else if constexpr (sizeof(Ch) == 1) {
    std::memcpy(at, text.data(), n);
  } else {
    for (uint32_t i = 0; i < n; ++i) at[i] = static_cast<char>(text[i]);
  }
  return ItemText(at, n, static_cast<uint32_t>(kHeader), wide);
}

template ItemText ItemText::Own<char>(ByteView);
template ItemText ItemText::Own<char16_t>(Utf16View);

ItemText::ItemText(const QString& text) : ItemText(Own(ViewOf(text))) {}

ItemText::ItemText(QStringView text)
    : ItemText(Own(Utf16View(reinterpret_cast<const char16_t*>(text.utf16()),
                             static_cast<size_t>(text.size())))) {}

ItemText::ItemText(QLatin1StringView text)
    : ItemText(Own(ByteView(text.data(), static_cast<size_t>(text.size())))) {}

ItemText::ItemText(const char* utf8) : ItemText(QString::fromUtf8(utf8)) {}

QString ItemText::ToQString() const {
  if (IsWide()) return ::ToQString(Utf16());
  return ::ToQString(Latin1());
}

template <class Ch>
bool ItemText::Equals(TextView<Ch> other) const {
  if (other.size() != N) return false;
  return Visit([&](auto mine) {
    using Mine = typename decltype(mine)::value_type;
    if constexpr (std::is_same_v<Mine, Ch>)
      return mine == other;
    else
      return std::equal(mine.begin(), mine.end(), other.begin(),
                        [](auto a, auto b) { return Code(a) == Code(b); });
  });
}

template bool ItemText::Equals<char>(ByteView) const;
template bool ItemText::Equals<char16_t>(Utf16View) const;

bool operator==(const ItemText& a, const ItemText& b) {
  if (a.P == b.P && a.N == b.N && a.M == b.M) return true;
  return b.Visit([&](auto v) { return a.Equals(v); });
}

bool ItemText::contains(QChar c) const { return indexOf(c) >= 0; }

qsizetype ItemText::indexOf(QChar c, qsizetype from) const {
  return Visit([&](auto v) -> qsizetype {
    for (size_t i = static_cast<size_t>(std::max<qsizetype>(from, 0)); i < v.size(); ++i)
      if (Code(v[i]) == c.unicode()) return static_cast<qsizetype>(i);
    return -1;
  });
}

QByteArray ItemText::toLatin1() const {
  if (!IsWide()) return QByteArray(static_cast<const char*>(P), N);
  return ToQString().toLatin1();
}

ItemText& ItemText::operator+=(const QString& s) {
  if (s.isEmpty()) return *this;
  QString joined = ToQString();
  joined += s;
  return *this = ItemText(joined);
}

ItemText& ItemText::operator+=(QLatin1StringView s) { return *this += QString(s); }

// --- TextArena ---

void TextArena::Retire() {
  if (!Chunk) return;
  Block* b = reinterpret_cast<Block*>(Chunk);
  // The count becomes the number of the block's texts alive; none: the block goes now.
  if (b->Refs.fetch_sub(kReserve - HandedOut, std::memory_order_acq_rel) == kReserve - HandedOut)
    FreeBlock(b);
  Chunk = nullptr;
  Capacity = Used = Start = Size = 0;
  HandedOut = 0;
}

void TextArena::Open() {
  Wide = false;
  Size = 0;
  Start = Used;
}

char* TextArena::Room(size_t need) {
  // Offsets into a block are kept in 31 bits.
  constexpr size_t kMaxOffset = size_t(1) << 30;
  if (Chunk && Used + need <= Capacity && Used + need < kMaxOffset) return Chunk + Used;
  // The open text moves to a new block, with room to grow; a long one gets a block of its own
  // size, so that a few long notes do not leave most of each block empty.
  const size_t open = Used - Start;
  const size_t want = kHeader + (open + need) * 2;
  const bool own = want > kChunkBytes / 4;
  char* chunk = NewBlock(own ? want : kChunkBytes, kReserve);
  if (open > 0) std::memcpy(chunk + kHeader, Chunk + Start, open);
  const size_t size = Size;
  Retire();
  Size = size;
  Chunk = chunk;
  Capacity = own ? want : kChunkBytes;
  Start = kHeader;
  Used = kHeader + open;
  return Chunk + Used;
}

void TextArena::Widen() {
  // The Latin-1 characters so far become UTF-16 ones, at an even offset.
  const size_t n = Size;
  char* old = nullptr;
  std::string copy;
  if (n > 0) {
    copy.assign(Chunk + Start, n);
    old = copy.data();
  }
  Used = (Start + 1) & ~size_t(1);
  Start = Used;
  char16_t* to = reinterpret_cast<char16_t*>(Room(n * 2));
  for (size_t i = 0; i < n; ++i) to[i] = static_cast<unsigned char>(old[i]);
  Used += n * 2;
  Wide = true;
}

void TextArena::Append(ByteView bytes) {
  if (bytes.empty()) return;
  if (Wide) {
    char16_t* to = reinterpret_cast<char16_t*>(Room(bytes.size() * 2));
    for (size_t i = 0; i < bytes.size(); ++i) to[i] = static_cast<unsigned char>(bytes[i]);
    Used += bytes.size() * 2;
  } else {
    std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    Used += bytes.size();
  }
  Size += bytes.size();
}

void TextArena::Append(Utf16View units) {
  if (units.empty()) return;
  if (!Wide && !AllBelow(units, 0x100)) Widen();
  if (Wide) {
    std::memcpy(Room(units.size() * 2), units.data(), units.size() * 2);
    Used += units.size() * 2;
  } else {
    char* to = Room(units.size());
    for (size_t i = 0; i < units.size(); ++i) to[i] = static_cast<char>(units[i]);
    Used += units.size();
  }
  Size += units.size();
}

void TextArena::AppendOpenTo(QString& out) const {
  if (Size == 0) return;
  if (Wide)
    ::AppendTo(out, Utf16View(reinterpret_cast<const char16_t*>(Chunk + Start), Size));
  else
    ::AppendTo(out, ByteView(Chunk + Start, Size));
}

ItemText TextArena::Close() {
  if (Size == 0) {
    Used = Start;
    return {};
  }
  ++HandedOut;
  ItemText text(Chunk + Start, Count32(Size), static_cast<uint32_t>(Start), Wide);
  Wide = false;
  Size = 0;
  Start = Used;
  return text;
}
