#pragma once
// What the map's tools and the overview see of the map area: the world under a view pixel, the
// view as it stands, and the moves a gesture makes. The canvas implements it; the tools know
// nothing else of it (no scroll bars, no paint boxes), so a tool is tested on any viewport.
//
// View pixels are those of the map area (the origin at its top-left corner); a move made here
// is a move by hand (the view settles once the moves rest), the zoom steps excepted, which are
// the zoom buttons' commands.

#include <QPoint>
#include <QSize>

struct ViewState;

class MapViewport {
 public:
  virtual ~MapViewport() = default;

  // The view as the map area shows it now.
  virtual const ViewState& View() const = 0;
  // The world location under view pixel at.
  virtual QPoint WorldAt(QPoint at) const = 0;
  // The scroll positions (map pixels at the area's left and top edges).
  virtual QPoint ScrollPos() const = 0;
  // How far the arrow keys scroll, in map pixels: a step, or with page a page.
  virtual QSize ScrollStep(bool page) const = 0;
  // Scrolls to the scroll positions (kept within the bars); nothing moves while the whole
  // world is in view.
  virtual void PanTo(int hpos, int vpos) = 0;
  // Scrolls so that world location x, y is in the middle of the area (as near as the bars
  // allow).
  virtual void PanToCentre(int x, int y) = 0;
  // Zooms steps levels in (out when negative), keeping the world location under view pixel at
  // where it is.
  virtual void ZoomAt(int steps, QPoint at) = 0;
  // One level in or out, centred on what the view is centred on (the zoom buttons).
  virtual void ZoomIn() = 0;
  virtual void ZoomOut() = 0;
  // What a tool draws over the map changed: the map is painted again (from its kept pixels).
  virtual void RepaintOverlay() = 0;
};
