#pragma once
// Filling an item list widget in bulk: one insertion of all rows, already sorted, with the
// ItemRef of each row in Qt::UserRole.

#include "navigation/ItemRow.h"

class QListWidget;

void FillItemList(QListWidget& list, const ItemRows& rows);
// Whether the list shows exactly these rows (texts and references, in this order).
bool ItemListHolds(const QListWidget& list, const ItemRows& rows);
// Row whose ItemRef is ref, or -1.
int ItemListRowOf(const QListWidget& list, int ref);
