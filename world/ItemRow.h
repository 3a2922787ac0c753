// One row of an item list (Nearby, Route, Search, the route boxes): the text it shows and
// the ItemRef of its item. Rows never own items. The route's rows are read by the map
// painter as well, which draws the route they list.
#pragma once

#include <QString>
#include <vector>

struct ItemRow {
  QString Text;
  int Ref = -1;
  friend bool operator==(const ItemRow&, const ItemRow&) = default;
};

using ItemRows = std::vector<ItemRow>;
