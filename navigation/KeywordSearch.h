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
  // A pair of quotes with nothing between: no text matches.
  bool NeverMatches() const { return HasEmptyTerm; }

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
//
// Players search again and again over the same items, so each item's folded name and notes,
// its row text and sort key, and the order of all items as the lists sort them, are kept
// between searches, by Items position. A kept entry is used only for the same item with the
// very name and notes it was made from (the entry holds shared copies of them: while it does,
// a change of the item's text makes the item a copy of its own, so the same text data means
// the same text) and at the same location. The folded texts of all items lie in one buffer,
// so that a search runs through it in one pass for its first term and tests the items found
// for the others.
class ItemSearch {
 public:
  // Makes the kept entries and the order fit items (all of it at the first call, only what
  // changed later): for a moment when the user waits for nothing, before the first search.
  void Prepare(const pList<Node>& items);
  ItemRows Find(const pList<Node>& items, const QString& text);
  ItemRows Find(const pList<Node>& items, const QString& text, const QDateTime& now);

 private:
  struct Entry {
    const Node* Item = nullptr;
    QString Name;
    QString Desc;
    int X = 0;
    int Y = 0;
    QString Label;
    RowKey Key;
  };
  // Makes the entry at pos that of n as it is now; true when it had to be made anew.
  bool Refresh(const Node& n, int pos);

  // The Items positions whose folded text holds every term, in the order the lists show them.
  std::vector<int> Matching(const KeywordTerms& terms) const;

  std::vector<Entry> Entries;  // by Items position
  std::vector<int> Order;      // Items positions sorted by their row texts
  std::vector<int> Rank;       // by Items position: its place in Order
  // Every item's name, one blank and notes, A-Z folded, one after the other; the text of the
  // item at position p runs from Start[p] to Start[p + 1].
  std::u16string Text;
  std::vector<qsizetype> Start;
};

// One search without kept entries.
ItemRows SearchItems(const pList<Node>& items, const QString& text);
ItemRows SearchItems(const pList<Node>& items, const QString& text, const QDateTime& now);
