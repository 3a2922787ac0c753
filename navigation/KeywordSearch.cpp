#include "navigation/KeywordSearch.h"

#include <QDate>
#include <QTime>
#include <algorithm>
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

bool UpdatedSince(const QDateTime& updated, const QDateTime& since) {
  return KeyOf(updated) >= KeyOf(since);
}

// The same text data: a kept copy of a string that has not changed since.
bool SameText(const QString& kept, const QString& now) {
  return kept.constData() == now.constData() && kept.size() == now.size();
}

bool ItemSearch::Refresh(const Node& n, int pos) {
  Entry& e = Entries[static_cast<size_t>(pos)];
  if (e.Item == &n && SameText(e.Name, n.Name) && SameText(e.Desc, n.Desc) && e.X == n.SrcX &&
      e.Y == n.SrcY)
    return false;
  e.Item = &n;
  e.Name = n.Name;
  e.Desc = n.Desc;
  e.X = n.SrcX;
  e.Y = n.SrcY;
  e.Label = n.LabelText();
  e.Key = RowKey::Of(e.Label);
  return true;
}

ItemRows ItemSearch::Find(const pList<Node>& items, const QString& text) {
  return Find(items, text, QDateTime::currentDateTime());
}

void ItemSearch::Prepare(const pList<Node>& items) {
  const size_t count = static_cast<size_t>(items.Count());
  bool changed = Order.size() != count;
  Entries.resize(count);  // entries of items gone go with them
  for (size_t pos = 0; pos < count; ++pos)
    changed |= Refresh(*items.Get(static_cast<int>(pos)), static_cast<int>(pos));
  if (!changed) return;
  // Items in the order the lists show them, equal texts in Items order.
  Order.resize(count);
  std::iota(Order.begin(), Order.end(), 0);
  std::stable_sort(Order.begin(), Order.end(),
                   [this](int a, int b) { return Entries[a].Key < Entries[b].Key; });
  Rank.resize(count);
  for (size_t i = 0; i < count; ++i) Rank[static_cast<size_t>(Order[i])] = static_cast<int>(i);
  // All texts in one buffer, made again as a whole: a megabyte or two, copied in a blink, and
  // only after items changed.
  Text.clear();
  Start.resize(count + 1);
  for (size_t pos = 0; pos < count; ++pos) {
    Start[pos] = static_cast<qsizetype>(Text.size());
    FoldAsciiInto(Text, Entries[pos].Name);
    Text.push_back(u' ');
    FoldAsciiInto(Text, Entries[pos].Desc);
  }
  Start[count] = static_cast<qsizetype>(Text.size());
}

std::vector<int> ItemSearch::Matching(const KeywordTerms& terms) const {
  std::vector<int> found;
  if (terms.NeverMatches()) return found;
  const std::vector<std::u16string>& words = terms.Terms();
  if (words.empty()) return Order;  // keywords of blanks only: every item
  const QStringView all(Text.data(), static_cast<qsizetype>(Text.size()));
  auto view = [](const std::u16string& w) {
    return QStringView(w.data(), static_cast<qsizetype>(w.size()));
  };
  // The first term through the whole buffer: each hit names its item, the search goes on at
  // the next item. A hit that runs on into the next item's text is no hit: no later one that
  // starts in the same item can end inside it either.
  const QStringView first = view(words.front());
  for (qsizetype from = 0;;) {
    const qsizetype at = all.indexOf(first, from);
    if (at < 0) break;
    const auto next = std::upper_bound(Start.begin(), Start.end(), at);
    const int pos = static_cast<int>(next - Start.begin()) - 1;
    if (at + first.size() <= *next) found.push_back(pos);
    from = *next;
  }
  // The other terms only in the items the first one found.
  for (size_t t = 1; t < words.size() && !found.empty(); ++t) {
    const QStringView word = view(words[t]);
    std::erase_if(found, [&](int pos) {
      const QStringView item =
          all.sliced(Start[static_cast<size_t>(pos)],
                     Start[static_cast<size_t>(pos) + 1] - Start[static_cast<size_t>(pos)]);
      return item.indexOf(word) < 0;
    });
  }
  // Into the order the lists show: a few hits are sorted by their rank, many are picked out of
  // the kept order, which costs one pass and no comparison.
  if (found.size() * 8 < Order.size()) {
    std::sort(found.begin(), found.end(), [this](int a, int b) {
      return Rank[static_cast<size_t>(a)] < Rank[static_cast<size_t>(b)];
    });
    return found;
  }
  std::vector<char> hit(Order.size(), 0);
  for (const int pos : found) hit[static_cast<size_t>(pos)] = 1;
  found.clear();
  for (const int pos : Order)
    if (hit[static_cast<size_t>(pos)]) found.push_back(pos);
  return found;
}

ItemRows ItemSearch::Find(const pList<Node>& items, const QString& text, const QDateTime& now) {
  ItemRows rows;
  if (text.isEmpty()) return rows;
  Prepare(items);
  auto add = [&rows](const Entry& e, int pos) { rows.push_back({e.Label, WorldRef(pos)}); };
  if (IsDateSearch(text)) {
    const DateKey since = KeyOf(ParseDate(text, now));
    for (const int pos : Order) {
      const Entry& e = Entries[static_cast<size_t>(pos)];
      if (KeyOf(e.Item->Updated) >= since) add(e, pos);
    }
  } else {
    for (const int pos : Matching(KeywordTerms(text))) add(Entries[static_cast<size_t>(pos)], pos);
  }
  return rows;
}

ItemRows SearchItems(const pList<Node>& items, const QString& text) {
  return ItemSearch().Find(items, text);
}

ItemRows SearchItems(const pList<Node>& items, const QString& text, const QDateTime& now) {
  return ItemSearch().Find(items, text, now);
}
