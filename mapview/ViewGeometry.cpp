/*
 * Turns a zoom level and a scroll position into the numbers of a view: the world window, the
 * source part of the map picture and the size that part fills on screen. SetZoomLevel has to come
 * before ComputeView, because the conversions work with the Scale it sets; ComputeView then stores
 * the scroll position that ViewCentre reads back.
 */
#include "mapview/ViewGeometry.h"

#include <algorithm>

int FitLevelForScreen(int screenWidth) { return screenWidth > 700 ? 2 : 1; }

QPoint ZoomedMapSize(const ViewState& v) {
  return QPoint(v.MapWidth * 1000 / v.Scale, v.MapHeight * 1000 / v.Scale);
}

int ScreenToX(const ViewState& v, int p) {
  // Half a world unit in pixels, so that the division rounds to the nearest unit: at Scale 10, r
  // is 5 and p = 17 gives 10 * 22 / 100 = 2 instead of 1. Above Scale 50 it is 0.
  const int r = 100 / (2 * v.Scale);
  return v.Scale * (p + r) / 100 - MapOriginX;
}

int ScreenToY(const ViewState& v, int p) {
  const int r = 100 / (2 * v.Scale);
  return v.Scale * (p + r) / 100 - MapOriginY;
}

void SetZoomLevel(ViewState& v, int level) {
  // Clamped first, as the level indexes LevelScale.
  v.ZoomLevel = std::clamp(level, 1, MaxZoomLevel);
  v.Scale = LevelScale[v.ZoomLevel];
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
  v.SrcLeft = hpos * v.Scale / 1000;
  v.SrcTop = vpos * v.Scale / 1000;
  v.SrcWidth = w * v.Scale / 1000;
  v.SrcHeight = h * v.Scale / 1000;
  v.BufWidth = w;
  v.BufHeight = h;
  // Near the picture's edge less is left than the box could show: at Scale 500 a box of 800 wants
  // 400 columns, but with 300 left the buffer shrinks to 600.
  if (v.MapWidth - v.SrcLeft < v.SrcWidth) {
    v.SrcWidth = v.MapWidth - v.SrcLeft;
    v.BufWidth = v.SrcWidth * 1000 / v.Scale;
  }
  if (v.MapHeight - v.SrcTop < v.SrcHeight) {
    v.SrcHeight = v.MapHeight - v.SrcTop;
    v.BufHeight = v.SrcHeight * 1000 / v.Scale;
  }
  v.BufferReady = true;
}

ScrollSetup ZoomScrollSetup(const ViewState& v, int hpos, int vpos) {
  ScrollSetup s;
  const int w = v.BoxWidth;
  const int h = v.BoxHeight;
  // At the fit level the view is pinned to 0 and the given position is ignored.
  if (v.ZoomLevel == v.FitLevel) {
    s.HMax = w;
    s.VMax = h;
    s.HPos = 0;
    s.VPos = 0;
    s.Visible = false;
  } else {
    const QPoint size = ZoomedMapSize(v);
    // A picture narrower or lower than the area would give a negative maximum: the view
    // then stays at the picture's edge (maximum 0), showing the background beyond it.
    s.HMax = std::max(0, size.x() - w);
    s.VMax = std::max(0, size.y() - h);
    s.HPos = std::clamp(hpos, 0, s.HMax);
    s.VPos = std::clamp(vpos, 0, s.VMax);
    s.Visible = true;
  }
  s.HLargeStep = w / 2;
  s.VLargeStep = h / 2;
  s.HSmallStep = w / 20;
  s.VSmallStep = h / 20;
  return s;
}

QPoint CenterOnTarget(const ViewState& v, int x, int y, int hmax, int vmax) {
  if (v.ZoomLevel == v.FitLevel) {
    x = 0;
    y = 0;
  }
  // Half the box in world units, Scale / 100 a pixel: 800 pixels at Scale 50 give 200.
  const int x0 = x - v.BoxWidth * v.Scale / 200;
  const int y0 = y - v.BoxHeight * v.Scale / 200;
  const QPoint p = WorldToMap(v, x0, y0);
  // std::clamp needs an upper bound no lower than 0, hence the inner max.
  return QPoint(std::clamp(p.x(), 0, std::max(0, hmax)), std::clamp(p.y(), 0, std::max(0, vmax)));
}

void RecordCenter(ViewState& v, int x, int y) {
  v.CenterX = x;
  v.CenterY = y;
}

QPoint ViewCentre(const ViewState& v) {
  return QPoint(ScreenToX(v, v.HPos + v.BoxWidth / 2), ScreenToY(v, v.VPos + v.BoxHeight / 2));
}

int ZoomInLevel(const ViewState& v) { return std::min(v.ZoomLevel + 1, MaxZoomLevel); }

int ZoomOutLevel(const ViewState& v) { return std::max(v.ZoomLevel - 1, v.FitLevel); }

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

// FitLevel must be set already. The view's window stays as it was until ComputeView runs with the
// new Scale.
void ApplyMapPage(ViewState& v, int tab) {
  const MapPageMode m = MapPageModeFor(tab, v.FitLevel);
  v.Zoomed = m.Zoomed;
  v.ShowDetails = m.ShowDetails;
  v.ShowTerrain = m.ShowTerrain;
  SetZoomLevel(v, m.Level);
}
