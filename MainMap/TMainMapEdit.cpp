// TMain: the map edits, which write the pointer's location into the Edit page and store it.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>

#include "MainMap/TMain.h"
#include "editing/MapEditText.h"

namespace {

// The name of a map edit in the history.
QString EditText(int code, int editPoint, const QString& kindText, const QString& name) {
  switch (code) {
    case EditOpMoveItem:
      return QStringLiteral("Move %1").arg(name);
    case EditOpSetDest:
      return kindText == QLatin1String("Portal") ? QStringLiteral("Set destination of %1").arg(name)
                                                 : QStringLiteral("Move caption of %1").arg(name);
    case EditOpMovePoint:
      return editPoint > 0 ? QStringLiteral("Move point of %1").arg(name)
                           : QStringLiteral("Move %1").arg(name);
    default:
      return QStringLiteral("Add point to %1").arg(name);
  }
}

void SetText(QLineEdit* box, const QString& text) {
  if (box->text() != text) box->setText(text);
}

}  // namespace

void TMain::MapEdit(const QAction* entry) {
  const int code = entry ? entry->data().toInt() : DragEditOp(Selection.EditPoint);
  // Only the item the page shows is edited, and only while it is the selected one, whose
  // point EditPoint names: a drag never reaches another item, and with nothing selected the
  // boxes stay as they are.
  const Node* item = world->ItemByRef(Refs.EditorItem, true);
  if (!item || Refs.EditorItem != Refs.SelItem) {
    statusBar()->showMessage(QStringLiteral("Select an item to edit it on the map."), 4000);
    return;
  }
  const QString kindText = NodeKindList->currentText();
  const EditBoxes boxes{NodeSrcY->text(), NodeSrcX->text(), NodeDestY->text(), NodeDestX->text(),
                        NodeDesc->toPlainText().replace(u'\n', QStringLiteral("\r\n"))};
  const MapEditResult edited =
      ApplyMapEdit(boxes, kindText, code, Selection.EditPoint, MouseX, MouseY);
  if (edited.Refused) {
    statusBar()->showMessage(
        QStringLiteral("The shape of %1 holds as many points as a shape can: it is not changed.")
            .arg(item->Name),
        6000);
    return;
  }
  // The boxes' change events mark the page as modified, as typing would.
  SetText(NodeSrcY, edited.Boxes.SrcY);
  SetText(NodeSrcX, edited.Boxes.SrcX);
  SetText(NodeDestY, edited.Boxes.DestY);
  SetText(NodeDestX, edited.Boxes.DestX);
  if (edited.Boxes.Desc != boxes.Desc)
    NodeDesc->setPlainText(
        QString(edited.Boxes.Desc).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  StoreEditorPage(EditText(code, Selection.EditPoint, kindText, item->Name),
                  entry ? -1 : DragSession);
  RefreshMap();
}
