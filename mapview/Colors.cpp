/*
 * Converts between packed colour integers and QColor, and picks the mark colour for each kind.
 */
#include "mapview/Colors.h"

// Bits above the low 24 are dropped; 65535 gives red 255, green 255, blue 0.
QColor ColorFromInt(int c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

int ColorToInt(const QColor& c) { return c.blue() * 65536 + c.green() * 256 + c.red(); }

int KindColor(int kind) {
  switch (kind) {
    case 0:  // Town
    case 8:  // Outpost
      return ColorWhite;
    case 1:  // Portal
      return 65280;
    case 2:  // Lifestone
      return ColorAqua;
    case 4:  // Other
    case 5:  // Interest
    case 7:  // Festival
      return 65535;
    case 20:  // Marker
      return ColorRed;
    default:
      return ColorBlack;
  }
}
