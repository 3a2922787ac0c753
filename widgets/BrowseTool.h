#pragma once
// Browsing the map: a left press that stays within the drag distance is a click that selects
// at its release (at the press's location); a longer one drags the map. With Shift held at the
// press, the drag measures instead (Measurement: from the press, or on from the line's last
// point when pressed there); a Shift click still selects.

#include "widgets/MapTool.h"

class Measurement;

class BrowseTool : public MapTool {
  Q_OBJECT

 public:
  BrowseTool(MapViewport& port, Measurement& measure, QObject* parent = nullptr);

 protected:
  void LeftPress(const MapPointer& e) override;
  void LeftMove(const MapPointer& e) override;
  void LeftRelease() override;
  void LeftEnd() override;
  // What a click does: it selects (emits Clicked).
  virtual void Click(QPoint at);

  Measurement& Measure;

 private:
  PanGesture Pan;
  QPoint PressWorld;
  QPoint PressView;
  bool ClickPending = false;
  bool ShiftDrag = false;  // Shift was held at the press: a drag measures
  bool Measuring = false;  // the Shift drag has begun
};
