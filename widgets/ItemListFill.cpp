#include "widgets/ItemListFill.h"

#include <QScrollBar>

#include "navigation/ListScroll.h"
#include "widgets/ItemListView.h"
#include "widgets/ItemRowModel.h"

ListPlace NoteListPlace(const ItemListView& list) {
  const int row = list.currentRow();
  if (row < 0) return {};
  // Rows scroll one at a time, so the scroll position is the top visible row.
  return {true, list.RefAt(row), row - list.verticalScrollBar()->value()};
}

namespace {

// The list's selected row at its height again, once the model has the new rows.
void KeepPlace(ItemListView& list, const ListPlace& kept) {
  const ListPosition pos =
      KeepListPosition(kept.Selected ? list.RowOfRef(kept.Ref) : -1, kept.Distance);
  list.doItemsLayout();  // the scroll range must know the new rows before scrolling
  list.setCurrentRow(pos.SelectedRow);
  list.verticalScrollBar()->setValue(pos.TopRow);
}

}  // namespace

// Most rebuilds (a click on the map) list the same items again: then the model keeps its rows,
// the view its layout, and only the selection is set again. Otherwise one reset for all rows:
// the view asks only for the rows it shows.
void ShowRows(ItemListView& list, ItemRowModel& model, ItemRows rows, const ListPlace& kept) {
  model.Replace(std::move(rows));
  KeepPlace(list, kept);
}

void ShowRows(ItemListView& list, ItemListModel& model, ListRows rows, const ListPlace& kept,
              QStringList texts) {
  model.SetRows(std::move(rows), std::move(texts));
  KeepPlace(list, kept);
}

void ShowRows(ItemListView& list, ItemListModel& model, std::vector<ItemId> ids,
              const ListPlace& kept) {
  model.SetIds(std::move(ids));
  KeepPlace(list, kept);
}
