/*
 * Builds fonts of a given size and hands a window's font to its dialogs.
 */
#include "platform/Fonts.h"

#include <QWidget>

#include "mapview/MapFonts.h"

QFont NamedFont(const QString& family, int pointSize) {
  QFont font = FallbackFont(family);
  font.setPointSize(pointSize);
  return font;
}

QFont NamedFontPixels(const QString& family, int pixelSize) {
  QFont font = FallbackFont(family);
  font.setPixelSize(pixelSize);
  return font;
}

void TakeWindowFont(QWidget* dialog, const QWidget* parent) {
  // Qt otherwise keeps a parent's font and palette from reaching a window.
  dialog->setAttribute(Qt::WA_WindowPropagation);
  if (parent) dialog->setFont(parent->font());
}
