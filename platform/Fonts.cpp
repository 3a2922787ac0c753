#include "platform/Fonts.h"

#include <QStringList>
#include <QWidget>

namespace {

// The window's faces as Qt finds them: the family named, else DejaVu Sans (which the program
// installs), else the nearest sans face.
QFont FallbackFont(const QString& family) {
  QFont f;
  f.setFamilies({family, QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")});
  f.setStyleHint(QFont::SansSerif, QFont::PreferMatch);
  return f;
}

}  // namespace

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
