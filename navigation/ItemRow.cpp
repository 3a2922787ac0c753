/*
 * Orders rows by sorting indexes against folded keys made beforehand, then moves each row once
 * into place; finding a row is a linear scan.
 */
#include "navigation/ItemRow.h"

#include <algorithm>
#include <numeric>

quint64 KeyPrefixOf(QStringView folded) {
  quint64 prefix = 0;
  for (qsizetype i = 0; i < 4; ++i) {
    prefix <<= 16;
    // The shift runs even past the end, so "ab" gives 0x0061006200000000 and sorts before "abc".
    if (i < folded.size()) prefix |= folded.at(i).unicode();
  }
  return prefix;
}

RowKey RowKey::Of(const QString& text) {
  RowKey k;
  k.Folded = text.toCaseFolded();
  if (k.Folded.size() > MaxKeyUnits) k.Folded.truncate(MaxKeyUnits);
  k.Prefix = KeyPrefixOf(k.Folded);
  return k;
}

void SortItemRows(ItemRows& rows, const std::vector<const RowKey*>& keys) {
  std::vector<int> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  // Indexes are sorted, not rows, so keys[i] keeps belonging to rows[i]; keys needs an entry for
  // every row.
  std::stable_sort(order.begin(), order.end(),
                   [&keys](int a, int b) { return *keys[a] < *keys[b]; });
  ItemRows sorted;
  sorted.reserve(rows.size());
  for (int i : order) sorted.push_back(std::move(rows[static_cast<size_t>(i)]));
  rows = std::move(sorted);
}

void SortItemRows(ItemRows& rows) {
  std::vector<RowKey> keys;
  keys.reserve(rows.size());
  for (const ItemRow& r : rows) keys.push_back(RowKey::Of(r.Text));
  std::vector<const RowKey*> refs;
  refs.reserve(keys.size());
  // Pointers are taken only once keys is full, since growth could move its elements.
  for (const RowKey& k : keys) refs.push_back(&k);
  SortItemRows(rows, refs);
}

int RowOfRef(const ItemRows& rows, int ref) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Ref == ref) return static_cast<int>(i);
  return -1;
}
