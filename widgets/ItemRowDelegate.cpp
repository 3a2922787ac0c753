#include "widgets/ItemRowDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

namespace {

// The room for the text: from beside the icon to the row's right edge.
int TextRoom(const QStyleOptionViewItem& option) {
  return option.rect.width() - ItemRowDelegate::IconSize - ItemRowDelegate::TextGap;
}

// text cut in the middle to width: as many of its characters as fit beside the ellipsis, one
// more at the start than at the end when they are odd. (QFontMetrics::elidedText gives up
// more room than it must, and in a row where the name has little room every letter counts.)
QString ElideMiddle(const QFontMetrics& fm, const QString& text, int width) {
  const QString dots(QChar(0x2026));
  auto kept = [&](qsizetype n) {
    qsizetype left = (n + 1) / 2;
    qsizetype right = n / 2;
    // Never half of a character that takes two UTF-16 units.
    if (left > 0 && text.at(left - 1).isHighSurrogate()) --left;
    if (right > 0 && text.at(text.size() - right).isLowSurrogate()) --right;
    return text.first(left) + dots + text.last(right);
  };
  if (fm.horizontalAdvance(dots) > width) return {};
  qsizetype lo = 0;
  qsizetype hi = text.size() - 1;
  while (lo < hi) {
    const qsizetype mid = (lo + hi + 1) / 2;
    if (fm.horizontalAdvance(kept(mid)) <= width)
      lo = mid;
    else
      hi = mid - 1;
  }
  return kept(lo);
}

}  // namespace

RowText LayOutRowText(const QFontMetrics& fm, const QString& text, int width) {
  if (fm.horizontalAdvance(text) <= width) return {true, text, QString(), 0};
  RowText row;
  row.Fits = false;
  const qsizetype split = text.lastIndexOf(QLatin1StringView(" ("));
  if (split <= 0) {
    row.Head = ElideMiddle(fm, text, width);
    return row;
  }
  row.Tail = text.sliced(split);
  int tailWidth = fm.horizontalAdvance(row.Tail);
  if (tailWidth > width) {
    row.Tail = fm.elidedText(row.Tail, Qt::ElideLeft, width);
    tailWidth = fm.horizontalAdvance(row.Tail);
  } else {
    row.Head = ElideMiddle(fm, text.first(split), width - tailWidth);
  }
  row.TailX = width - tailWidth;
  return row;
}

ItemRowDelegate::ItemRowDelegate(IconLookup lookup, QObject* parent)
    : QStyledItemDelegate(parent), lookup_(std::move(lookup)) {}

void ItemRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette& pal = option.palette;
  const QRect r = option.rect;
  painter->save();
  painter->fillRect(r, selected ? pal.brush(QPalette::Highlight) : pal.brush(QPalette::Base));
  const QPixmap* icon = lookup_ ? lookup_(index.data(Qt::UserRole).toInt()) : nullptr;
  if (icon) {
    painter->drawPixmap(r.left(), r.top(), *icon);
    painter->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    painter->setFont(option.font);
    painter->setClipRect(r);
    const QFontMetrics fm(option.font);
    const int x = r.left() + IconSize + TextGap;
    const int baseline = r.top() + 2 + fm.ascent();
    const RowText text =
        LayOutRowText(fm, index.data(Qt::DisplayRole).toString(), TextRoom(option));
    painter->drawText(QPoint(x, baseline), text.Head);
    if (!text.Fits) painter->drawText(QPoint(x + text.TailX, baseline), text.Tail);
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

bool ItemRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid())
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  const QString text = index.data(Qt::DisplayRole).toString();
  if (LayOutRowText(QFontMetrics(option.font), text, TextRoom(option)).Fits)
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  // The tip goes when the pointer leaves the row (a rect of the widget that gets the moves).
  QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
  return true;
}
