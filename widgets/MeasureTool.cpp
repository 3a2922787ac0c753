#include "widgets/MeasureTool.h"

#include "widgets/Measurement.h"

void MeasureTool::Click(QPoint at) { Measure.Add(at); }

void MeasureTool::Hover(const MapPointer& e) { Measure.Follow(e.World); }

void MeasureTool::LeftMove(const MapPointer& e) {
  BrowseTool::LeftMove(e);
  // While the map is dragged the open leg stays on the pointer.
  Measure.Follow(e.World);
}
