// TMain: the map edits of the Edit page's item, made by the edit session at MouseX, MouseY.
#include <QAction>
#include <QStatusBar>

#include "MainMap/MapCanvas.h"
#include "MainMap/TMain.h"
#include "editing/MapEditText.h"
#include "mapview/HitTest.h"

void TMain::MapEdit(const QAction* entry) {
  const int code = entry ? entry->data().toInt() : DragEditOp(Selection.EditPoint);
  switch (Session->MapEdit(code, Selection.EditPoint, MouseX, MouseY, entry == nullptr)) {
    case EditSession::MapEditOutcome::Done:
      break;
    case EditSession::MapEditOutcome::NoItem:
      statusBar()->showMessage(QStringLiteral("Select an item to edit it on the map."), 4000);
      break;
    case EditSession::MapEditOutcome::Refused:
      if (const Node* item = world().ItemByRef(Refs.EditorItem, true))
        statusBar()->showMessage(
            QStringLiteral(
                "The shape of %1 holds as many points as a shape can: it is not changed.")
                .arg(item->Name),
            6000);
      break;
  }
}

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
