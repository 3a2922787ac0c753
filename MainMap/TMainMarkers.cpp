// TMain: the Markers menu, adding and removing markers, and going to them.
#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include "MainMap/TMain.h"
#include "editing/EditorStore.h"
#include "editing/NewIds.h"
#include "markers/MarkerOps.h"
#include "markers/TAddMarkD.h"
#include "markers/TPrompter.h"
#include "platform/Hints.h"
#include "platform/WidgetDialogs.h"
#include "world/Coords.h"

namespace {

QAction* MenuEntry(QMenu* menu, const char* name, const char* caption, const char* hint,
                   QKeySequence keys = {}) {
  QAction* entry = menu->addAction(QString::fromLatin1(caption));
  entry->setObjectName(QString::fromLatin1(name));
  SetHint(entry, QString::fromLatin1(hint));
  entry->setShortcut(keys);
  return entry;
}

}  // namespace

void TMain::BuildMarkersMenu() {
  Markers->setObjectName(QStringLiteral("Markers2"));
  AddMarker1 =
      MenuEntry(Markers, "AddMarker1", "&New Marker", "|Add a new temporary marker to the map",
                QKeySequence(Qt::CTRL | Qt::Key_A));
  AddMarker1->setIcon(Images().Icon(KindMarker));
  AddMarkerHere1 =
      MenuEntry(Markers, "AddMarkerHere1", "&Add Marker Here",
                "|Add a marker at the current cursor location", QKeySequence(Qt::CTRL | Qt::Key_M));
  Markers->addSeparator()->setObjectName(QStringLiteral("N4"));
  Gotolastmarker1 =
      MenuEntry(Markers, "Gotolastmarker1", "Goto last &marker",
                "|Center map on last marker location", QKeySequence(Qt::CTRL | Qt::Key_G));
  GotoMarker1 = Markers->addMenu(QStringLiteral("Go&to Marker"));
  GotoMarker1->setObjectName(QStringLiteral("GotoMarker1"));
  SetHint(GotoMarker1->menuAction(), QStringLiteral("|Center map on a specific marker"));
  Markers->addSeparator()->setObjectName(QStringLiteral("N5"));
  RemoveAllMarkers1 = MenuEntry(Markers, "RemoveAllMarkers1", "&Remove All Markers",
                                "|Remove all temporary markers from the database");
  connect(Markers, &QMenu::aboutToShow, this, [this] { Markers2Click(); });
  // The short cut of Goto last marker works whatever the menu showed when it last opened; the
  // handler itself knows whether there is a last marker.
  connect(Markers, &QMenu::aboutToHide, this, [this] { Gotolastmarker1->setEnabled(true); });
  connect(AddMarker1, &QAction::triggered, this, [this] { AddMarker1Click(); });
  connect(AddMarkerHere1, &QAction::triggered, this, [this] { AddMarkerClick(AddMarkerHere1); });
  connect(Gotolastmarker1, &QAction::triggered, this, [this] { Gotolastmarker1Click(); });
  connect(RemoveAllMarkers1, &QAction::triggered, this, [this] { RemoveAllMarkers1Click(); });
  // The real dialogs ask for one line of text with the program's own prompt (the name of a
  // marker here, of a new plan in SaveDetail).
  if (auto* real = dynamic_cast<WidgetDialogs*>(Dlg.get()))
    real->SetPrompter([this](const QString& caption, const QString& label, const QString& text) {
      return PromptText(this, caption, label, text);
    });
}

void TMain::Markers2Click() {
  GotoMarker1->clear();
  for (const MarkerEntry& m : MarkerEntries(*world)) {
    QAction* entry = GotoMarker1->addAction(m.Name);
    entry->setData(m.Ref);
    const int ref = m.Ref;
    connect(entry, &QAction::triggered, this, [this, ref] { GotoMarker(ref); });
  }
  Gotolastmarker1->setEnabled(HasLastMarker(LastMarkerX));
  GotoMarker1->menuAction()->setEnabled(!GotoMarker1->isEmpty());
}

void TMain::AddMarkerClick(const QAction* entry) {
  const std::optional<int> id = NextWorldId(*world);
  if (!id) {
    Dlg->ShowMessage(QStringLiteral("No new marker can be made: every Id is taken."));
    return;
  }
  const QString name =
      entry ? Dlg->PromptText(QStringLiteral("Add Marker"), QStringLiteral("Name of marker:"),
                              QStringLiteral("Marker"))
            : NewMarkerName;
  const bool atPointer = entry && entry->data().toInt() != 0;
  const int x = atPointer ? MouseX : Selection.CursorX;
  const int y = atPointer ? MouseY : Selection.CursorY;
  const int markerX = LastMarkerX;
  const int markerY = LastMarkerY;
  ChangeRecorder recorder(*world, ScopeOfMarkers(*world));
  const int ref = AddMarker(*world, *id, name, x, y);
  LastMarkerX = x;
  LastMarkerY = y;
  AddNearbyRow(ref);
  RefreshMap();
  const FileResult saved = world->SaveMarkers();
  Node* marker = world->ItemByRef(ref, true);
  RecordChange(recorder, QStringLiteral("Add marker %1").arg(marker->Name), marker, -1, markerX,
               markerY);
  if (!saved.Ok) Dlg->ShowMessage(saved.Error);
}

void TMain::AddMarker1Click() {
  TAddMarkD dialog(Settings(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  Selection.CursorX = ParseCoord(dialog.Long->text());
  Selection.CursorY = ParseCoord(dialog.Lat->text());
  NewMarkerName = dialog.MarkerName->text();
  ShowCursor();
  AddMarkerClick(nullptr);
}

void TMain::Gotolastmarker1Click() {
  if (!HasLastMarker(LastMarkerX)) return;
  if (GotoCentresOnly(View.ZoomLevel)) {
    CenterOn(LastMarkerX, LastMarkerY);
  } else {
    SelectAt(LastMarkerX, LastMarkerY);
  }
}

void TMain::RemoveAllMarkers1Click() {
  // Pending changes go into their item first, while every reference still names it.
  if (Modified) EditorSave();
  const int markerX = LastMarkerX;
  const int markerY = LastMarkerY;
  ChangeRecorder recorder(*world, ScopeOfMarkers(*world));
  std::vector<std::unique_ptr<Node>> removed;
  ChangeItemsRecorded([&] { removed = RemoveAllMarkers(*world); });
  const FileResult saved = world->SaveMarkers();
  RecordChange(recorder, QStringLiteral("Remove all markers"), nullptr, -1, markerX, markerY,
               std::move(removed));
  if (!saved.Ok) Dlg->ShowMessage(saved.Error);
  RefreshMap();
  SelectAt(Selection.CursorX, Selection.CursorY);
}
