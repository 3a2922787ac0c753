#include "MainMap/ItemListFill.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>

void FillItemList(QListWidget& list, const ItemRows& rows) {
  const int count = static_cast<int>(rows.size());
  const int kept = std::min(list.count(), count);
  {
    // The rows already there take the new texts and references in place, without a change
    // signal per row: the whole list is repainted below, and the delegate reads the
    // reference when it paints.
    const QSignalBlocker quiet(list.model());
    for (int i = 0; i < kept; ++i) {
      QListWidgetItem* item = list.item(i);
      const ItemRow& r = rows[static_cast<size_t>(i)];
      item->setData(Qt::DisplayRole, r.Text);
      item->setData(Qt::UserRole, r.Ref);
    }
  }
  if (list.count() > count) {
    list.model()->removeRows(count, list.count() - count);  // one removal for all
  } else if (count > kept) {
    QStringList texts;
    texts.reserve(count - kept);
    for (int i = kept; i < count; ++i) texts.push_back(rows[static_cast<size_t>(i)].Text);
    list.insertItems(kept, texts);  // one insertion for all
    const QSignalBlocker quiet(list.model());
    for (int i = kept; i < count; ++i)
      list.item(i)->setData(Qt::UserRole, rows[static_cast<size_t>(i)].Ref);
  }
  list.viewport()->update();
}

int ItemListRowOf(const QListWidget& list, int ref) {
  for (int i = 0; i < list.count(); ++i)
    if (list.item(i)->data(Qt::UserRole).toInt() == ref) return i;
  return -1;
}

bool ItemListHolds(const QListWidget& list, const ItemRows& rows) {
  if (list.count() != static_cast<int>(rows.size())) return false;
  for (int i = 0; i < list.count(); ++i) {
    const QListWidgetItem* item = list.item(i);
    const ItemRow& r = rows[static_cast<size_t>(i)];
    if (item->data(Qt::UserRole).toInt() != r.Ref || item->text() != r.Text) return false;
  }
  return true;
}
