// View geometry of the map area: the zoom level tables, the view state shared by the
// painter, the hit test and the window, the four conversions between world locations,
// map pixels and view pixels, and the arithmetic of ComputeView, SetZoom, CenterOn and the
// map tabs. Pure integer maths in 32 bits; divisions truncate toward zero.
#pragma once

#include <QPoint>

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
// pixels); BoxWidth/BoxHeight are the client size of the map area (Box).
struct ViewState {
  int ZoomLevel = 2;
  int Scale = 4000;  // LevelScale[ZoomLevel]
  int FitLevel = 2;  // 2 on screens wider than 700 pixels, else 1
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
  // Rectangle of the picture (picture pixels) that the buffer shows, and the buffer size.
  int SrcLeft = 0;
  int SrcTop = 0;
  int SrcWidth = 0;
  int SrcHeight = 0;
  int BufWidth = 0;
  int BufHeight = 0;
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
// World x of map column p (a map pixel, not a view pixel): Scale*(p + r) div 100 - 10200,
// r = 100 div (2*Scale) (1 at level 9, 3 at level 10, else 0).
int ScreenToX(const ViewState& v, int p);
// World y of map row p, as ScreenToX with 10290.
int ScreenToY(const ViewState& v, int p);

// Sets ZoomLevel and Scale (level clamped to 1..MaxZoomLevel).
void SetZoomLevel(ViewState& v, int level);

// ComputeView(hpos, vpos): stores hpos/vpos in HPos/VPos and recomputes the view rectangle,
// the source rectangle and the buffer size from BoxWidth/BoxHeight, Scale and the picture
// size. Sets BufferReady. (The rulers' sizes come from ComputeRulers in Rulers.h.)
void ComputeView(ViewState& v, int hpos, int vpos);

// Scroll bar set-up that SetZoom applies after SetZoomLevel. Client sizes are those of Box
// before the bars are shown. At FitLevel both positions become 0, the maxima are the client
// size and the bars are hidden. Above it the maxima are the zoomed size minus the client
// size; a negative maximum (picture smaller than the area) is set to 0. Positions above the
// maximum are lowered to it (and never below 0).
struct ScrollSetup {
  int HMax = 0;
  int VMax = 0;
  int HPos = 0;
  int VPos = 0;
  int HLargeStep = 0;  // client width div 2
  int VLargeStep = 0;
  int HSmallStep = 0;  // client width div 20
  int VSmallStep = 0;
  bool Visible = false;  // HScrollPanel and VScroll shown
};
ScrollSetup ZoomScrollSetup(const ViewState& v, int hpos, int vpos);

// Scroll positions at which CenterOn(x, y) puts x,y in the middle of the area (the world
// origin at FitLevel), each clamped to 0..max. CenterOn also sets CenterX/CenterY := x, y
// (see RecordCenter) and rebuilds only when a position changed.
QPoint CenterOnTarget(const ViewState& v, int x, int y, int hmax, int vmax);
void RecordCenter(ViewState& v, int x, int y);
// The world location at the middle of the map area as the view shows it now: what the view
// is centred on after the player scrolled, dragged or zoomed at the pointer. CenterOn of it
// keeps the view where it is (to a map pixel).
QPoint ViewCentre(const ViewState& v);

// Level after the zoom buttons: one up (at most MaxZoomLevel) or one down (at least
// FitLevel).
int ZoomInLevel(const ViewState& v);
int ZoomOutLevel(const ViewState& v);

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
