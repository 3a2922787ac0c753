// The program's colour integers (blue*65536 + green*256 + red, as in the settings file)
// and the named colours of the map.
#pragma once

#include <QColor>

QColor ColorFromInt(int c);
int ColorToInt(const QColor& c);

constexpr int ColorWhite = 16777215;
constexpr int ColorBlack = 0;
constexpr int ColorRed = 255;
constexpr int ColorAqua = 16776960;
constexpr int ColorSilver = 12632256;
constexpr int ColorPurple = 8388736;
constexpr int ColorFuchsia = 16711935;
constexpr int DefaultTownColor = 1605144;      // 24,126,24
constexpr int DefaultBuildingColor = 5416406;  // 214,165,82
// Around the picture where it does not fill the map area: a grey that reads as no land and no
// sea, apart from the picture's colours and the town background.
constexpr int SurroundColor = 7368816;  // 112,112,112

// Colour of the small square mark of a kind at zoom levels 1 and 2 (black for kinds
// outside the table).
int KindColor(int kind);
