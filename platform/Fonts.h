#pragma once
// Fonts by the names the program's windows ask for. Faces that this system lacks fall back to
// the nearest sans-serif face at the same size.

#include <QFont>
#include <QString>

QFont NamedFont(const QString& family, int pointSize);
QFont NamedFontPixels(const QString& family, int pixelSize);
