/*
 * Turns the map's scale, area size and scroll positions into the rectangles to paint, and pixels
 * back into world locations. Work runs through a ViewState: SetZoomLevel or ApplyMapPage sets
 * level and Scale, ScrollSetupFor finds bars and positions for that Scale, and ComputeView stores
 * positions and derives the rectangles. FitLevel and FitScale must be set before a level is
 * chosen, since ScaleOfLevel reads both. A larger Scale means a smaller picture, and the
 * conversions divide by it, so it must be positive.
 */
#include "mapview/ViewGeometry.h"

#include <algorithm>

int FitLevelForScreen(int screenWidth) { return screenWidth > 700 ? 2 : 1; }

int FitScaleFor(int mapWidth, int mapHeight, QSize area) {
  const long long w = std::max(1, mapWidth) * 1000LL;
  const long long h = std::max(1, mapHeight) * 1000LL;
  const long long aw = std::max(1, area.width());
  const long long ah = std::max(1, area.height());
  // The zoomed size m*1000 div s fits a side of a pixels from s = m*1000 div (a + 1) + 1 on.
  long long s = std::max(
      {w / (aw + 1) + 1, h / (ah + 1) + 1, static_cast<long long>(LevelScale[MaxZoomLevel])});
  // The largest scale that keeps those sizes: an area of 512 pixels takes 4000, not 3993.
  const long long zw = w / s;
  const long long zh = h / s;
  // w / zw is the largest scale that still gives zw pixels; the smaller of the two quotients keeps
  // both sides at their size. A side that shrank to 0 pixels would divide by zero, so the step is
  // then left out.
  if (zw > 0 && zh > 0) s = std::max(s, std::min(w / zw, h / zh));
  return static_cast<int>(std::min<long long>(s, 1 << 30));
}

int ScaleOfLevel(const ViewState& v, int level) {
  level = std::clamp(level, 1, MaxZoomLevel);
  if (level == v.FitLevel && v.FitScale > 0) return v.FitScale;
  return LevelScale[level];
}

int GridSpacingAt(const ViewState& v) {
  // A Scale of 3000 stops at level 2 (4000 is enough, 2000 is not) and gives 2000; a Scale above
  // 8000 stays at level 1.
  int level = 1;
  while (level < MaxZoomLevel && LevelScale[level + 1] >= v.Scale) ++level;
  return GridSpacing[level];
}

int PickRadiusAt(const ViewState& v) {
  const int level = std::clamp(v.ZoomLevel, 1, MaxZoomLevel);
  if (v.Scale == LevelScale[level] || v.Scale <= 0) return PickRadius[level];
  // At level 2 with a fit scale of 3000 the radius is 400 * 3000 / 4000 = 300. The product is
  // taken in 64 bits because a fit scale may reach 2^30.
  return std::max(
      1, static_cast<int>(static_cast<long long>(PickRadius[level]) * v.Scale / LevelScale[level]));
}

QPoint ZoomedMapSize(const ViewState& v) {
  return QPoint(v.MapWidth * 1000 / v.Scale, v.MapHeight * 1000 / v.Scale);
}

// The view is copied, so a mapping keeps the Scale and scroll position it was made with; make a
// new one after either changes. For a Scale outside 1..2^20 Fast stays false and each location
// takes the plain division.
ScreenMapping::ScreenMapping(const ViewState& v) : View(v) {
  // With Shift = 32 + ceil(log2 Scale) and Multiplier = ceil(2^Shift / Scale), u * Multiplier
  // / 2^Shift exceeds u / Scale by less than 1 / Scale for every u below 2^32, so its floor is
  // the floor of u / Scale; u below 2^31 keeps the product inside 64 bits.
  if (v.Scale <= 0 || v.Scale > (1 << 20)) return;
  int log = 0;
  while ((1 << log) < v.Scale) ++log;
  // The power of two is at least Scale and less than twice it, which keeps Multiplier from 2^32 to
  // below 2^33. Scale 4000 gives log 12, Shift 44 and Multiplier 4398046512.
  Shift = 32 + log;
  Multiplier = ((1ULL << Shift) + static_cast<unsigned long long>(v.Scale) - 1) /
               static_cast<unsigned long long>(v.Scale);
  Fast = true;
}

int ScreenToX(const ViewState& v, int p) {
  // Makes up for the truncation in WorldToMap at the closest levels. At Scale 30, x = -10190 is
  // column 33; 30 * 34 / 100 = 10 leads back to -10190, while without r it would be 9 and one
  // hundredth off.
  const int r = 100 / (2 * v.Scale);
  return v.Scale * (p + r) / 100 - MapOriginX;
}

int ScreenToY(const ViewState& v, int p) {
  const int r = 100 / (2 * v.Scale);
  return v.Scale * (p + r) / 100 - MapOriginY;
}

void SetZoomLevel(ViewState& v, int level) {
  v.ZoomLevel = std::clamp(level, 1, MaxZoomLevel);
  // Takes the clamped level, not the argument. The rectangles still belong to the old Scale until
  // ComputeView runs.
  v.Scale = ScaleOfLevel(v, v.ZoomLevel);
}

void ComputeView(ViewState& v, int hpos, int vpos) {
  const int w = v.BoxWidth;
  const int h = v.BoxHeight;
  v.HPos = hpos;
  v.VPos = vpos;
  v.ViewMinX = ScreenToX(v, hpos - ViewMargin);
  v.ViewMaxX = ScreenToX(v, hpos + w + ViewMargin);
  v.ViewMinY = ScreenToY(v, vpos - ViewMargin);
  v.ViewMaxY = ScreenToY(v, vpos + h + ViewMargin);
  // A negative position leaves that many columns (rows) of surround before the picture.
  v.PicLeft = std::clamp(-hpos, 0, std::max(0, w));
  // The inner max keeps the clamp's upper bound from falling below its lower one.
  v.PicTop = std::clamp(-vpos, 0, std::max(0, h));
  v.SrcLeft = std::max(0, hpos) * v.Scale / 1000;
  v.SrcTop = std::max(0, vpos) * v.Scale / 1000;
  v.PicWidth = w - v.PicLeft;
  v.PicHeight = h - v.PicTop;
  v.SrcWidth = v.PicWidth * v.Scale / 1000;
  v.SrcHeight = v.PicHeight * v.Scale / 1000;
  // Cuts the source at the picture's far edge and shortens the covered part to match. With a box
  // 800 wide, Scale 4000 and hpos -144, PicLeft is 144 and PicWidth 656; the source would be 2624,
  // is cut to 2048, and PicWidth becomes 512.
  if (v.MapWidth - v.SrcLeft < v.SrcWidth) {
    v.SrcWidth = v.MapWidth - v.SrcLeft;
    v.PicWidth = v.SrcWidth * 1000 / v.Scale;
  }
  if (v.MapHeight - v.SrcTop < v.SrcHeight) {
    v.SrcHeight = v.MapHeight - v.SrcTop;
    v.PicHeight = v.SrcHeight * 1000 / v.Scale;
  }
  v.BufWidth = w;
  v.BufHeight = h;
  v.BufferReady = true;
}

QRect PictureRect(const ViewState& v) {
  return QRect(v.PicLeft, v.PicTop, v.PicWidth, v.PicHeight);
}

WorldRect PictureWorldRect(const ViewState& v) {
  return WorldRect{-MapOriginX, v.MapWidth * 10 - MapOriginX, -MapOriginY,
                   v.MapHeight * 10 - MapOriginY};
}

namespace {

// One axis of ScrollSetupFor: the picture of size zoomed in room pixels.
void SetUpAxis(int zoomed, int room, int pos, int& min, int& max, int& at) {
  if (zoomed > room) {
    min = 0;
    max = zoomed - room;
    at = std::clamp(pos, 0, max);
  } else {
    // Equal bounds leave the bar nothing to move. 512 pixels in a room of 800 give -144; an odd
    // remainder leaves its extra pixel after the picture.
    min = max = at = -((room - zoomed) / 2);
  }
}

}  // namespace

ScrollSetup ScrollSetupFor(const ViewState& v, QSize area, int bar, int hpos, int vpos) {
  const QPoint size = ZoomedMapSize(v);
  const int w0 = std::max(0, area.width());
  const int h0 = std::max(0, area.height());
  bool needH = size.x() > w0;
  bool needV = size.y() > h0;
  // One pass is enough, as a bar added here means both are shown. A picture of 1024 x 1024 in an
  // area of 1030 x 800 with bars of 16 needs the vertical bar, which leaves 1014 columns, so the
  // horizontal one follows.
  if (needH && !needV) needV = size.y() > h0 - bar;
  if (needV && !needH) needH = size.x() > w0 - bar;
  ScrollSetup s;
  s.HVisible = needH;
  s.VVisible = needV;
  const int w = std::max(0, w0 - (needV ? bar : 0));
  const int h = std::max(0, h0 - (needH ? bar : 0));
  s.Client = QSize(w, h);
  SetUpAxis(size.x(), w, hpos, s.HMin, s.HMax, s.HPos);
  SetUpAxis(size.y(), h, vpos, s.VMin, s.VMax, s.VPos);
  s.HLargeStep = w / 2;
  s.VLargeStep = h / 2;
  s.HSmallStep = w / 20;
  s.VSmallStep = h / 20;
  return s;
}

QPoint CenterOnTarget(const ViewState& v, int x, int y, const QRect& range) {
  // Half the box in world units: BoxWidth / 2 pixels of Scale / 100 hundredths each, multiplied
  // before dividing to lose less.
  const int x0 = x - v.BoxWidth * v.Scale / 200;
  const int y0 = y - v.BoxHeight * v.Scale / 200;
  const QPoint p = WorldToMap(v, x0, y0);
  return QPoint(std::clamp(p.x(), range.left(), std::max(range.left(), range.right())),
                std::clamp(p.y(), range.top(), std::max(range.top(), range.bottom())));
}

void RecordCenter(ViewState& v, int x, int y) {
  v.CenterX = x;
  v.CenterY = y;
}

QPoint ViewCentre(const ViewState& v) {
  return QPoint(ScreenToX(v, v.HPos + v.BoxWidth / 2), ScreenToY(v, v.VPos + v.BoxHeight / 2));
}

namespace {

// Whether level shows a larger picture than the whole world in view.
bool Enlarges(const ViewState& v, int level) {
  return LevelScale[level] < ScaleOfLevel(v, v.FitLevel);
}

}  // namespace

int ZoomInLevel(const ViewState& v) {
  // Only the step out of FitLevel can meet levels that do not enlarge. With FitLevel 2 and
  // FitScale 1500, level 3 (2000) is passed over for level 4 (1000); when no level enlarges, the
  // level stays.
  if (v.ZoomLevel > v.FitLevel) return std::min(v.ZoomLevel + 1, MaxZoomLevel);
  for (int level = v.FitLevel + 1; level <= MaxZoomLevel; ++level)
    if (Enlarges(v, level)) return level;
  return v.ZoomLevel;
}

int ZoomOutLevel(const ViewState& v) {
  const int level = v.ZoomLevel - 1;
  if (level <= v.FitLevel || !Enlarges(v, level)) return v.FitLevel;
  return level;
}

int ZoomStepsLevel(const ViewState& v, int steps) {
  // Steps on a copy, so the caller's view is untouched. Its Scale goes stale, which does no harm:
  // the two step functions read ZoomLevel, FitLevel and FitScale.
  ViewState at = v;
  for (; steps > 0; --steps) at.ZoomLevel = ZoomInLevel(at);
  for (; steps < 0; ++steps) at.ZoomLevel = ZoomOutLevel(at);
  return at.ZoomLevel;
}

MapPageMode MapPageModeFor(int tab, int fitLevel) {
  switch (tab) {
    case 1:
      return {fitLevel + 3, true, false, true};
    case 2:
      return {7, true, true, true};
    case 3:
      return {10, true, true, false};
    default:
      return {fitLevel, false, false, true};
  }
}

void ApplyMapPage(ViewState& v, int tab) {
  const MapPageMode m = MapPageModeFor(tab, v.FitLevel);
  v.Zoomed = m.Zoomed;
  v.ShowDetails = m.ShowDetails;
  v.ShowTerrain = m.ShowTerrain;
  // Comes last because it also sets Scale; for the "Full" tab that is FitScale once known.
  SetZoomLevel(v, m.Level);
}
