#pragma once
// Fonts by the names the program's windows ask for. Faces that this system lacks fall back to
// the nearest sans-serif face at the same size.

#include <QFont>
#include <QString>

class QWidget;

QFont NamedFont(const QString& family, int pointSize);
QFont NamedFontPixels(const QString& family, int pixelSize);
// A dialog is a window of its own, which Qt gives the application's font: it takes the font of
// the window it belongs to (parent may be null).
void TakeWindowFont(QWidget* dialog, const QWidget* parent);
