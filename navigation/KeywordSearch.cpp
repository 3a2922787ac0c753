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
  e.Folded.clear();
  e.Folded.reserve(static_cast<size_t>(n.Name.size() + 1 + n.Desc.size()));
  FoldAsciiInto(e.Folded, n.Name);
  e.Folded.push_back(u' ');
  FoldAsciiInto(e.Folded, n.Desc);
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
  if (changed) {
    // Items in the order the lists show them, equal texts in Items order: the results then
    // come out sorted, with no sort per search.
    Order.resize(count);
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(),
                     [this](int a, int b) { return Entries[a].Key < Entries[b].Key; });
  }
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
    const KeywordTerms terms(text);
    for (const int pos : Order) {
      const Entry& e = Entries[static_cast<size_t>(pos)];
      if (terms.Matches(e.Folded)) add(e, pos);
    }
  }
  return rows;
}

ItemRows SearchItems(const pList<Node>& items, const QString& text) {
  return ItemSearch().Find(items, text);
}

ItemRows SearchItems(const pList<Node>& items, const QString& text, const QDateTime& now) {
  return ItemSearch().Find(items, text, now);
}
