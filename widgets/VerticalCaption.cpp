#include "widgets/VerticalCaption.h"

#include <QPainter>

VerticalCaption::VerticalCaption(QWidget* parent) : QWidget(parent) {
  setFixedWidth(18);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  QFont f(QStringLiteral("Arial"));
  f.setPointSize(8);
  setFont(f);
}

void VerticalCaption::setText(const QString& text) {
  text_ = text;
  update();
}

void VerticalCaption::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::ButtonText));
  // Rotate a quarter turn anticlockwise: the text's x axis points up the strip, so
  // right-justified text ends at the strip's top edge.
  p.translate(0, height());
  p.rotate(-90);
  const QRect r(0, 0, height(), width());
  p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, text_);
}
