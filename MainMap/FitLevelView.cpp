#include "MainMap/FitLevelView.h"

#include <algorithm>

bool FitPictureFits(const ViewState& v, QSize area) {
  const QPoint size = ZoomedMapSize(v);
  return size.x() <= area.width() && size.y() <= area.height();
}

ScrollSetup FitLevelScrollSetup(const ViewState& v, QSize area, int bar, int hpos, int vpos) {
  ViewState at = v;
  at.BoxWidth = area.width();
  at.BoxHeight = area.height();
  if (FitPictureFits(v, area)) return ZoomScrollSetup(at, hpos, vpos);
  const QPoint size = ZoomedMapSize(v);
  const int w = std::max(0, area.width() - bar);
  const int h = std::max(0, area.height() - bar);
  ScrollSetup s;
  s.HMax = std::max(0, size.x() - w);
  s.VMax = std::max(0, size.y() - h);
  s.HPos = std::clamp(hpos, 0, s.HMax);
  s.VPos = std::clamp(vpos, 0, s.VMax);
  s.HLargeStep = w / 2;
  s.VLargeStep = h / 2;
  s.HSmallStep = w / 20;
  s.VSmallStep = h / 20;
  s.Visible = true;
  return s;
}

QPoint FitLevelCenterTarget(const ViewState& v, int x, int y, int hmax, int vmax) {
  // CenterOnTarget puts the origin in the middle at FitLevel, where the whole picture shows;
  // here it does not, so the target is the one any other level would have.
  ViewState moving = v;
  moving.FitLevel = 0;
  return CenterOnTarget(moving, x, y, hmax, vmax);
}
