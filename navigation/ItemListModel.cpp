#include "navigation/ItemListModel.h"

#include <algorithm>
#include <unordered_set>

ListRows RowsOfIds(const std::vector<ItemId>& ids) {
  ListRows rows(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) rows[i].Id = ids[i];
  return rows;
}

ListRows RowsWithTexts(const WorldDocument& doc, const ItemRows& rows, QStringList& texts) {
  ListRows out(rows.size());
  texts.clear();
  for (size_t i = 0; i < rows.size(); ++i) {
    ListRow& r = out[i];
    if (rows[i].Ref >= 0)
      r.Id = doc.IdOf(rows[i].Ref, false);
    else
      r.Ref = rows[i].Ref;
    r.Text = static_cast<int>(i);
    texts << rows[i].Text;
  }
  return out;
}

ItemListModel::ItemListModel(const WorldDocument& doc, QObject* parent, TextOf text,
                             bool dropAllWhenOneGoes)
    : QAbstractListModel(parent), Doc(doc), Text(std::move(text)), DropAll(dropAllWhenOneGoes) {
  connect(&doc, &WorldDocument::Changed, this, [this](const WorldChange& c) { Follow(c); });
  connect(&doc, &WorldDocument::Reloaded, this, [this] {
    if (Items.empty()) return;
    beginResetModel();
    Items.clear();
    endResetModel();
    emit RowsDropped();
  });
}

bool ItemListModel::SetRows(ListRows rows, QStringList texts) {
  if (rows == Items && texts == Texts) return false;
  // One reset for the whole list: the views ask only for the rows they show.
  beginResetModel();
  Items = std::move(rows);
  Texts = std::move(texts);
  endResetModel();
  return true;
}

void ItemListModel::Follow(const WorldChange& change) {
  if (Items.empty()) return;
  std::unordered_set<ItemId> gone;
  for (const WorldChange::ListEdit& e : change.Lists)
    for (const ItemId id : e.Removed)
      if (!Doc.ItemOf(id)) gone.insert(id);
  if (!gone.empty()) {
    const auto isGone = [&](const ListRow& r) { return r.Id != 0 && gone.count(r.Id); };
    if (std::any_of(Items.begin(), Items.end(), isGone)) {
      beginResetModel();
      if (DropAll)
        Items.clear();
      else
        Items.erase(std::remove_if(Items.begin(), Items.end(), isGone), Items.end());
      endResetModel();
      emit RowsDropped();
    }
  }
  // The texts of the rows of changed items are made anew when the views ask again.
  if (change.Changed.empty()) return;
  const std::unordered_set<ItemId> changed(change.Changed.begin(), change.Changed.end());
  for (size_t i = 0; i < Items.size(); ++i)
    if (Items[i].Id != 0 && changed.count(Items[i].Id)) {
      const QModelIndex at = index(static_cast<int>(i));
      emit dataChanged(at, at);
    }
}

int ItemListModel::RefAt(int row) const {
  if (row < 0 || row >= Count()) return -1;
  const ListRow& r = Items[static_cast<size_t>(row)];
  if (r.Ref < 0) return r.Ref;
  return Doc.RefOf(r.Id);
}

QString ItemListModel::TextAt(int row) const {
  if (row < 0 || row >= Count()) return {};
  const ListRow& r = Items[static_cast<size_t>(row)];
  if (r.Text >= 0 && r.Text < Texts.size()) return Texts.at(r.Text);
  if (Text) return Text(Doc, r);
  const Node* n = Doc.ItemOf(r.Id);
  return n ? n->LabelText() : QString();
}

int ItemListModel::RowOfId(ItemId id) const {
  if (id == 0) return -1;
  for (size_t i = 0; i < Items.size(); ++i)
    if (Items[i].Id == id && Items[i].Ref >= 0) return static_cast<int>(i);
  return -1;
}

int ItemListModel::RowOfRef(int ref) const {
  if (ref < 0) {
    for (size_t i = 0; i < Items.size(); ++i)
      if (Items[i].Ref == ref) return static_cast<int>(i);
    return -1;
  }
  return RowOfId(Doc.IdOf(ref));
}

int ItemListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) return TextAt(index.row());
  if (role == Qt::UserRole) return RefAt(index.row());
  return {};
}
