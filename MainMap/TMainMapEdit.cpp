// TMain: a press on the map while the Edit page edits shapes.
#include "MainMap/TMain.h"
#include "mapview/HitTest.h"
#include "widgets/MapCanvas.h"

void TMain::EditPressAt(int x, int y) {
  // The item being edited comes first: an item below it on the same spot (a town under a new
  // item made there) must not take the drag, nor the editor.
  const Node* edited =
      Refs.SelItem == Refs.EditorItem ? world().ItemByRef(Refs.SelItem, View.ShowDetails) : nullptr;
  int point = Selection.EditPoint;
  if (edited &&
      FindPointOf(*edited, x, y, PickRadiusAt(View), point, &Canvas->Painter().Shapes())) {
    Selection.CursorX = x;
    Selection.CursorY = y;
    Selection.EditPoint = point;
    ShowCursor();
    RefreshMap();
    return;
  }
  SelectAt(x, y);
}
