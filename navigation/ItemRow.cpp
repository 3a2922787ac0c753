#include "navigation/ItemRow.h"

#include <algorithm>
#include <numeric>

RowKey RowKey::Of(const QString& text) {
  RowKey k;
  k.Folded = text.toCaseFolded();
  // Big-endian packing: comparing the integers compares the first four units in order;
  // shorter texts are padded with 0, and ties fall back to the whole text.
  for (int i = 0; i < 4; ++i) {
    k.Prefix <<= 16;
    if (i < k.Folded.size()) k.Prefix |= k.Folded.at(i).unicode();
  }
  return k;
}

void SortItemRows(ItemRows& rows, const std::vector<const RowKey*>& keys) {
  std::vector<int> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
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
  for (const RowKey& k : keys) refs.push_back(&k);
  SortItemRows(rows, refs);
}

int RowOfRef(const ItemRows& rows, int ref) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Ref == ref) return static_cast<int>(i);
  return -1;
}
