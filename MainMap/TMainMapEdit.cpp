// TMain: the map edits of the Edit page's item, made by the edit session at MouseX, MouseY.
#include <QAction>
#include <QStatusBar>

#include "MainMap/TMain.h"
#include "editing/MapEditText.h"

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
