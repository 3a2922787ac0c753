// TMain: the Markers menu, adding and removing markers, and going to them.
#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include "MainMap/TMain.h"
#include "MainMap/TManageMarkersD.h"
#include "markers/MarkerOps.h"
#include "markers/TAddMarkD.h"
#include "markers/TPrompter.h"
#include "platform/Hints.h"
#include "platform/WidgetDialogs.h"
#include "world/Coords.h"

namespace {

// Builds the Markers menu and carries out its entries: adding, going to, listing and removing
// markers. The markers are kept by Session and the world; the menu only holds references to them
// and is filled again each time it opens. The ways of adding a marker meet in AddMarkerClick,
// which takes name and place from a prompt, from the New Marker dialog or from the pointer.
// BuildMarkersMenu expects Markers2 and Dlg to exist already.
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
  AddMarker1 =
      MenuEntry(Markers2, "AddMarker1", "&New Marker", "|Add a new temporary marker to the map",
                QKeySequence(Qt::CTRL | Qt::Key_A));
  AddMarker1->setIcon(Icons.Icon(KindMarker));
  AddMarkerHere1 =
      MenuEntry(Markers2, "AddMarkerHere1", "&Add Marker Here",
                "|Add a marker at the current cursor location", QKeySequence(Qt::CTRL | Qt::Key_M));
  Markers2->addSeparator()->setObjectName(QStringLiteral("N4"));
  Gotolastmarker1 =
      MenuEntry(Markers2, "Gotolastmarker1", "Goto last &marker",
                "|Center map on last marker location", QKeySequence(Qt::CTRL | Qt::Key_G));
  GotoMarker1 = Markers2->addMenu(QStringLiteral("Go&to Marker"));
  GotoMarker1->setObjectName(QStringLiteral("GotoMarker1"));
  SetHint(GotoMarker1->menuAction(), QStringLiteral("|Center map on a specific marker"));
  ManageMarkers1 = MenuEntry(Markers2, "ManageMarkers1", "Mana&ge Markers...",
                             "|List the markers to rename, remove, go to, export or import them",
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
  Markers2->addSeparator()->setObjectName(QStringLiteral("N5"));
  RemoveAllMarkers1 = MenuEntry(Markers2, "RemoveAllMarkers1", "&Remove All Markers",
                                "|Remove all temporary markers from the database");
  // The submenu and the enabled states are worked out when the menu opens, so adding or removing a
  // marker needs no update of the menu.
  connect(Markers2, &QMenu::aboutToShow, this, [this] { Markers2Click(); });
  // The short cut of Goto last marker works whatever the menu showed when it last opened; the
  // handler itself knows whether there is a last marker.
  connect(Markers2, &QMenu::aboutToHide, this, [this] { Gotolastmarker1->setEnabled(true); });
  connect(AddMarker1, &QAction::triggered, this, [this] { AddMarker1Click(); });
  // The entry is passed along because AddMarkerClick decides by it: with an entry it asks for a
  // name, with null it takes NewMarkerName.
  connect(AddMarkerHere1, &QAction::triggered, this, [this] { AddMarkerClick(AddMarkerHere1); });
  connect(Gotolastmarker1, &QAction::triggered, this, [this] { Gotolastmarker1Click(); });
  connect(RemoveAllMarkers1, &QAction::triggered, this, [this] { RemoveAllMarkers1Click(); });
  connect(ManageMarkers1, &QAction::triggered, this, [this] { ManageMarkers1Click(); });
  // The real dialogs ask for one line of text with the program's own prompt (the name of a
  // marker here, of a new plan in SaveDetail).
  if (auto* real = dynamic_cast<WidgetDialogs*>(Dlg.get()))
    real->SetPrompter([this](const QString& caption, const QString& label, const QString& text) {
      return PromptText(this, caption, label, text);
    });
}

// Lists the markers as they are now. Clearing the submenu deletes its old entries together with
// their connections, so none of them can lead to a marker that is gone.
void TMain::Markers2Click() {
  GotoMarker1->clear();
  for (const MarkerEntry& m : MarkerEntries(world())) {
    QAction* entry = GotoMarker1->addAction(m.Name);
    entry->setData(m.Ref);
    // The handler gets its own copy of the number, since m ends with this loop.
    const int ref = m.Ref;
    connect(entry, &QAction::triggered, this, [this, ref] { GotoMarker(ref); });
  }
  // The X of the last marker alone tells whether there is one; Gotolastmarker1Click makes the same
  // test.
  Gotolastmarker1->setEnabled(HasLastMarker(Session->LastMarker().X));
  GotoMarker1->menuAction()->setEnabled(!GotoMarker1->isEmpty());
  // With no marker there is nothing to remove.
  RemoveAllMarkers1->setEnabled(!GotoMarker1->isEmpty());
}

// Adds one marker. With null the name comes from NewMarkerName, which AddMarker1Click has just
// set; otherwise the player is asked, with "Marker" as the proposed name.
void TMain::AddMarkerClick(const QAction* entry) {
  const QString name = MarkerNameOrDefault(
      entry ? Dlg->PromptText(QStringLiteral("Add Marker"), QStringLiteral("Name of marker:"),
                              QStringLiteral("Marker"))
            : NewMarkerName);
  // An entry whose data is not zero means the place under the pointer. Data that was never set
  // reads as 0, so an entry without any, like AddMarkerHere1 as built above, uses the cursor.
  const bool atPointer = entry && entry->data().toInt() != 0;
  const int ref = Session->AddMarker(name, atPointer ? MouseX : Selection.CursorX,
                                     atPointer ? MouseY : Selection.CursorY);
  // A negative reference means that no marker was added, so there is no row to add either.
  if (ref >= 0) AddNearbyRow(ref);
}

// The dialog starts at the cursor's place. On Cancel the cursor and NewMarkerName both stay as
// they were.
void TMain::AddMarker1Click() {
  TAddMarkD dialog(Settings(), *Dlg, this);
  dialog.SetLocation(CoordPair{Selection.CursorX, Selection.CursorY});
  if (dialog.exec() != QDialog::Accepted) return;
  // AddMarkerClick(nullptr) reads the place from Selection and the name from NewMarkerName, so
  // both must be set before it. If the cursor was at (10, 20) and the dialog returns (30, 40),
  // marker and cursor both end up at (30, 40).
  Selection.CursorX = dialog.Location().X;
  Selection.CursorY = dialog.Location().Y;
  NewMarkerName = dialog.Name();
  ShowCursor();
  AddMarkerClick(nullptr);
}

void TMain::Gotolastmarker1Click() {
  const int x = Session->LastMarker().X;
  const int y = Session->LastMarker().Y;
  // The shortcut gets here even when there is no last marker, because the entry is enabled again
  // whenever the menu closes.
  if (!HasLastMarker(x)) return;
  // At the zoom levels for which this holds, the map only moves and the selection stays; at the
  // others the spot is selected.
  if (GotoCentresOnly(View.ZoomLevel)) {
    CenterOn(x, y);
  } else {
    SelectAt(x, y);
  }
}

void TMain::RemoveAllMarkers1Click() {
  Session->RemoveAllMarkers();
  // The selected item may have been one of the removed markers, so the selection is made again
  // from what is left at the cursor.
  SelectAt(Selection.CursorX, Selection.CursorY);
}

void TMain::ManageMarkers1Click() {
  // Made once and shown without blocking, so the map can be used beside it. It goes to a marker
  // through the callback, the same way as the submenu.
  if (!MarkersList)
    MarkersList = new TManageMarkersD(*Doc, *Session, *Dlg, Settings(),
                                      [this](int ref) { GotoMarker(ref); }, this);
  MarkersList->show();
  MarkersList->raise();
  MarkersList->activateWindow();
}
