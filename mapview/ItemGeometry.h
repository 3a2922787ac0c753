// Where an item's pixels go on the map: the form of its body, the pieces of its dot, the square
// of its icon, the corner of its caption and of its label, the box that holds a caption's
// pixels, and which names can be measured without being rendered. Pure functions of the view,
// the item's spot (its kind, location and destination: a Node, the index's Spot or a painted
// step all have them) and the font's measures. The painter draws by them, culls by them and
// tests what is covered by them, and the hit test picks what they draw, so that what is drawn
// and what is tested cannot part.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>

#include "mapview/DisplayOptions.h"
#include "mapview/Icons.h"
#include "mapview/ViewGeometry.h"
#include "world/ItemText.h"
#include "world/Node.h"
#include "world/SpatialIndex.h"
#include "world/TextView.h"
#include "world/WorldRect.h"

// --- Which items are drawn, and in what form ---------------------------------------------------

// Whether items of kind are drawn (and picked) in view v: every kind while Zoomed, else the
// kinds of ShowKinds.
inline bool KindDrawn(const ViewState& v, const DisplayOptions& o, int kind) {
  return v.Zoomed || KindShown(o.ShowKinds, kind);
}
// Roads and lines are drawn wherever their location is, since their shapes may cross the view;
// every other item only while its location lies in the view rectangle.
inline bool DrawnAnywhere(int kind) { return kind == KindRoad || kind == KindLines; }
template <class Item>
bool LocatedForDrawing(const WorldRect& view, const Item& n) {
  return DrawnAnywhere(n.Kind) || view.Contains(n.SrcX, n.SrcY);
}

// The form of an item's body, by the first rule that applies: a marker's flag icon at every
// level, a dot at the overview levels (1 and 2), a road's or lines item's shape, a label's
// text, a building's filled outline from level 8 on, else the kind's icon. A shape without
// points and a label without a name are drawn as icons.
enum class BodyForm : uint8_t { Dot, Icon, Road, Lines, Label, Building };
inline BodyForm BodyFormOf(const ViewState& v, int kind) {
  if (kind == KindMarker) return BodyForm::Icon;
  if (v.ZoomLevel <= 2) return BodyForm::Dot;
  if (kind == KindRoad) return BodyForm::Road;
  if (kind == KindLines) return BodyForm::Lines;
  if (kind == KindLabel) return BodyForm::Label;
  if (kind == KindBuilding && v.Scale < 100) return BodyForm::Building;
  return BodyForm::Icon;
}
// Marks (dots and icons) are drawn from the spot alone; the other forms read the item.
inline bool IsMark(BodyForm f) { return f == BodyForm::Dot || f == BodyForm::Icon; }

// --- Marks ---------------------------------------------------------------------------------------

// A dot, right and bottom exclusive: the back square and the front over it; at level 2 a 6x6
// square from (x-3,y-3) with a 4x4 square inside, at level 1 a 4x4 square from (x-1,y-1) (not
// centred) with a plus of two bars through (x,y). Front[1] is empty at level 2.
struct DotShape {
  QRect Back;
  std::array<QRect, 2> Front;
};
inline DotShape DotAt(int zoomLevel, QPoint at) {
  const int x = at.x();
  const int y = at.y();
  if (zoomLevel == 2) return {QRect(x - 3, y - 3, 6, 6), {QRect(x - 2, y - 2, 4, 4), QRect()}};
  return {QRect(x - 1, y - 1, 4, 4), {QRect(x, y - 1, 1, 3), QRect(x - 1, y, 3, 1)}};
}
// The back of a dot in colour: white under black, else black.
inline int DotBack(int colour) { return colour == ColorBlack ? ColorWhite : ColorBlack; }

// The square of an icon centred on its location's pixel, and the red frame of a selected icon,
// one pixel wide just inside that square's top and left edges.
inline QRect IconRect(QPoint at) {
  return QRect(at.x() - IconSize / 2, at.y() - IconSize / 2, IconSize, IconSize);
}
inline QRect IconFrame(QPoint at) {
  const int h = IconSize / 2;
  return QRect(at.x() - h + 1, at.y() - h + 1, 2 * h - 1, 2 * h - 1);
}

// A rectangle that holds every pixel of the mark of an item of kind located at (x, y), at pixel
// at: its dot (none outside the view rectangle) or its icon with the frame; empty when its body
// is no mark.
inline QRect MarkRect(const ViewState& v, int kind, int x, int y, QPoint at) {
  switch (BodyFormOf(v, kind)) {
    case BodyForm::Dot:
      return ViewRect(v).Contains(x, y) ? DotAt(v.ZoomLevel, at).Back : QRect();
    case BodyForm::Icon:
      return IconRect(at);
    default:
      return {};
  }
}

// --- Texts -------------------------------------------------------------------------------------

// Whether a character's pixels are bounded by its advance in the font's table of Latin-1
// advances: printable Latin-1. A control character (a tab reaches to the next tab stop) and
// one beyond Latin-1 are measured with their text.
constexpr bool MeasuredAlone(char16_t c) {
  return c >= 0x20 && c <= 0xff && !(c >= 0x7f && c < 0xa0);
}
// The same for every character of the name of the item whose spot s is, from what the index
// keeps of the name: Latin-1 without a control character.
inline bool NameMeasuredAlone(const SpatialIndex::Spot& s) {
  return s.NameLatin1 && !s.NameControls;
}

// Where an item's caption hangs: a portal's, and that of an item whose destination is (0,0),
// at its location, shifted right by half an icon so that the text starts at the icon's right
// edge; any other item's at its destination, which holds its caption position.
struct CaptionAnchor {
  int X = 0;
  int Y = 0;
  bool Shift = false;
};
template <class Item>
CaptionAnchor CaptionAnchorOf(const Item& n) {
  if (n.Kind == KindPortal || (n.DestX == 0 && n.DestY == 0)) return {n.SrcX, n.SrcY, true};
  return {n.DestX, n.DestY, false};
}

// What the geometry needs of the map's font, asked once (each question takes a lock in Qt):
// its heights, and the advance and the reach of the glyph of each Latin-1 character, from
// which the box a text's pixels lie in is known without shaping or rendering the text.
class TextMeasures {
 public:
  explicit TextMeasures(const QFont& font);

  int Height() const { return H; }
  int Ascent() const { return A; }
  // A text is rendered once into a mask with Pad pixels of room around it for the parts of
  // glyphs that reach beyond its advance; the widest mask is MaxMaskWidth (longer texts are
  // cut there, as by any image of that width).
  static constexpr int Pad = 4;
  static constexpr int MaxMaskWidth = 4096;
  int MaskWidth(const QString& text) const { return MaskWidth(ViewOf(text)); }
  int MaskWidth(const ItemText& text) const {
    return text.Visit([&](auto v) { return MaskWidth(v); });
  }
  template <class Ch>
  int MaskWidth(TextView<Ch> text) const;
  int MaskHeight() const { return H + 2 * Pad; }

  // A caption: the text in black with its top-left corner at corner, over its white shadow
  // one pixel to the lower right. CaptionCorner gives the corner for the anchor's pixel pt;
  // a caption is drawn (and tested) only where CaptionMayShow says it can reach the device.
  QPoint CaptionCorner(QPoint pt, bool shift) const {
    return QPoint(pt.x() + (shift ? IconSize / 2 : 0) - 1, pt.y() - H / 2);
  }
  bool CaptionMayShow(QPoint corner, QSize device) const {
    return corner.y() + H + 1 >= 0 && corner.y() - 1 <= device.height() &&
           corner.x() <= device.width();
  }
  // Every pixel of text's caption at corner lies in CaptionBox(text, corner), a column and a
  // row wider than the text's for the shadow: the rows and columns that the glyphs of its
  // characters can reach, when each is measured alone, else its mask.
  QRect CaptionBox(const QString& text, QPoint corner) const {
    return CaptionBox(ViewOf(text), corner);
  }
  QRect CaptionBox(const ItemText& text, QPoint corner) const {
    return text.Visit([&](auto v) { return CaptionBox(v, corner); });
  }
  template <class Ch>
  QRect CaptionBox(TextView<Ch> text, QPoint corner) const;
  // A box that holds the caption of any text of length characters, each measured alone:
  // never smaller than CaptionBox of such a text, known without the text.
  QRect CaptionReach(int length, QPoint corner) const;

  // A label: its text with the top-left corner half a text height above its location's pixel
  // pt, drawn where LabelMayShow says it can reach the device.
  QPoint LabelCorner(QPoint pt) const { return QPoint(pt.x(), pt.y() - H / 2); }
  bool LabelMayShow(QPoint corner, QSize device) const {
    return corner.y() <= device.height() && corner.y() + H >= 0 && corner.x() <= device.width();
  }

 private:
  QFontMetrics Metrics;
  int H = 0;
  int A = 0;
  int MaxWidth = 0;
  std::array<int, 256> Advance{};  // of the Latin-1 characters
  int MaxAdvance = 0;              // the largest of those measured alone
  // How far the glyphs of those reach, a pixel more for the hinting: columns left of the pen
  // (at most 0) and right of the advance, rows from the text's top (the first may be above
  // it) and the row below the lowest.
  int InkLeft = 0;
  int InkRight = 0;
  int InkTop = 0;
  int InkBottom = 0;
  // The caption box of a text whose characters' advances, a pixel more each, come to advance.
  QRect InkBox(long long advance, QPoint corner) const;
};

// The corner of item n's caption, with screen mapping world locations to view pixels; false
// when it cannot reach a device of that size.
template <class Item, class Mapping>
bool CaptionPlace(const TextMeasures& m, const Mapping& screen, const Item& n, QSize device,
                  QPoint& corner) {
  const CaptionAnchor a = CaptionAnchorOf(n);
  corner = m.CaptionCorner(screen(a.X, a.Y), a.Shift);
  return m.CaptionMayShow(corner, device);
}
