#pragma once
// The rows of one item list (Nearby, Results, RouteList, or the choices shared by the route
// boxes StartP and EndP) as a model for Qt's views. The rows themselves are state of the
// window (ItemRefs), where the renewal of references finds them; the model shows them and
// tells the views when they change.

#include <QAbstractListModel>

#include "navigation/ItemRow.h"

class ItemRowModel : public QAbstractListModel {
  Q_OBJECT
 public:
  // rows must outlive the model.
  explicit ItemRowModel(ItemRows& rows, QObject* parent = nullptr);

  // Replaces the rows; returns false (and changes nothing) when they are the same, so that
  // the views keep their selection and scroll position.
  bool Replace(ItemRows rows);
  // The rows were changed behind the model's back (renewed references): views start over.
  void Reset();
  // One row's text or reference changed in place.
  void RowChanged(int row);
  const ItemRows& Rows() const { return *Rows_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

 private:
  ItemRows* Rows_;
};
