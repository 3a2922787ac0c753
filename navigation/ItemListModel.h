// The rows of an item list (Nearby, Results, the route and the route boxes' choices) as a
// model for Qt's views: each row is the item it names, by its document number, and a row's
// text and reference are made when a view asks for them, so that a list of a million items
// costs four bytes a row and the views ask only for the rows they show. The model follows the
// world document itself: a changed item's row shows its new text, a removed item's row goes
// (the whole list goes for a route, which is no route with a stop missing), a load empties
// the list until it is filled again.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "navigation/ItemRow.h"
#include "world/WorldDocument.h"

// A row that names no item has a reference of its own below 0 (see RouteListing.h).
struct ListRow {
  ItemId Id = 0;    // the item the row names (0: none)
  int Ref = 0;      // below 0: the row's own reference (a row of no item, or of no stop)
  int Length = -1;  // a route leg's length in hundredths (-1: the row shows no length)
  int X = 0;        // where a row of no item says it is (the start of a route from the cursor)
  int Y = 0;
  int Text = -1;  // a text of its own: the model's texts at this place (-1: its item's)
  friend bool operator==(const ListRow&, const ListRow&) = default;
};
using ListRows = std::vector<ListRow>;

// Rows that show texts of their own (a route's): each row of rows as it names its item (its
// ref, found by number from now on), with its text, which goes into texts.
ListRows RowsWithTexts(const WorldDocument& doc, const ItemRows& rows, QStringList& texts);

class ItemListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  // text makes a row's text (the item's LabelText by default).
  using TextOf = std::function<QString(const WorldDocument& doc, const ListRow& row)>;
  // dropAllWhenOneGoes: a list whose rows belong together (a route) is emptied as a whole when
  // the item of one of its rows goes.
  explicit ItemListModel(const WorldDocument& doc, QObject* parent = nullptr,
                         TextOf text = TextOf(), bool dropAllWhenOneGoes = false);

  // Replaces the rows (and the texts that rows of a text of their own show); false (and nothing
  // changes) when they are the same, so that the views keep their selection and scroll
  // position.
  bool SetRows(ListRows rows, QStringList texts = {});
  // The same for rows that name items and nothing else: kept as the items' numbers alone.
  bool SetIds(std::vector<ItemId> ids);
  void Clear() { SetIds({}); }
  ListRows Rows() const;
  int Count() const { return static_cast<int>(Rich ? Items.size() : Ids.size()); }
  // The row's reference (the item's ref as the world finds it now, or the row's own), -1 for
  // no row or an item that is gone.
  int RefAt(int row) const;
  QString TextAt(int row) const;
  // The first row that names the item ref names (or a row of that reference of its own); -1.
  int RowOfRef(int ref) const;
  int RowOfId(ItemId id) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // As the model's own, but rows that show their item's LabelText (the route boxes' choices,
  // up to every item of the world) are matched to a whole text without making each row's
  // text: only the rows whose item's name is the text's name are looked at closer.
  QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                        Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith |
                                                              Qt::MatchWrap)) const override;

 signals:
  // Rows went because their items did (never for a SetRows).
  void RowsDropped();

 private:
  void Follow(const WorldChange& change);
  ItemId IdAt(size_t row) const { return Rich ? Items[row].Id : Ids[row]; }
  ListRow RowAt(size_t row) const { return Rich ? Items[row] : ListRow{.Id = Ids[row]}; }
  void Empty();

  const WorldDocument& Doc;
  TextOf Text;
  bool DropAll;
  // The rows: as ListRows when they hold more than their items (Rich), else as the items'
  // numbers, four bytes a row.
  bool Rich = false;
  ListRows Items;
  std::vector<ItemId> Ids;
  QStringList Texts;
};
