#pragma once
// Measuring by clicks (the map menu's Measure): each click adds a point to the line, whose open
// leg follows the pointer; a drag still drags the map and a Shift drag measures as browsing
// does. Nothing is selected: the cursor stays where it is. MapInput ends the tool (Escape,
// Enter, a double click).

#include "widgets/BrowseTool.h"

class MeasureTool : public BrowseTool {
  Q_OBJECT

 public:
  using BrowseTool::BrowseTool;

 protected:
  void Click(QPoint at) override;
  void Hover(const MapPointer& e) override;
  void LeftMove(const MapPointer& e) override;
};
