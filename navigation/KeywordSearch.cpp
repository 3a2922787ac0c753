#include "navigation/KeywordSearch.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <numeric>

#include "world/Places.h"

namespace {

// Blanks and control characters (codes 0 to 32) are stripped around the keywords and around
// what is left of them after each term.
std::u16string_view StripBlanks(std::u16string_view s) {
  while (!s.empty() && s.front() <= u' ') s.remove_prefix(1);
  while (!s.empty() && s.back() <= u' ') s.remove_suffix(1);
  return s;
}

// A date value as the program orders them: the day, then the time of day. No date is the
// day zero of the date values, 30 Dec 1899, at midnight.
struct DateKey {
  qint64 Day = 0;
  int Msecs = 0;
  friend auto operator<=>(const DateKey&, const DateKey&) = default;
};

DateKey KeyOf(const QDateTime& d) {
  if (!d.isValid()) return {QDate(1899, 12, 30).toJulianDay(), 0};
  return {d.date().toJulianDay(), d.time().msecsSinceStartOfDay()};
}
DateKey KeyOf(const ItemDate& d) {
  if (!d.isValid()) return {QDate(1899, 12, 30).toJulianDay(), 0};
  return {d.JulianDay(), d.MsecsOfDay()};
}

}  // namespace

void FoldAsciiInto(std::u16string& out, const QString& text) {
  const qsizetype start = static_cast<qsizetype>(out.size());
  out.resize(out.size() + static_cast<size_t>(text.size()));
  const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
  char16_t* to = out.data() + start;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = in[i];
    to[i] = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
  }
}

KeywordTerms::KeywordTerms(const QString& keywords) {
  std::u16string folded;
  FoldAsciiInto(folded, keywords);
  std::u16string_view rest = StripBlanks(folded);
  while (!rest.empty()) {
    std::u16string_view term;
    size_t end = std::u16string_view::npos;
    if (rest.front() == u'"') {
      rest.remove_prefix(1);
      end = rest.find(u'"');
    } else {
      end = rest.find(u' ');
    }
    if (end == std::u16string_view::npos) {
      term = rest;
      rest = {};
    } else {
      term = rest.substr(0, end);
      rest.remove_prefix(end + 1);  // the term and the quote or blank that closed it
    }
    rest = StripBlanks(rest);
    if (term.empty()) {
      // The match fails at this term, whatever the terms after it would say.
      HasEmptyTerm = true;
      break;
    }
    Terms_.emplace_back(term);
  }
}

bool KeywordTerms::Matches(std::u16string_view foldedText) const {
  if (HasEmptyTerm) return false;
  // Qt's search looks for the first character with vector instructions, several times faster
  // over long notes than a character loop.
  const QStringView text(foldedText.data(), static_cast<qsizetype>(foldedText.size()));
  for (const std::u16string& term : Terms_)
    if (text.indexOf(QStringView(term.data(), static_cast<qsizetype>(term.size()))) < 0)
      return false;
  return true;
}

bool MatchKeywords(const QString& keywords, const QString& text) {
  std::u16string folded;
  FoldAsciiInto(folded, text);
  return KeywordTerms(keywords).Matches(folded);
}

bool IsDateSearch(const QString& text) {
  return !text.isEmpty() && text.front() >= u'0' && text.front() <= u'9' && text.contains(u'/') &&
         !text.contains(u' ');
}

bool DateReads(const QString& text) {
  // ParseDate gives the clock it is handed for a text it cannot read, and midnight of the date
  // for one it reads: a clock that is not midnight tells the two apart.
  const QDateTime clock(QDate(2000, 1, 1), QTime(12, 34, 56, 789));
  return ParseDate(text, clock) != clock;
}

bool UpdatedSince(const QDateTime& updated, const QDateTime& since) {
  return KeyOf(updated) >= KeyOf(since);
}

namespace {

// The Latin-1 characters case-folded as QString::toCaseFolded folds them, each to one unit (the
// micro sign to a Greek mu).
const std::array<char16_t, 256>& Latin1Fold() {
  static const std::array<char16_t, 256> fold = [] {
    std::array<char16_t, 256> f{};
    for (int c = 0; c < 256; ++c) {
      const QString folded = QString(QChar(c)).toCaseFolded();
      f[static_cast<size_t>(c)] = folded.size() == 1 ? folded.front().unicode() : char16_t(c);
    }
    return f;
  }();
  return fold;
}

bool AllLatin1(const QString& s) {
  for (QChar c : s)
    if (c.unicode() > 0xFF) return false;
  return true;
}

// The term as Latin-1 bytes; false when it holds a character beyond (no Latin-1 text holds it).
bool TermBytes(const std::u16string& term, std::string& bytes) {
  bytes.clear();
  for (char16_t c : term) {
    if (c > 0xFF) return false;
    bytes.push_back(static_cast<char>(c));
  }
  return true;
}

// Appends text's A-Z folded Latin-1 bytes at to; false (and to in an unknown state) when the
// text holds a character beyond Latin-1.
bool FoldLatin1Into(char*& to, const QString& text) {
  const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype size = text.size();
  // Without branches, so that the compiler does it many characters at a time.
  unsigned seen = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const unsigned c = in[i];
    seen |= c;
    to[i] = static_cast<char>(c + ((c - 'A' < 26u) << 5));
  }
  to += size;
  return seen <= 0xFF;
}

// The same for an item's text: its bytes are Latin-1 already, unless it is kept wide.
bool FoldLatin1Into(char*& to, const ItemText& text) {
  if (text.IsWide()) return false;
  const ByteView in = text.Latin1();
  for (size_t i = 0; i < in.size(); ++i) {
    const unsigned c = static_cast<unsigned char>(in[i]);
    to[i] = static_cast<char>(c + ((c - 'A' < 26u) << 5));
  }
  to += in.size();
  return true;
}

// The first place of term in text from from on. For terms of five bytes or more, eight places
// at a time are tested for the term's first and last byte, and only where both match are the
// bytes between compared: quicker than the plain find, which stops at every first byte, and
// than a library search, which skips ahead on a window of bytes. For short ones the search for
// the first byte that the plain find makes wins.
size_t FindIn(std::string_view text, std::string_view term, size_t from) {
  if (from > text.size()) return std::string_view::npos;
  const size_t m = term.size();
  if (m < 5 || std::endian::native != std::endian::little) return text.find(term, from);
  if (text.size() - from < m) return std::string_view::npos;
  constexpr quint64 kOnes = 0x0101010101010101ULL;
  constexpr quint64 kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const char* s = text.data();
  const size_t last = text.size() - m;  // the last place the term can start
  const quint64 first = kOnes * static_cast<unsigned char>(term.front());
  const quint64 final = kOnes * static_cast<unsigned char>(term.back());
  size_t i = from;
  for (; i + 8 <= last + 1; i += 8) {
    quint64 heads, tails;
    std::memcpy(&heads, s + i, 8);
    std::memcpy(&tails, s + i + m - 1, 8);
    // A byte of x is 0 where both the first and the last byte match; each such byte's top bit
    // is set in hits (exactly those: no carry crosses from one byte into the next).
    const quint64 x = (heads ^ first) | (tails ^ final);
    quint64 hits = ~(((x & kLow7) + kLow7) | x | kLow7);
    while (hits) {
      const size_t at = i + static_cast<size_t>(std::countr_zero(hits) >> 3);
      if (std::memcmp(s + at + 1, term.data() + 1, m - 2) == 0) return at;
      hits &= hits - 1;
    }
  }
  for (; i <= last; ++i)
    if (s[i] == term.front() && s[i + m - 1] == term.back() &&
        std::memcmp(s + i + 1, term.data() + 1, m - 2) == 0)
      return i;
  return std::string_view::npos;
}

// Eight units of a case-folded row text, 16 bits each, 0 beyond its end: in the order of the
// texts when compared as numbers.
struct UnitKey {
  quint64 High = 0, Low = 0;
  friend auto operator<=>(const UnitKey&, const UnitKey&) = default;
};

// A position being sorted with the units of its row text that decide next.
struct Slot {
  UnitKey Units;
  int Pos;
  int At;  // its row text's place among those made for the sort
};

}  // namespace

bool ItemSearch::Fits(const Node& n, size_t pos) const {
  // Document numbers are never given twice, so the number and revision name the item as it is.
  const Stamp& s = Stamps[pos];
  return s.Uid != 0 && s.Uid == n.Uid() && s.Rev == n.Rev();
}

void ItemSearch::Refresh(const Node& n, size_t pos) {
  if (!Fits(n, pos)) Stamps[pos] = {n.Uid(), n.Rev()};
  const size_t from = Text.size();
  Start[pos] = from;
  Text.resize(from + static_cast<size_t>(n.Name.size() + 1 + n.Desc.size()));
  char* to = Text.data() + from;
  bool latin1 = FoldLatin1Into(to, n.Name);
  *to++ = ' ';
  latin1 = FoldLatin1Into(to, n.Desc) && latin1;
  if (!latin1) {
    Text.resize(from);
    std::u16string folded;
    FoldAsciiInto(folded, n.Name);
    folded.push_back(u' ');
    FoldAsciiInto(folded, n.Desc);
    Wide.emplace_back(static_cast<int>(pos), std::move(folded));
  }
}

void ItemSearch::Follow(const WorldDocument& doc) {
  Following = std::make_unique<QObject>();
  Stale = true;
  QObject::connect(&doc, &WorldDocument::Changed, Following.get(), [this] { Stale = true; });
  QObject::connect(&doc, &WorldDocument::Reloaded, Following.get(), [this] { Stale = true; });
}

std::vector<int> ItemSearch::Find(const pList<Node>& items, const QString& text) {
  return Find(items, text, QDateTime::currentDateTime());
}

void ItemSearch::Prepare(const pList<Node>& items) {
  Stale = false;
  Items = &items;
  const size_t count = static_cast<size_t>(items.Count());
  // Every search checks every entry, so this first part is all a search over unchanged items
  // costs.
  size_t same = 0;
  auto item = items.begin();
  for (const size_t kept = std::min(count, Stamps.size()); same < kept && Fits(**item, same);)
    ++same, ++item;
  if (same == count && Stamps.size() == count && Start.size() == count + 1) return;
  // From the first change on: the entries (of items gone, too) and the buffer.
  Order.clear();
  Rank.clear();
  Stamps.resize(count);
  Start.resize(count + 1);
  Text.resize(Start[same]);
  std::erase_if(Wide, [same](const auto& w) { return static_cast<size_t>(w.first) >= same; });
  const size_t done = Text.size();
  Text.reserve(done + (count - same) * (same > 0 ? done / same + 1 : 64));
  for (size_t pos = same; pos < count; ++pos, ++item) Refresh(**item, pos);
  Start[count] = Text.size();
}

bool ItemSearch::ItemHas(size_t pos, const std::u16string& term, const std::string* bytes) const {
  if (IsWide(pos)) {
    const auto wide = std::lower_bound(
        Wide.begin(), Wide.end(), static_cast<int>(pos),
        [](const std::pair<int, std::u16string>& w, int p) { return w.first < p; });
    return wide->second.find(term) != std::u16string::npos;
  }
  if (!bytes) return false;
  const std::string_view item(Text.data() + Start[pos], Start[pos + 1] - Start[pos]);
  return item.find(*bytes) != std::string_view::npos;
}

std::vector<int> ItemSearch::Matching(const KeywordTerms& terms) const {
  std::vector<int> found;
  if (terms.NeverMatches()) return found;
  const std::vector<std::u16string>& words = terms.Terms();
  if (words.empty()) {  // keywords of blanks only: every item
    found.resize(Stamps.size());
    std::iota(found.begin(), found.end(), 0);
    return found;
  }
  // The first term through the whole buffer: each hit names its item, the search goes on at
  // the next item. A hit that runs on into the next item's text is no hit: no later one that
  // starts in the same item can end inside it either.
  std::string first;
  if (TermBytes(words.front(), first)) {
    const std::string_view all(Text);
    size_t pos = 0;
    for (size_t at = FindIn(all, first, 0); at != std::string_view::npos;) {
      while (Start[pos + 1] <= at) ++pos;
      if (at + first.size() <= Start[pos + 1]) found.push_back(static_cast<int>(pos));
      at = FindIn(all, first, Start[pos + 1]);
    }
  }
  if (!Wide.empty()) {
    std::vector<int> wide;
    for (const auto& [pos, text] : Wide)
      if (text.find(words.front()) != std::u16string::npos) wide.push_back(pos);
    std::vector<int> both;
    std::merge(found.begin(), found.end(), wide.begin(), wide.end(), std::back_inserter(both));
    found.swap(both);
  }
  // The other terms only in the items the first one found.
  std::string bytes;
  for (size_t t = 1; t < words.size() && !found.empty(); ++t) {
    const bool latin1 = TermBytes(words[t], bytes);
    std::erase_if(found, [&](int pos) {
      return !ItemHas(static_cast<size_t>(pos), words[t], latin1 ? &bytes : nullptr);
    });
  }
  return found;
}

void ItemSearch::SortByRowText(std::vector<int>& positions) {
  // The row texts case-folded, compared eight units at a time: first all of them on their
  // first eight units, then, within each run those leave tied, on the next eight, and so on.
  // The cost grows with the items and the length of their common beginnings, where a
  // comparison sort makes log n string compares per item, each a miss in memory.
  constexpr size_t kUnits = 8;
  const std::array<char16_t, 256>& fold = Latin1Fold();
  // The row texts are made for this sort alone, and those beyond Latin-1 folded.
  std::vector<QString> labels(positions.size());
  QHash<int, QString> wideLabels;
  for (size_t i = 0; i < positions.size(); ++i) {
    labels[i] = Items->Get(positions[i])->LabelText();
    if (!AllLatin1(labels[i])) wideLabels.insert(static_cast<int>(i), labels[i].toCaseFolded());
  }
  auto length = [&](const Slot& s) {
    return static_cast<size_t>(labels[static_cast<size_t>(s.At)].size());
  };
  auto chunk = [&](const Slot& s, size_t depth) {
    const QString& label = labels[static_cast<size_t>(s.At)];
    const auto wide = wideLabels.constFind(s.At);
    const QChar* folded = wide == wideLabels.constEnd() ? nullptr : wide->constData();
    const size_t size = static_cast<size_t>(label.size());
    UnitKey key;
    for (size_t i = depth; i < depth + kUnits; ++i) {
      char16_t unit = 0;
      if (i < size) unit = folded ? folded[i].unicode() : fold[label.constData()[i].unicode()];
      quint64& half = i - depth < kUnits / 2 ? key.High : key.Low;
      half = half << 16 | unit;
    }
    return key;
  };
  auto byKey = [](const Slot& a, const Slot& b) {
    return a.Units != b.Units ? a.Units < b.Units : a.Pos < b.Pos;
  };
  std::vector<Slot> keyed;
  keyed.reserve(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    Slot s{{}, positions[i], static_cast<int>(i)};
    s.Units = chunk(s, 0);
    keyed.push_back(s);
  }
  std::sort(keyed.begin(), keyed.end(), byKey);
  // Runs of equal keys, with the depth their next units start at.
  struct Run {
    size_t Begin, End, Depth;
  };
  std::vector<Run> runs;
  auto split = [&](size_t begin, size_t end, size_t depth) {
    for (size_t i = begin; i < end;) {
      size_t j = i + 1;
      while (j < end && keyed[j].Units == keyed[i].Units) ++j;
      if (j - i > 1) runs.push_back({i, j, depth});
      i = j;
    }
  };
  split(0, keyed.size(), kUnits);
  while (!runs.empty()) {
    const Run run = runs.back();
    runs.pop_back();
    const auto begin = keyed.begin() + static_cast<std::ptrdiff_t>(run.Begin);
    const auto end = keyed.begin() + static_cast<std::ptrdiff_t>(run.End);
    if (std::none_of(begin, end, [&](const Slot& s) { return length(s) > run.Depth; })) {
      // Equal up to where each ends: a text comes before its longer continuations.
      std::sort(begin, end, [&](const Slot& a, const Slot& b) {
        return length(a) != length(b) ? length(a) < length(b) : a.Pos < b.Pos;
      });
      continue;
    }
    for (auto s = begin; s != end; ++s) s->Units = chunk(*s, run.Depth);
    std::sort(begin, end, byKey);
    split(run.Begin, run.End, run.Depth + kUnits);
  }
  for (size_t i = 0; i < keyed.size(); ++i) positions[i] = keyed[i].Pos;
}

void ItemSearch::Arrange(std::vector<int>& hits) {
  const size_t count = Stamps.size();
  // Many hits are picked out of the order of all items (made when first needed), in one pass
  // and no comparison; a few are sorted on their own, by their places in that order when it
  // is there.
  if (SortAsListed && SortAsListed(hits)) return;
  const bool many = hits.size() * 8 >= count;
  if (Order.empty() && many) {
    Order.resize(count);
    std::iota(Order.begin(), Order.end(), 0);
    SortByRowText(Order);
    Rank.resize(count);
    for (size_t i = 0; i < count; ++i) Rank[static_cast<size_t>(Order[i])] = static_cast<int>(i);
  }
  if (Order.empty()) {
    SortByRowText(hits);
  } else if (!many) {
    std::sort(hits.begin(), hits.end(), [this](int a, int b) {
      return Rank[static_cast<size_t>(a)] < Rank[static_cast<size_t>(b)];
    });
  } else {
    std::vector<char> hit(count, 0);
    for (const int pos : hits) hit[static_cast<size_t>(pos)] = 1;
    hits.clear();
    for (const int pos : Order)
      if (hit[static_cast<size_t>(pos)]) hits.push_back(pos);
  }
}

std::vector<int> ItemSearch::Find(const pList<Node>& items, const QString& text,
                                  const QDateTime& now) {
  std::vector<int> hits;
  if (text.isEmpty()) return hits;
  // Entries that do not even number the items cannot fit, whatever the document said.
  if (!Prepared() || Stamps.size() != static_cast<size_t>(items.Count())) Prepare(items);
  Items = &items;
  if (IsDateSearch(text)) {
    const DateKey since = KeyOf(ParseItemDate(text, now));
    for (size_t pos = 0; pos < Stamps.size(); ++pos)
      if (KeyOf(items.Get(static_cast<int>(pos))->Updated) >= since)
        hits.push_back(static_cast<int>(pos));
  } else {
    hits = Matching(KeywordTerms(text));
  }
  Arrange(hits);
  return hits;
}

std::vector<int> SearchItems(const pList<Node>& items, const QString& text) {
  return ItemSearch().Find(items, text);
}

std::vector<int> SearchItems(const pList<Node>& items, const QString& text, const QDateTime& now) {
  return ItemSearch().Find(items, text, now);
}
