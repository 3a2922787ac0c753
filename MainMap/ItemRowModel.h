#pragma once
// The choices of the route boxes StartP and EndP: one list of item rows, shared by both
// boxes and replaced as a whole (the boxes offer the same items).

#include <QAbstractListModel>

#include "navigation/ItemRow.h"

class ItemRowModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;

  // Replaces the rows; returns false (and changes nothing) when they are the same.
  bool SetRows(ItemRows rows);
  const ItemRows& Rows() const { return Rows_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

 private:
  ItemRows Rows_;
};
