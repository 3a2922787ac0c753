#pragma once
// The one row painter shared by the item lists (Nearby, RouteList, Results): a kind icon
// at the row's left and the row text beside it. Each row carries its ItemRef in
// Qt::UserRole; the item is looked up again at every paint.

#include <QStyledItemDelegate>
#include <functional>

class QPixmap;

class ItemRowDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  // Returns the icon of the item the reference names, or nullptr when there is no item.
  using IconLookup = std::function<const QPixmap*(int ref)>;

  static constexpr int RowHeight = 16;
  static constexpr int IconSize = 16;

  ItemRowDelegate(IconLookup lookup, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  IconLookup lookup_;
};
