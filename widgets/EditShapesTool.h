#pragma once
// Editing shapes (the Edit page): a left press selects at once, and its drag edits the item
// selected, one DragStep at each new world location the pointer reaches.

#include "widgets/MapTool.h"

class EditShapesTool : public MapTool {
  Q_OBJECT

 public:
  using MapTool::MapTool;

 protected:
  void LeftPress(const MapPointer& e) override;
  void LeftMove(const MapPointer& e) override;
  void LeftRelease() override {}

 private:
  QPoint Last;  // the world location of the press or of the last step
};
