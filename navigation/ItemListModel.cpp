/*
 * Keeps a list's rows in one of two forms, full ListRows with texts (Rich) or bare item numbers,
 * and answers the views from whichever is in use. SetRows and SetIds swap the whole content inside
 * one model reset, and Follow applies the document's changes to it. References and item texts are
 * looked up in the document at each request, so positions that shift in the world need no update
 * here.
 */
#include "navigation/ItemListModel.h"

#include <algorithm>
#include <unordered_set>

#include "world/Node.h"

// Rows {Ref -2, Ref 5} become {Ref -2, Id 0, Text 0} and {Ref 0, Id of item 5, Text 1}: a Ref
// below 0 marks a row with its own reference, otherwise the Id counts.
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
  // Item numbers do not hold across a reload, so the rows are dropped rather than looked up again.
  // A list that is already empty stays silent.
  connect(&doc, &WorldDocument::Reloaded, this, [this] {
    if (Count() == 0) return;
    beginResetModel();
    Empty();
    endResetModel();
    emit RowsDropped();
  });
}

// Call it only between beginResetModel and endResetModel, as it changes the row count without
// telling the views.
void ItemListModel::Empty() {
  Items = {};
  Ids = {};
  Texts.clear();
  Rich = false;
}

ListRows ItemListModel::Rows() const {
  if (Rich) return Items;
  ListRows rows(Ids.size());
  for (size_t i = 0; i < Ids.size(); ++i) rows[i].Id = Ids[i];
  return rows;
}

bool ItemListModel::SetRows(ListRows rows, QStringList texts) {
  // Rows are compared only with rows of the same form: a bare list is replaced even when the new
  // rows name the same items.
  if (Rich && rows == Items && texts == Texts) return false;
  // One reset for the whole list: the views ask only for the rows they show.
  beginResetModel();
  Empty();
  // Has to follow Empty, which sets Rich back to false; Count would otherwise look at the empty
  // Ids.
  Rich = true;
  Items = std::move(rows);
  Texts = std::move(texts);
  endResetModel();
  return true;
}

bool ItemListModel::SetIds(std::vector<ItemId> ids) {
  if (!Rich && ids == Ids) return false;
  beginResetModel();
  Empty();
  Ids = std::move(ids);
  endResetModel();
  return true;
}

// Removals come first, so that the row numbers sent with dataChanged further down are those of the
// shortened list.
void ItemListModel::Follow(const WorldChange& change) {
  if (Count() == 0) return;
  std::unordered_set<ItemId> gone;
  // An item taken out of one list may still be in the document, for instance in another list; only
  // one that the document no longer finds counts as gone.
  for (const WorldChange::ListEdit& e : change.Lists)
    for (const ItemId id : e.Removed)
      if (!Doc.ItemOf(id)) gone.insert(id);
  if (!gone.empty()) {
    const auto isGone = [&](ItemId id) { return id != 0 && gone.count(id); };
    const auto rowGone = [&](const ListRow& r) { return isGone(r.Id); };
    const bool any = Rich ? std::any_of(Items.begin(), Items.end(), rowGone)
                          : std::any_of(Ids.begin(), Ids.end(), isGone);
    if (any) {
      beginResetModel();
      if (DropAll) {
        Empty();
      } else {
        // Only one of the two containers holds rows, so the other erase does nothing. Texts keeps
        // its entries, because the remaining rows point into it by index.
        std::erase_if(Items, rowGone);
        std::erase_if(Ids, isGone);
      }
      endResetModel();
      // Sent after the reset has ended, so that a listener already sees the remaining rows.
      emit RowsDropped();
    }
  }
  // The texts of the rows of changed items are made anew when the views ask again.
  if (change.Changed.empty()) return;
  const std::unordered_set<ItemId> changed(change.Changed.begin(), change.Changed.end());
  const size_t count = static_cast<size_t>(Count());
  for (size_t i = 0; i < count; ++i)
    if (const ItemId id = IdAt(i); id != 0 && changed.count(id)) {
      const QModelIndex at = index(static_cast<int>(i));
      emit dataChanged(at, at);
    }
}

int ItemListModel::RefAt(int row) const {
  if (row < 0 || row >= Count()) return -1;
  const ListRow r = RowAt(static_cast<size_t>(row));
  if (r.Ref < 0) return r.Ref;
  return Doc.RefOf(r.Id);
}

// The row's own text comes first, then the Text function, then the item's LabelText. A row whose
// item is gone gives an empty text on that last way.
QString ItemListModel::TextAt(int row) const {
  if (row < 0 || row >= Count()) return {};
  const ListRow r = RowAt(static_cast<size_t>(row));
  if (r.Text >= 0 && r.Text < Texts.size()) return Texts.at(r.Text);
  if (Text) return Text(Doc, r);
  const Node* n = Doc.ItemOf(r.Id);
  return n ? n->LabelText() : QString();
}

int ItemListModel::RowOfId(ItemId id) const {
  if (id == 0) return -1;
  if (!Rich) {
    const auto at = std::find(Ids.begin(), Ids.end(), id);
    return at == Ids.end() ? -1 : static_cast<int>(at - Ids.begin());
  }
  // A row with a reference of its own is passed over even if its Id fits; RowOfRef finds it by
  // that reference.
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

QModelIndexList ItemListModel::match(const QModelIndex& start, int role, const QVariant& value,
                                     int hits, Qt::MatchFlags flags) const {
  const Qt::MatchFlags type = flags & Qt::MatchTypeMask;
  const bool whole = type == Qt::MatchExactly || type == Qt::MatchFixedString;
  // The short way needs bare item rows with the default text, a whole-text search for a QString
  // and a top-level start; anything else goes to Qt's own match.
  if (Rich || Text || !whole || (role != Qt::DisplayRole && role != Qt::EditRole) ||
      (flags & Qt::MatchRecursive) || start.parent().isValid() ||
      value.metaType() != QMetaType::fromType<QString>())
    return QAbstractListModel::match(start, role, value, hits, flags);
  // MatchExactly compares the values as they are, MatchFixedString as texts, with regard to
  // case only when asked.
  const Qt::CaseSensitivity cs = type == Qt::MatchExactly || (flags & Qt::MatchCaseSensitive)
                                     ? Qt::CaseSensitive
                                     : Qt::CaseInsensitive;
  const QString text = value.toString();
  // A LabelText is the name, then " (" and the location: a text without them is no row's.
  const qsizetype cut = text.lastIndexOf(QLatin1StringView(" ("));
  QModelIndexList found;
  if (cut < 0 || !text.endsWith(u')')) return found;
  // The last " (" is taken, so a name may hold parentheses itself: "Camp (North) (12.3N, 45.6W)"
  // is cut at 12, which leaves "Camp (North)".
  const QStringView name = QStringView(text).left(cut);
  const int count = Count();
  // An invalid start has row -1 and so begins at 0.
  const int from = std::clamp(start.row(), 0, count);
  const auto look = [&](int begin, int end) {
    for (int row = begin; row < end && (hits < 0 || found.size() < hits); ++row) {
      const Node* n = Doc.ItemOf(Ids[static_cast<size_t>(row)]);
      // The cheap name test goes first, so LabelText is built only for items of that name; the
      // full comparison then tells apart those at different locations.
      if (n && n->Name.Is(name, cs) && n->LabelText().compare(text, cs) == 0) found << index(row);
    }
  };
  look(from, count);
  // With 10 rows and a start at 7, rows 7 to 9 are searched, then 0 to 6, so no row is met twice.
  // Both passes fill the same list, and hits limits them together.
  if (flags & Qt::MatchWrap) look(0, from);
  return found;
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
