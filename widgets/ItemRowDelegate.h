#pragma once
// The one row painter shared by the item lists (Nearby, RouteList, Results): a kind icon
// at the row's left and the row text beside it. Each row carries its ItemRef in
// Qt::UserRole; the item is looked up again at every paint. A text too long for the row keeps
// what matters most in sight: the place's location and, on route rows, the leg's length stay
// whole at the right edge while the name gives way in the middle; its tool tip holds it whole.

#include <QString>
#include <QStyledItemDelegate>
#include <functional>

class QFontMetrics;
class QPixmap;

// How a row's text fills width pixels. A text that fits is drawn whole, as ever. Otherwise
// its tail (from the last " (": the location and what follows it) is drawn whole ending at
// the right edge, and the head (the name) cut in the middle to the room left; a tail wider
// than the row on its own is cut at its left, so its end (the length) stays.
struct RowText {
  bool Fits = true;
  QString Head;   // drawn at the start of the text room
  QString Tail;   // drawn at TailX
  int TailX = 0;  // from the start of the text room
};
RowText LayOutRowText(const QFontMetrics& fm, const QString& text, int width);

class ItemRowDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  // Returns the icon of the item the reference names, or nullptr when there is no item.
  using IconLookup = std::function<const QPixmap*(int ref)>;

  static constexpr int RowHeight = 16;
  static constexpr int IconSize = 16;
  static constexpr int TextGap = 2;  // between the icon and the text

  ItemRowDelegate(IconLookup lookup, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The tool tip of a row whose text does not fit is the whole text; a row that fits has none.
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 private:
  IconLookup lookup_;
};
