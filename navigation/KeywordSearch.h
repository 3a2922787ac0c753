#pragma once
// The Search page's logic without widgets: keyword matching (words and quoted phrases, found
// as substrings without regard to the case of A-Z only), the rule that tells a date search
// from a keyword search, and the search over the world's items that gives the sorted rows.

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "navigation/ItemRow.h"
#include "world/Node.h"
#include "world/WorldDocument.h"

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
// Whether a date search's text reads as a date (month/day/year, month/day); one that does not
// ("13/45/2025") finds nothing, and the player is told why.
bool DateReads(const QString& text);
// The date rule: an item is found by a date search when its update date is the date read or
// later. An item without a date counts as the day zero of the date values (30 Dec 1899), so
// only a date read as that day or earlier finds it.
bool UpdatedSince(const QDateTime& updated, const QDateTime& since);

// The items of the Search page for text, as positions in the world's Items, sorted as the
// lists sort: every world item whose update date passes the date rule (for a date text, read
// with ParseDate; now is what ParseDate gives for a text it cannot read), or whose name, one
// blank and notes match the keywords. An empty text finds nothing.
//
// Players search again and again over the same items, so each item's folded name and notes
// are kept between searches, by Items position, all in one buffer that a search runs through
// in one pass for its first term (the items found are then tested for the others). An entry is
// used only while its item is the one it was made of, as it was then (its document number and
// revision say so); a search checks every entry first and makes anew what changed, unless the
// searcher follows the world document, which tells it of every change. Row texts are made when
// an item is first listed, and the order of all items as the lists sort them when a search
// first lists many of them; few hits are sorted on their own.
class ItemSearch {
 public:
  // From now on the entries are checked only after the document told of a change.
  void Follow(const WorldDocument& doc);
  // Makes the kept entries fit items, in one pass: the entries up to the first item that
  // changed are kept, those from there on made again with their stretch of the buffer (all of
  // them at the first call, only the new ones when items were added at the end). Best called
  // for a moment when the user waits for nothing, before the first search.
  void Prepare(const pList<Node>& items);
  // Whether a search has nothing to make first (the document told of no change since).
  bool Prepared() const { return Following && !Stale; }
  // Sorts world item positions as the lists sort them from an order kept elsewhere (the
  // Nearby list's), false when it cannot now; the search then sorts them itself.
  std::function<bool(std::vector<int>& positions)> SortAsListed;
  std::vector<int> Find(const pList<Node>& items, const QString& text);
  std::vector<int> Find(const pList<Node>& items, const QString& text, const QDateTime& now);

 private:
  // What an item was when its entry was made.
  struct Stamp {
    uint32_t Uid = 0;
    uint32_t Rev = 0;
  };
  // Whether the entry at pos is that of n as it is now.
  bool Fits(const Node& n, size_t pos) const;
  // Makes the entry at pos that of n as it is now (it keeps its row text when it fits) and
  // appends the item's folded text.
  void Refresh(const Node& n, size_t pos);
  // Whether the item at pos holds characters beyond Latin-1: its folded text is in Wide then,
  // and its stretch of Text is empty (every other item has at least the blank between its name
  // and notes).
  bool IsWide(size_t pos) const { return Start[pos] == Start[pos + 1]; }
  bool ItemHas(size_t pos, const std::u16string& term, const std::string* bytes) const;

  // The Items positions whose folded text holds every term, in Items order.
  std::vector<int> Matching(const KeywordTerms& terms) const;
  // Puts hits (in Items order) into the order the lists show.
  void Arrange(std::vector<int>& hits);
  // Sorts positions (in Items order) by their row texts, as SortItemRows does.
  void SortByRowText(std::vector<int>& positions);

  const pList<Node>* Items = nullptr;  // the items of the last Prepare
  std::vector<Stamp> Stamps;           // by Items position
  // Every item's name, one blank and notes, A-Z folded, as Latin-1 bytes one after the other;
  // the text of the item at position p runs from Start[p] to Start[p + 1].
  std::string Text;
  std::vector<size_t> Start;
  std::vector<std::pair<int, std::u16string>> Wide;  // the other items' texts, by position
  std::vector<int> Order;  // all Items positions sorted by their row texts; empty until needed
  std::vector<int> Rank;   // by Items position: its place in Order
  std::unique_ptr<QObject> Following;  // the connections to the document followed
  bool Stale = true;                   // a change since the last Prepare
};

// One search without kept entries.
std::vector<int> SearchItems(const pList<Node>& items, const QString& text);
std::vector<int> SearchItems(const pList<Node>& items, const QString& text, const QDateTime& now);
