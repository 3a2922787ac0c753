/*
 * Sorts a left press into a click, a pan or a measuring drag: LeftPress records the start,
 * LeftMove drops the pending click once a drag begins, and LeftRelease clicks only if it is still
 * pending.
 */
#include "widgets/BrowseTool.h"

#include "widgets/MapViewport.h"
#include "widgets/Measurement.h"

BrowseTool::BrowseTool(MapViewport& port, Measurement& measure, QObject* parent)
    : MapTool(port, parent), Measure(measure) {}

void BrowseTool::LeftPress(const MapPointer& e) {
  Pan.Begin(e.View, Port.ScrollPos());
  PressWorld = e.World;
  PressView = e.View;
  ClickPending = true;
  ShiftDrag = e.Modifiers.testFlag(Qt::ShiftModifier);
  Measuring = false;
}

void BrowseTool::LeftMove(const MapPointer& e) {
  if (!ShiftDrag) {
    if (Pan.Follow(Port, e.View)) ClickPending = false;
    return;
  }
  if (!Measuring) {
    if (!BeyondClick(PressView, e.View)) return;
    Measuring = true;
    ClickPending = false;
    // The line starts at the press, not where the pointer passed the click distance.
    Measure.BeginDrag(PressWorld, PressView);
  }
  Measure.Follow(e.World);
}

void BrowseTool::LeftRelease() {
  if (Measuring) Measure.EndDrag();
  Measuring = false;
  if (ClickPending) {
    ClickPending = false;
    Click(PressWorld);
  }
}

void BrowseTool::LeftEnd() {
  // A measuring drag that the menu cut short keeps the points set before it.
  if (Measuring) Measure.Follow(std::nullopt);
  Measuring = false;
  ClickPending = false;
}

void BrowseTool::Click(QPoint at) { emit Clicked(at); }
