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
  for (const std::u16string& term : Terms_)
    if (foldedText.find(term) == std::u16string_view::npos) return false;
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

ItemRows SearchItems(const pList<Node>& items, const QString& text) {
  return SearchItems(items, text, QDateTime::currentDateTime());
}

ItemRows SearchItems(const pList<Node>& items, const QString& text, const QDateTime& now) {
  ItemRows rows;
  if (text.isEmpty()) return rows;
  auto add = [&rows](const Node& n, int pos) { rows.push_back({n.LabelText(), WorldRef(pos)}); };
  int pos = 0;
  if (IsDateSearch(text)) {
    const QDateTime since = ParseDate(text, now);
    for (const Node* n : items) {
      if (n && UpdatedSince(n->Updated, since)) add(*n, pos);
      ++pos;
    }
  } else {
    const KeywordTerms terms(text);
    // One buffer for every item's folded name and notes: no allocation per item once it has
    // grown to the longest of them.
    std::u16string scratch;
    for (const Node* n : items) {
      if (n) {
        scratch.clear();
        FoldAsciiInto(scratch, n->Name);
        scratch.push_back(u' ');
        FoldAsciiInto(scratch, n->Desc);
        if (terms.Matches(scratch)) add(*n, pos);
      }
      ++pos;
    }
  }
  SortItemRows(rows);
  return rows;
}
