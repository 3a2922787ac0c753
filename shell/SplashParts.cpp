#include "shell/SplashParts.h"

#include <QPainter>
#include <QPainterPath>

SplashTiledImage::SplashTiledImage(const QPixmap& tile, QWidget* parent)
    : QWidget(parent), tile_(tile) {}

void SplashTiledImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawTiledPixmap(rect(), tile_);
}

SplashTitleLabel::SplashTitleLabel(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void SplashTitleLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  const QFontMetrics metrics(font());
  // Text at the top left of the label, leaving room for the highlight above-left.
  const QPoint base(1, 1 + metrics.ascent());
  if (shadow) {
    painter.setPen(shadowColor);
    painter.drawText(base + QPoint(shadowDepth, shadowDepth), caption_);
  }
  painter.setPen(highlightColor);
  painter.drawText(base - QPoint(1, 1), caption_);
  painter.setPen(textColor);
  painter.drawText(base, caption_);
}

SplashProgressBar::SplashProgressBar(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(true);
  // paintEvent covers every pixel: a repaint of the bar need not paint what lies beneath.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool SplashProgressBar::SetValueQuietly(int v) {
  if (v == value()) return false;
  // While updates are off, setValue's own repaint does nothing; turning them on again only
  // marks the bar for the next repaint.
  setUpdatesEnabled(false);
  setValue(v);
  setUpdatesEnabled(true);
  return true;
}

int SplashProgressBar::BarWidth() const {
  const int inset = borderWidth + interiorOffset;
  const int inner = width() - 2 * inset;
  const int span = maximum() - minimum();
  if (inner <= 0 || span <= 0) return 0;
  return inner * (value() - minimum()) / span;
}

QString SplashProgressBar::PercentText() const {
  const int span = maximum() - minimum();
  const int percent = span > 0 ? 100 * (value() - minimum()) / span : 0;
  return QString::number(percent) + '%';
}

void SplashProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The border is a frame of borderWidth pixels; with width 0 there is none.
  painter.fillRect(rect(), borderWidth > 0 ? borderColor : backColor);
  painter.fillRect(rect().adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth),
                   backColor);
  const int inset = borderWidth + interiorOffset;
  const QRect interior = rect().adjusted(inset, inset, -inset, -inset);
  const QRect bar(interior.left(), interior.top(), BarWidth(), interior.height());
  painter.fillRect(bar, barColor);
  if (!isTextVisible()) return;

  painter.setFont(font());
  const QString text = PercentText();
  QRegion outsideBar(interior);
  outsideBar -= QRegion(bar);
  painter.setClipRegion(outsideBar);
  painter.setPen(barColor);
  painter.drawText(interior, Qt::AlignCenter, text);
  painter.setClipRect(bar);
  painter.setPen(backColor);
  painter.drawText(interior, Qt::AlignCenter, text);
}
