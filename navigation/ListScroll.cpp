/*
 * Works out the top row by subtracting distance from selection.
 */
#include "navigation/ListScroll.h"

#include <algorithm>

ListPosition KeepListPosition(int selectedRow, int distance) {
  ListPosition p;
  p.SelectedRow = selectedRow;
  // Row 2 at distance 5 gives 0, not -3.
  if (selectedRow >= 0 && distance >= 0) p.TopRow = std::max(0, selectedRow - distance);
  return p;
}
