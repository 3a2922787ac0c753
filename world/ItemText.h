// ItemText: an item's name or notes, kept compactly. A loaded text is the Latin-1 bytes read
// from its file, kept in a block that many texts share (TextArena); a text set from a QString
// gets a block of its own, Latin-1 when every character fits, else UTF-16, so whatever a
// player types is kept exactly. Blocks are counted: a text stays valid as long as any copy of
// it lives, whatever becomes of the world it was read into (the undo history keeps items
// across a reload). A QString is made only when one is asked for.
#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>

#include "world/TextView.h"

class ItemText {
 public:
  ItemText() = default;
  // Implicit, so that an item's texts are set as a QString is.
  ItemText(const QString& text);     // NOLINT(google-explicit-constructor)
  ItemText(QStringView text);        // NOLINT(google-explicit-constructor)
  ItemText(QLatin1StringView text);  // NOLINT(google-explicit-constructor)
  ItemText(const char* utf8);        // NOLINT(google-explicit-constructor): as QString reads it
  ItemText(const ItemText& other) noexcept : P(other.P), N(other.N), M(other.M) { Retain(); }
  ItemText(ItemText&& other) noexcept : P(other.P), N(other.N), M(other.M) {
    other.P = nullptr;
    other.N = other.M = 0;
  }
  ItemText& operator=(const ItemText& other) noexcept {
    ItemText copy(other);
    Swap(copy);
    return *this;
  }
  ItemText& operator=(ItemText&& other) noexcept {
    ItemText taken(std::move(other));
    Swap(taken);
    return *this;
  }
  ~ItemText() { Release(); }
  void Swap(ItemText& other) noexcept {
    std::swap(P, other.P);
    std::swap(N, other.N);
    std::swap(M, other.M);
  }

  bool isEmpty() const { return N == 0; }
  qsizetype size() const { return N; }
  qsizetype length() const { return N; }
  void clear() { *this = ItemText(); }

  // Whether the text is kept as UTF-16 (it holds a character beyond Latin-1).
  bool IsWide() const { return (M & WideBit) != 0; }
  // The characters, one of the two ways: Latin1() of a wide text and Utf16() of a narrow one
  // are empty. Visit calls f with the one that holds them.
  ByteView Latin1() const {
    return IsWide() ? ByteView() : ByteView(static_cast<const char*>(P), N);
  }
  Utf16View Utf16() const {
    return IsWide() ? Utf16View(static_cast<const char16_t*>(P), N) : Utf16View();
  }
  template <class F>
  decltype(auto) Visit(F&& f) const {
    return IsWide() ? f(Utf16()) : f(Latin1());
  }
  QChar at(qsizetype i) const {
    return IsWide() ? QChar(static_cast<const char16_t*>(P)[i])
                    : QChar(static_cast<unsigned char>(static_cast<const char*>(P)[i]));
  }
  QChar operator[](qsizetype i) const { return at(i); }
  QChar front() const { return at(0); }
  QChar back() const { return at(N - 1); }

  // The text is s, as QString::compare with cs would say, without a QString made.
  bool Is(QStringView s, Qt::CaseSensitivity cs = Qt::CaseSensitive) const {
    if (N != s.size()) return false;
    return IsWide() ? QStringView(Utf16().data(), N).compare(s, cs) == 0
                    : QLatin1StringView(Latin1().data(), N).compare(s, cs) == 0;
  }

  QString ToQString() const;
  operator QString() const { return ToQString(); }  // NOLINT(google-explicit-constructor)
  // Appends the text to out without a QString in between.
  void AppendTo(QString& out) const {
    Visit([&](auto v) { ::AppendTo(out, v); });
  }

  // What readers of the texts ask (as QString answers it).
  bool contains(QChar c) const;
  bool contains(const QString& s, Qt::CaseSensitivity cs = Qt::CaseSensitive) const {
    return ToQString().contains(s, cs);
  }
  bool contains(QLatin1StringView s, Qt::CaseSensitivity cs = Qt::CaseSensitive) const {
    return ToQString().contains(s, cs);
  }
  bool startsWith(QChar c) const { return N > 0 && at(0) == c; }
  bool startsWith(const QString& s, Qt::CaseSensitivity cs = Qt::CaseSensitive) const {
    return ToQString().startsWith(s, cs);
  }
  bool endsWith(QChar c) const { return N > 0 && at(N - 1) == c; }
  qsizetype indexOf(QChar c, qsizetype from = 0) const;
  int compare(const QString& s, Qt::CaseSensitivity cs = Qt::CaseSensitive) const {
    return ToQString().compare(s, cs);
  }
  QString trimmed() const { return ToQString().trimmed(); }
  QString toLower() const { return ToQString().toLower(); }
  QString left(qsizetype n) const { return ToQString().left(n); }
  QString mid(qsizetype pos, qsizetype n = -1) const { return ToQString().mid(pos, n); }
  QByteArray toLatin1() const;

  ItemText& operator+=(const QString& s);
  ItemText& operator+=(QLatin1StringView s);
  ItemText& operator+=(QChar c) { return *this += QString(c); }
  ItemText& append(const QString& s) { return *this += s; }

  friend bool operator==(const ItemText& a, const ItemText& b);
  friend bool operator==(const ItemText& a, const QString& b) { return a.Equals(ViewOf(b)); }
  friend bool operator==(const ItemText& a, QLatin1StringView b) {
    return a.Equals(ByteView(b.data(), static_cast<size_t>(b.size())));
  }
  friend bool operator==(const ItemText& a, const char* b) { return a == QString::fromUtf8(b); }

  // Room for the counted blocks the texts live in (the ItemText's own and a TextArena's).
  struct Block {
    std::atomic<int64_t> Refs;
  };
  // How many blocks of texts are alive (for the tests of who keeps them).
  static int64_t BlocksAlive();

 private:
  friend class TextArena;
  static constexpr uint32_t WideBit = 0x80000000u;
  // A text in block b at p (P is 0 for an empty text, which has no block).
  ItemText(const void* p, uint32_t n, uint32_t offset, bool wide)
      : P(p), N(n), M(offset | (wide ? WideBit : 0)) {}
  Block* BlockOf() const {
    return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(P)) -
                                    (M & ~WideBit));
  }
  void Retain() const {
    if (P) BlockOf()->Refs.fetch_add(1, std::memory_order_relaxed);
  }
  void Release() {
    if (P) ReleaseBlock(BlockOf());
  }
  static void ReleaseBlock(Block* b);
  template <class Ch>
  bool Equals(TextView<Ch> other) const;

 public:
  // A text of its own holding the characters of text.
  template <class Ch>
  static ItemText Own(TextView<Ch> text);

 private:
  const void* P = nullptr;  // the first character
  uint32_t N = 0;           // characters
  uint32_t M = 0;           // WideBit, and how far P lies behind the start of its block
};

// Where the loaders put the texts they read: blocks of some hundred kilobytes, filled one
// text after another, each text of them counted as it is handed out. One writer per thread;
// the texts it made are ordinary ItemTexts (copied, kept and freed anywhere).
class TextArena {
 public:
  TextArena() = default;
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;
  ~TextArena() { Retire(); }

  // One text, copied in.
  template <class Ch>
  ItemText Add(TextView<Ch> text) {
    if constexpr (sizeof(Ch) == 1) {
      // Most texts fit the block being filled: copied straight in.
      if (Chunk && Start == Used && !text.empty() && Used + text.size() <= Capacity &&
          Used + text.size() < (size_t(1) << 30)) {
        std::memcpy(Chunk + Used, text.data(), text.size());
        ++HandedOut;
        ItemText made(Chunk + Used, static_cast<uint32_t>(text.size()), static_cast<uint32_t>(Used),
                      false);
        Used += text.size();
        Start = Used;
        return made;
      }
    }
    Open();
    Append(text);
    return Close();
  }
  // A text made of pieces: Open, any number of Append, Close.
  void Open();
  void Append(ByteView bytes);
  void Append(Utf16View units);
  void Append(char c) { Append(ByteView(&c, 1)); }
  ItemText Close();
  // Characters appended since Open, and those characters appended to out.
  size_t OpenSize() const { return Size; }
  void AppendOpenTo(QString& out) const;
  // Gives up the block being filled (its texts stay valid); the next text starts another.
  void Retire();

 private:
  // Room for need more bytes of the open text, moving it to a new block when it does not fit.
  char* Room(size_t need);
  void Widen();

  char* Chunk = nullptr;  // the block being filled; its header comes first
  size_t Capacity = 0;
  size_t Used = 0;        // bytes of the chunk taken, the open text included
  int64_t HandedOut = 0;  // texts of the chunk made so far
  size_t Start = 0;       // where the open text begins
  size_t Size = 0;        // its characters
  bool Wide = false;
};

// The same reader code appends to a QString and to the open text of an arena.
inline void AppendTo(TextArena& out, ByteView v) { out.Append(v); }
inline void AppendTo(TextArena& out, Utf16View v) { out.Append(v); }
