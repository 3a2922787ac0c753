/*
 * Emits Clicked at the press, then DragStep only when the location differs from Last.
 */
#include "widgets/EditShapesTool.h"

void EditShapesTool::LeftPress(const MapPointer& e) {
  Last = e.World;
  emit Clicked(e.World);
}

void EditShapesTool::LeftMove(const MapPointer& e) {
  if (e.World == Last) return;
  Last = e.World;
  emit DragStep(e.World);
}
