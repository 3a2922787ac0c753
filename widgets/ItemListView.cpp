/*
 * Gives a single-selection list an interface by row number. Lookups by row or reference ask an
 * ItemListModel first and otherwise read the vector behind an ItemRowModel; with neither, they
 * answer -1 or an empty text. The highlighted row is the current index while it is also selected,
 * and the focus and key handlers compare it before and after Qt's own handling.
 */
#include "widgets/ItemListView.h"

#include <QItemSelectionModel>
#include <QKeyEvent>

#include "navigation/ItemListModel.h"
#include "widgets/ItemRowModel.h"

namespace {
// The rows behind the view, read directly: a search through a million rows must not go
// through a QVariant per row.
const ItemRows* RowsOf(const QAbstractItemModel* model) {
  const auto* rows = qobject_cast<const ItemRowModel*>(model);
  return rows ? &rows->Rows() : nullptr;
}
const ItemListModel* ListOf(const QAbstractItemModel* model) {
  return qobject_cast<const ItemListModel*>(model);
}
}  // namespace

ItemListView::ItemListView(QWidget* parent) : QListView(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);  // fixed row height: no size query per row, whatever the count
}

int ItemListView::count() const { return model() ? model()->rowCount() : 0; }

int ItemListView::currentRow() const {
  const QModelIndex at = currentIndex();
  // An index can be current without being selected, so both are checked.
  if (!at.isValid() || !selectionModel() || !selectionModel()->isSelected(at)) return -1;
  return at.row();
}

void ItemListView::setCurrentRow(int row) {
  if (!model() || !selectionModel()) return;
  if (row < 0 || row >= count()) {
    // Drops the current index together with the selection, so currentRow() then gives -1.
    selectionModel()->clear();
    return;
  }
  selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

int ItemListView::RefAt(int row) const {
  if (const ItemListModel* list = ListOf(model())) return list->RefAt(row);
  const ItemRows* rows = RowsOf(model());
  if (!rows || row < 0 || row >= static_cast<int>(rows->size())) return -1;
  return (*rows)[static_cast<size_t>(row)].Ref;
}

QString ItemListView::TextAt(int row) const {
  if (const ItemListModel* list = ListOf(model())) return list->TextAt(row);
  const ItemRows* rows = RowsOf(model());
  if (!rows || row < 0 || row >= static_cast<int>(rows->size())) return {};
  return (*rows)[static_cast<size_t>(row)].Text;
}

QList<int> ItemListView::Refs() const {
  QList<int> refs;
  for (int i = 0; i < count(); ++i) refs.push_back(RefAt(i));
  return refs;
}

QStringList ItemListView::Texts() const {
  QStringList texts;
  for (int i = 0; i < count(); ++i) texts.push_back(TextAt(i));
  return texts;
}

int ItemListView::RowOfRef(int ref) const {
  if (const ItemListModel* list = ListOf(model())) return list->RowOfRef(ref);
  const ItemRows* rows = RowsOf(model());
  // The leading :: picks the free function; without it the name would find this member.
  return rows ? ::RowOfRef(*rows, ref) : -1;
}

QRect ItemListView::RowRect(int row) const {
  if (!model() || row < 0 || row >= count()) return {};
  return visualRect(model()->index(row, 0));
}

int ItemListView::RowAt(QPoint viewportPos) const {
  const QModelIndex at = indexAt(viewportPos);
  return at.isValid() ? at.row() : -1;
}

void ItemListView::focusInEvent(QFocusEvent* event) {
  const bool none = currentRow() < 0;
  QListView::focusInEvent(event);
  // NoUpdate takes the current index away and leaves the selection alone. The second currentRow()
  // test keeps a row that the base handler did select.
  if (none && selectionModel() && currentIndex().isValid() && currentRow() < 0)
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void ItemListView::keyPressEvent(QKeyEvent* event) {
  if (Copy && event->matches(QKeySequence::Copy)) {
    Copy();
    event->accept();
    return;
  }
  // Taken before the base class moves the highlight. Down on row 4 of 10 gives 4 and then 5, so
  // the signal goes out; Down on the last row leaves the number unchanged and stays silent.
  const int before = currentRow();
  QListView::keyPressEvent(event);
  // The movement keys, and the first letters of a name, which jump to its row.
  if (currentRow() >= 0 && currentRow() != before) emit RowChosenByKey();
}
