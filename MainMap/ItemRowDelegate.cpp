/*
 * Paints a list row as background, icon, text and focus frame, and gives the view one fixed row
 * height, so that icon and text sit at constant offsets from the row's top left corner.
 */
#include "MainMap/ItemRowDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

ItemRowDelegate::ItemRowDelegate(IconLookup lookup, QObject* parent)
    : QStyledItemDelegate(parent), lookup_(std::move(lookup)) {}

void ItemRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette& pal = option.palette;
  const QRect r = option.rect;
  painter->save();
  painter->fillRect(r, selected ? pal.brush(QPalette::Highlight) : pal.brush(QPalette::Base));
  // Without an icon the row stays plain background: its text is left out too.
  const QPixmap* icon = lookup_ ? lookup_(index.data(Qt::UserRole).toInt()) : nullptr;
  if (icon) {
    painter->drawPixmap(r.left(), r.top(), *icon);
    painter->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    painter->setFont(option.font);
    painter->setClipRect(r);
    const QFontMetrics fm(option.font);
    // drawText takes the baseline, hence the ascent: a row at 0, 32 with an ascent of 11 starts
    // its text at 18, 45.
    painter->drawText(QPoint(r.left() + IconSize + 2, r.top() + 2 + fm.ascent()),
                      index.data(Qt::DisplayRole).toString());
  }
  painter->restore();
  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.backgroundColor = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
    QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
  }
}

QSize ItemRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), RowHeight};
}
