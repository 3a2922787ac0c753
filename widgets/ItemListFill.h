#pragma once
// Filling an item list in bulk: all rows, already sorted, replace the model's rows at once,
// and the row the user had selected stays selected at the same height in the list.

#include "navigation/ItemListModel.h"
#include "navigation/ItemRow.h"

class ItemListView;
class ItemRowModel;

// What a list shows before a refill: whether a row is selected, its item and its distance from
// the top visible row (both -1 when no row is selected). A selected row may name no item (the
// start of a route from the cursor, ref -1).
struct ListPlace {
  bool Selected = false;
  int Ref = -1;
  int Distance = -1;
};
ListPlace NoteListPlace(const ItemListView& list);

// Shows rows in list (through its model), then selects the row of kept.Ref again, if it is
// still listed, at kept.Distance from the top; with no selected row the list scrolls to the top.
void ShowRows(ItemListView& list, ItemRowModel& model, ItemRows rows, const ListPlace& kept);
void ShowRows(ItemListView& list, ItemListModel& model, ListRows rows, const ListPlace& kept,
              QStringList texts = {});
void ShowRows(ItemListView& list, ItemListModel& model, std::vector<ItemId> ids,
              const ListPlace& kept);
