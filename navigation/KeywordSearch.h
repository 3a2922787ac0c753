#pragma once
// The Search page's logic without widgets: keyword matching (words and quoted phrases, found
// as substrings without regard to the case of A-Z only), the rule that tells a date search
// from a keyword search, and the search over the world's items that gives the sorted rows.

#include <QDateTime>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "navigation/ItemRow.h"
#include "world/Node.h"

// The terms of a keyword text, cut once so that thousands of texts can be tested against
// them. Letters A-Z are folded to lower case, every other character is compared as it is.
class KeywordTerms {
 public:
  explicit KeywordTerms(const QString& keywords);
  // Whether every term occurs in text, which must be folded already (FoldAsciiInto).
  bool Matches(std::u16string_view foldedText) const;
  const std::vector<std::u16string>& Terms() const { return Terms_; }

 private:
  std::vector<std::u16string> Terms_;
  // A pair of quotes with nothing between is a term that never occurs.
  bool HasEmptyTerm = false;
};

// Appends text to out with the letters A-Z turned to a-z.
void FoldAsciiInto(std::u16string& out, const QString& text);

// True when every word or quoted phrase of keywords occurs in text. Keywords of blanks (and
// control characters) only match every text.
bool MatchKeywords(const QString& keywords, const QString& text);

// A search text is a date when it is not empty, begins with a digit, holds a "/" and holds
// no blank. It is taken as typed, not trimmed.
bool IsDateSearch(const QString& text);
// The date rule: an item is found by a date search when its update date is the date read or
// later. An item without a date counts as the day zero of the date values (30 Dec 1899), so
// only a date read as that day or earlier finds it.
bool UpdatedSince(const QDateTime& updated, const QDateTime& since);

// The rows of the Search page for text: every world item (in Items order, sorted as the lists
// sort) whose update date passes the date rule (for a date text, read with ParseDate; now is
// what ParseDate gives for a text it cannot read), or whose name, one blank and notes match
// the keywords. An empty text finds nothing.
ItemRows SearchItems(const pList<Node>& items, const QString& text);
ItemRows SearchItems(const pList<Node>& items, const QString& text, const QDateTime& now);
