/*
 * Paints the text shortened to the label's width and answers tool tip events with the full text
 * when it does not fit.
 */
#include "widgets/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

// A width of 0 leaves the layout to decide the width; only the height comes from QLabel.
QSize ElidedLabel::sizeHint() const { return {0, QLabel::sizeHint().height()}; }

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

bool ElidedLabel::IsElided() const {
  // Measured against the same width that paintEvent shortens to, so tip and ellipsis agree.
  return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = contentsRect();
  p.setPen(palette().color(foregroundRole()));
  p.drawText(r, static_cast<int>(alignment()) | Qt::TextSingleLine,
             fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}

bool ElidedLabel::event(QEvent* event) {
  // The label carries no tool tip of its own; a cut text shows itself whole.
  if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (IsElided())
      QToolTip::showText(help->globalPos(), text(), this, contentsRect());
    else
      QToolTip::hideText();
    return true;
  }
  return QLabel::event(event);
}
