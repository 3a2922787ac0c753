#pragma once
// A row of an item text, as the lists and the route text show it, with the ItemRef of its
// item; sorting such rows the way the lists show them, and finding a row by its item.

#include <QString>
#include <QStringView>
#include <vector>

struct ItemRow {
  QString Text;
  int Ref = -1;
  friend bool operator==(const ItemRow&, const ItemRow&) = default;
};
using ItemRows = std::vector<ItemRow>;

// The sort key of a row text: the text case-folded, and its first four UTF-16 units packed
// into one integer so that most comparisons need no string compare. Texts are compared by
// their first MaxKeyUnits folded units: a longer name sorts by its beginning.
constexpr qsizetype MaxKeyUnits = 4096;
// The first four units of a folded text as one integer (big-endian: comparing the integers
// compares the units in order; shorter texts are padded with 0).
quint64 KeyPrefixOf(QStringView folded);
struct RowKey {
  quint64 Prefix = 0;
  QString Folded;
  static RowKey Of(const QString& text);
  friend bool operator<(const RowKey& a, const RowKey& b) {
    return a.Prefix != b.Prefix ? a.Prefix < b.Prefix : a.Folded < b.Folded;
  }
};

// Sorts rows alphabetically without regard to case; rows whose texts compare equal keep
// their order (so equal names stay in item order). One sort per rebuild.
void SortItemRows(ItemRows& rows);
// The same with the keys given (keys[i] belongs to rows[i]).
void SortItemRows(ItemRows& rows, const std::vector<const RowKey*>& keys);

// Index of the first row whose reference is ref, or -1.
int RowOfRef(const ItemRows& rows, int ref);
