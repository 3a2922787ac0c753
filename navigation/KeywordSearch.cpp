#include "navigation/KeywordSearch.h"

#include <QDate>
#include <QTime>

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

ItemSearch::Entry& ItemSearch::EntryOf(const Node& n, int pos) {
  Entry& e = Entries[static_cast<size_t>(pos)];
  if (e.Item != &n || !SameText(e.Name, n.Name) || !SameText(e.Desc, n.Desc) || e.X != n.SrcX ||
      e.Y != n.SrcY) {
    e.Item = &n;
    e.Name = n.Name;
    e.Desc = n.Desc;
    e.X = n.SrcX;
    e.Y = n.SrcY;
    e.HasFolded = e.HasLabel = false;
    e.Folded.clear();
  }
  return e;
}

void ItemSearch::Add(ItemRows& rows, std::vector<const RowKey*>& keys, Entry& e, const Node& n,
                     int pos) {
  if (!e.HasLabel) {
    e.Label = n.LabelText();
    e.Key = RowKey::Of(e.Label);
    e.HasLabel = true;
  }
  rows.push_back({e.Label, WorldRef(pos)});
  keys.push_back(&e.Key);
}

ItemRows ItemSearch::Find(const pList<Node>& items, const QString& text) {
  return Find(items, text, QDateTime::currentDateTime());
}

ItemRows ItemSearch::Find(const pList<Node>& items, const QString& text, const QDateTime& now) {
  ItemRows rows;
  if (text.isEmpty()) return rows;
  Entries.resize(static_cast<size_t>(items.Count()));  // entries of items gone go with them
  std::vector<const RowKey*> keys;
  int pos = 0;
  if (IsDateSearch(text)) {
    const QDateTime since = ParseDate(text, now);
    for (const Node* n : items) {
      if (n && UpdatedSince(n->Updated, since)) Add(rows, keys, EntryOf(*n, pos), *n, pos);
      ++pos;
    }
  } else {
    const KeywordTerms terms(text);
    for (const Node* n : items) {
      if (n) {
        Entry& e = EntryOf(*n, pos);
        if (!e.HasFolded) {
          e.Folded.reserve(static_cast<size_t>(e.Name.size() + 1 + e.Desc.size()));
          FoldAsciiInto(e.Folded, e.Name);
          e.Folded.push_back(u' ');
          FoldAsciiInto(e.Folded, e.Desc);
          e.HasFolded = true;
        }
        if (terms.Matches(e.Folded)) Add(rows, keys, e, *n, pos);
      }
      ++pos;
    }
  }
  SortItemRows(rows, keys);  // the keys point into Entries, which does not grow meanwhile
  return rows;
}

ItemRows SearchItems(const pList<Node>& items, const QString& text) {
  return ItemSearch().Find(items, text);
}

ItemRows SearchItems(const pList<Node>& items, const QString& text, const QDateTime& now) {
  return ItemSearch().Find(items, text, now);
}
