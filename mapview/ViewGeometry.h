// View geometry of the map area: the zoom level tables, the view state shared by the
// painter, the hit test and the window, the four conversions between world locations,
// map pixels and view pixels, and the arithmetic of ComputeView, SetZoom, CenterOn, the scroll
// bars, the map tabs and the scale at which the whole world fits the area. Pure integer maths
// in 32 bits; divisions truncate toward zero.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include "world/WorldRect.h"

constexpr int MaxZoomLevel = 10;
// Pixels by which the view rectangle is widened on each side.
constexpr int ViewMargin = 16;
// World location of picture pixel (0,0), negated: one picture pixel is 10 hundredths.
constexpr int MapOriginX = 10200;
constexpr int MapOriginY = 10290;

// Per-level tables, indexed by ZoomLevel 1..10 (index 0 is never used).
// LevelScale: world hundredths per 100 map pixels (= picture pixels per 1000 map pixels).
inline constexpr int LevelScale[MaxZoomLevel + 1] = {0,   8000, 4000, 2000, 1000, 500,
                                                     250, 125,  62,   30,   15};
// Distance in hundredths between grid lines and ruler labels.
inline constexpr int GridSpacing[MaxZoomLevel + 1] = {0,   2000, 2000, 1000, 500, 200,
                                                      100, 100,  100,  50,   10};
// Radius in hundredths within which a click, the map menu or the hint picks an item.
inline constexpr int PickRadius[MaxZoomLevel + 1] = {0,   500, 400, 200, 150, 100,
                                                     100, 50,  20,  10,  5};

// Everything about what part of the world the map area shows. Owned by the window, read as
// const by painting and the hit test. HPos/VPos mirror the scroll bar positions (map
// pixels); BoxWidth/BoxHeight are the client size of the map area (Box). A picture smaller
// than the area on an axis is centred on it: the position on that axis is then negative (the
// map pixel at the area's left or top edge lies before the picture).
struct ViewState {
  int ZoomLevel = 2;
  int Scale = 4000;  // LevelScale[ZoomLevel]; FitScale at FitLevel
  int FitLevel = 2;  // 2 on screens wider than 700 pixels, else 1
  // Scale of the whole world in view (FitLevel, the Full tab) for the map area as it is
  // (FitScaleFor); 0 until the area is known, which stands for LevelScale[FitLevel].
  int FitScale = 0;
  int CenterX = 0;   // world location the view was last asked to centre on
  int CenterY = 0;
  int HPos = 0;  // HScroll position: map column at the left edge
  int VPos = 0;  // VScroll position: map row at the top edge
  int BoxWidth = 0;
  int BoxHeight = 0;
  // View rectangle in world hundredths, widened by ViewMargin pixels; bounds inclusive.
  int ViewMinX = 0;
  int ViewMaxX = 0;
  int ViewMinY = 0;
  int ViewMaxY = 0;
  bool Zoomed = false;       // a tab other than "Full": every kind is shown
  bool ShowDetails = false;  // items of detail files are drawn, listed and picked
  bool ShowTerrain = true;   // the picture is drawn under the items
  // Rectangle of the picture (picture pixels) that the buffer shows, and the buffer size (the
  // area's: where the picture does not reach, the buffer holds the surround).
  int SrcLeft = 0;
  int SrcTop = 0;
  int SrcWidth = 0;
  int SrcHeight = 0;
  int BufWidth = 0;
  int BufHeight = 0;
  // The part of the buffer (view pixels) that the picture covers.
  int PicLeft = 0;
  int PicTop = 0;
  int PicWidth = 0;
  int PicHeight = 0;
  bool BufferReady = false;  // ComputeView has run once; nothing is painted before
  int MapWidth = 2048;       // size of the picture in picture pixels
  int MapHeight = 2048;
};

// The view rectangle (ViewMinX .. ViewMaxY) as one value.
inline WorldRect ViewRect(const ViewState& v) {
  return WorldRect{v.ViewMinX, v.ViewMaxX, v.ViewMinY, v.ViewMaxY};
}
// The extent of a plan's items (MinX .. MaxY); empty (meets nothing) while it has no items.
inline WorldRect PlanRect(int minX, int maxX, int minY, int maxY) {
  return WorldRect{minX, maxX, minY, maxY};
}

// FitLevel for a screen of the given width: 2 when wider than 700 pixels, else 1.
int FitLevelForScreen(int screenWidth);
// The scale of the whole world in view for a map area of the given size (without scroll
// bars): the smallest Scale at which the zoomed picture fits the area, and of the scales that
// give the picture that very size in pixels the largest (so that an area of exactly the
// picture's size at a level gets that level's Scale). Never below LevelScale[MaxZoomLevel]:
// the picture is not enlarged beyond the closest level.
int FitScaleFor(int mapWidth, int mapHeight, QSize area);
// The Scale of level in this view: FitScale (when known) at FitLevel, else LevelScale[level].
int ScaleOfLevel(const ViewState& v, int level);
// GridSpacing at the view's Scale: that of the level whose Scale is the nearest at or above it,
// so that grid lines and ruler labels are never closer than at a fixed level.
int GridSpacingAt(const ViewState& v);
// PickRadius at the view's Scale: the level's radius where the Scale is the level's own, and
// at the fit scale the same radius in pixels as at LevelScale[FitLevel].
int PickRadiusAt(const ViewState& v);
// Zoomed picture size in map pixels at the view's Scale: MapWidth*1000 div Scale, ...
QPoint ZoomedMapSize(const ViewState& v);

// Map pixel of a world location: ((x + 10200)*100 div Scale, (y + 10290)*100 div Scale).
inline QPoint WorldToMap(const ViewState& v, int x, int y) {
  return QPoint((x + MapOriginX) * 100 / v.Scale, (y + MapOriginY) * 100 / v.Scale);
}
// View pixel of a world location: WorldToMap minus (HPos, VPos). (Inline: the painter asks
// for it a few times for every item in view.)
inline QPoint WorldToScreen(const ViewState& v, int x, int y) {
  return QPoint((x + MapOriginX) * 100 / v.Scale - v.HPos,
                (y + MapOriginY) * 100 / v.Scale - v.VPos);
}
// WorldToScreen for the many locations of one paint: the division by Scale done as a
// multiplication, which gives the very quotient (truncated toward zero) for every location
// whose (x + 10200) * 100 fits in an int; others go through WorldToScreen.
class ScreenMapping {
 public:
  explicit ScreenMapping(const ViewState& v);
  QPoint operator()(int x, int y) const {
    const long long a = (static_cast<long long>(x) + MapOriginX) * 100;
    const long long b = (static_cast<long long>(y) + MapOriginY) * 100;
    if (!Fast || a <= -Reach || a >= Reach || b <= -Reach || b >= Reach)
      return WorldToScreen(View, x, y);
    return QPoint(Quotient(a) - View.HPos, Quotient(b) - View.VPos);
  }

 private:
  static constexpr long long Reach = 0x7fffffff;
  int Quotient(long long n) const {
    const unsigned long long u = static_cast<unsigned long long>(n < 0 ? -n : n);
    const int q = static_cast<int>((u * Multiplier) >> Shift);
    return n < 0 ? -q : q;
  }
  ViewState View;
  bool Fast = false;
  unsigned long long Multiplier = 0;
  int Shift = 0;
};

// World x of map column p (a map pixel, not a view pixel): Scale*(p + r) div 100 - 10200,
// r = 100 div (2*Scale) (1 at level 9, 3 at level 10, else 0).
int ScreenToX(const ViewState& v, int p);
// World y of map row p, as ScreenToX with 10290.
int ScreenToY(const ViewState& v, int p);

// Sets ZoomLevel and Scale (level clamped to 1..MaxZoomLevel; ScaleOfLevel).
void SetZoomLevel(ViewState& v, int level);

// ComputeView(hpos, vpos): stores hpos/vpos in HPos/VPos and recomputes the view rectangle,
// the source rectangle, the buffer size and the picture's part of it from BoxWidth/BoxHeight,
// Scale and the picture size. Sets BufferReady. (The rulers' sizes come from ComputeRulers in
// Rulers.h.)
void ComputeView(ViewState& v, int hpos, int vpos);
// The view pixels the picture covers (PicLeft, PicTop, PicWidth, PicHeight).
QRect PictureRect(const ViewState& v);
// The world locations the whole picture covers (its edges included).
WorldRect PictureWorldRect(const ViewState& v);

// The scroll bars for the zoomed picture in a map area of size area (measured without bars;
// each bar takes bar pixels of it while shown). On each axis where the picture is larger than
// the room left, the bar shows, from 0 to the zoomed size minus that room, and the position is
// kept within it; where the picture fits, the bar is hidden and the position is the one that
// centres the picture (0 or less; minimum and maximum both that). A bar shown on one axis
// leaves less room on the other, which may then need its bar too.
struct ScrollSetup {
  int HMin = 0;
  int HMax = 0;
  int VMin = 0;
  int VMax = 0;
  int HPos = 0;
  int VPos = 0;
  int HLargeStep = 0;  // client width div 2
  int VLargeStep = 0;
  int HSmallStep = 0;  // client width div 20
  int VSmallStep = 0;
  bool HVisible = false;  // HScrollPanel shown
  bool VVisible = false;  // VScroll shown
  QSize Client;           // the area the bars leave
};
ScrollSetup ScrollSetupFor(const ViewState& v, QSize area, int bar, int hpos, int vpos);
// The positions the bars allow, from (HMin, VMin) to (HMax, VMax), as CenterOnTarget takes them.
inline QRect ScrollRange(const ScrollSetup& s) {
  return QRect(QPoint(s.HMin, s.VMin), QPoint(s.HMax, s.VMax));
}

// Scroll positions at which CenterOn(x, y) puts x,y in the middle of the area (BoxWidth x
// BoxHeight), each clamped to the range from range's top-left to its bottom-right corner (the
// bars' minima and maxima). CenterOn also sets CenterX/CenterY := x, y (see RecordCenter) and
// rebuilds only when a position changed.
QPoint CenterOnTarget(const ViewState& v, int x, int y, const QRect& range);
void RecordCenter(ViewState& v, int x, int y);
// The world location at the middle of the map area as the view shows it now: what the view
// is centred on after the player scrolled, dragged or zoomed at the pointer. CenterOn of it
// keeps the view where it is (to a map pixel).
QPoint ViewCentre(const ViewState& v);

// Level after the zoom buttons: one up (at most MaxZoomLevel) or one down (at least
// FitLevel). The levels whose picture would not be larger than the whole world in view
// (LevelScale at or above FitScale) are passed over: from FitLevel the way in goes to the
// first level that enlarges, and the way out from a level to FitLevel when the level below
// would not be larger. steps levels in (out when negative) for the wheel.
int ZoomInLevel(const ViewState& v);
int ZoomOutLevel(const ViewState& v);
int ZoomStepsLevel(const ViewState& v, int steps);

// The map tabs "Full", "Nearby", "Detailed", "Town" (indexes 0..3): level and flags.
struct MapPageMode {
  int Level = 2;
  bool Zoomed = false;
  bool ShowDetails = false;
  bool ShowTerrain = true;
};
// Mode of tab index (an index outside 0..3 is taken as "Full").
MapPageMode MapPageModeFor(int tab, int fitLevel);
// Sets Zoomed/ShowDetails/ShowTerrain from the tab and SetZoomLevel to its level.
void ApplyMapPage(ViewState& v, int tab);
