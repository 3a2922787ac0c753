/*
 * Presents a row vector owned elsewhere as a flat Qt list model. It keeps a pointer, not a copy,
 * so edits here write to the owner's vector, and edits made outside need Reset() or RowChanged()
 * before the views follow.
 */
#include "widgets/ItemRowModel.h"

ItemRowModel::ItemRowModel(ItemRows& rows, QObject* parent)
    : QAbstractListModel(parent), Rows_(&rows) {}

bool ItemRowModel::Replace(ItemRows rows) {
  if (rows == *Rows_) return false;
  // One reset for the whole list: the views ask only for the rows they show, so 10,000 rows
  // cost no more than the vector itself.
  beginResetModel();
  *Rows_ = std::move(rows);
  endResetModel();
  return true;
}

void ItemRowModel::Reset() {
  beginResetModel();
  endResetModel();
}

void ItemRowModel::RowChanged(int row) {
  if (row < 0 || row >= rowCount()) return;
  const QModelIndex at = index(row);
  emit dataChanged(at, at);
}

int ItemRowModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(Rows_->size());
}

QVariant ItemRowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(Rows_->size())) return {};
  const ItemRow& r = (*Rows_)[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole || role == Qt::EditRole) return r.Text;
  if (role == Qt::UserRole) return r.Ref;
  return {};
}

bool ItemRowModel::removeRows(int row, int count, const QModelIndex& parent) {
  // A range past the end is refused whole, not clipped: with 5 rows, row 3 and count 3 give 6 > 5.
  if (parent.isValid() || row < 0 || count <= 0 || row + count > static_cast<int>(Rows_->size()))
    return false;
  // Qt wants the last row inclusive, erase an end beyond it: row 3, count 2 announces 3 to 4.
  beginRemoveRows(QModelIndex(), row, row + count - 1);
  Rows_->erase(Rows_->begin() + row, Rows_->begin() + row + count);
  endRemoveRows();
  return true;
}
