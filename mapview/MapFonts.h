// Fonts of the map area. The names the program asks for ("Comic Sans MS" on the map,
// "MS Sans Serif" for the rulers and the window) are rarely installed on Linux: each font
// lists the family first and then "DejaVu Sans" / "sans-serif", so Qt takes the nearest
// sans face. The size is 8 points at 96 dpi, fixed as 11 pixels so that a picture rendered
// into a QImage (any dots-per-inch) has the same text metrics as the screen.
#pragma once

#include <QFont>

// The named family, else DejaVu Sans, else the nearest sans face (size left to the caller).
QFont FallbackFont(const QString& family);

QFont MapFont();    // Drawer's font: captions and labels
QFont RulerFont();  // the main window's font: ruler labels
