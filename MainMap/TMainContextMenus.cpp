// TMain: the context menus of the map and of the item lists, their actions, and the change
// of notebook page.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

#include "MainMap/EditPage.h"
#include "MainMap/SearchPage.h"
#include "MainMap/SourcePage.h"
#include "MainMap/TMain.h"
#include "editing/MapEditText.h"
#include "mapview/HitTest.h"
#include "markers/MarkerOps.h"
#include "widgets/ItemListView.h"
#include "widgets/MapCanvas.h"
#include "widgets/MapInput.h"
#include "widgets/Measurement.h"
#include "world/Coords.h"

void TMain::BuildContextMenus() {
  MapMenu = new QMenu(this);
  MapMenu->setObjectName(QStringLiteral("MapMenu"));
  // The separator before the fixed entries shows even when it is the menu's first line.
  MapMenu->setSeparatorsCollapsible(false);
  ListMenu = new QMenu(this);
  ListMenu->setObjectName(QStringLiteral("ListMenu"));
  std::vector<ItemListView*> lists = RouteSheet->Lists();
  lists.insert(lists.begin(), Nearby);
  lists.insert(lists.begin() + 2, SearchSheet->ResultList());
  for (ItemListView* list : lists) {
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](QPoint at) {
      ListMenuPopup(list, at);
      if (!ListMenu->isEmpty()) ListMenu->popup(list->viewport()->mapToGlobal(at));
    });
  }
}

void TMain::MapMenuPopup() {
  MapMenu->clear();
  auto add = [this](const QString& caption, auto action) {
    QAction* entry = MapMenu->addAction(caption);
    connect(entry, &QAction::triggered, this, action);
    return entry;
  };
  if (MainPage->currentWidget() == EditSheet) {
    const QString kind = KindName(Session->Texts().Kind);
    auto edit = [&](const QString& caption, int code) {
      QAction* entry = MapMenu->addAction(caption);
      entry->setData(code);
      connect(entry, &QAction::triggered, this,
              [this, entry] { EditSheet->MapEdit(entry, MouseX, MouseY); });
    };
    edit(QStringLiteral("Move item here"), EditOpMoveItem);
    if (HasShape(kind)) edit(QStringLiteral("Move point here"), EditOpMovePoint);
    if (kind == QLatin1String("Portal"))
      edit(QStringLiteral("Set Item Destination here"), EditOpSetDest);
    if (HasShape(kind)) edit(QStringLiteral("Add point to ") + kind, EditOpAddPoint);
    if (Options.ShowCaptions && kind != QLatin1String("Portal"))
      edit(QStringLiteral("Move caption here"), EditOpSetDest);
  } else {
    const std::vector<int> offered =
        ItemsNearPointer(world(), View, Options, MouseX, MouseY, PickRadiusAt(View), &ItemIndex());
    for (const RouteRole role : {RouteRole::Start, RouteRole::End}) {
      if (role == RouteRole::End && !offered.empty()) MapMenu->addSeparator();
      for (const int ref : offered) {
        const Node* n = world().ItemByRef(ref, true);
        const QString caption =
            QStringLiteral("Set %1 as %2")
                .arg(n->LabelText(),
                     role == RouteRole::Start ? QStringLiteral("Start") : QStringLiteral("End"));
        add(caption, [this, ref, role] { SetRoutePoint(ref, role); })->setIcon(Icons.Icon(n->Kind));
      }
    }
    RouteSheet->AddTravelEntries(MapMenu, offered);
  }
  MapMenu->addSeparator();
  add(QStringLiteral("Center map on this location"), [this] { CenterHere(); });
  QAction* marker = MapMenu->addAction(Icons.Icon(KindMarker), QStringLiteral("Add marker here"));
  marker->setData(1);  // at the pointer, not at the cursor
  connect(marker, &QAction::triggered, this, [this, marker] { AddMarkerClick(marker); });
  // The spot right-clicked, as its neighbours take it (bound now: the pointer moves on).
  add(QStringLiteral("Copy Location"), [this, x = MouseX, y = MouseY] { CopyLocation(x, y); });
  add(QStringLiteral("Copy Link"), [this, x = MouseX, y = MouseY] { CopyLink(x, y); });
  // A line from here, each click adding a point; Escape clears it.
  add(QStringLiteral("Measure"),
      [this, x = MouseX, y = MouseY] { Canvas->Input->StartMeasure(QPoint(x, y)); });
  if (Canvas->Input->Measure().Shown())
    add(QStringLiteral("Clear Measure"), [this] { Canvas->Input->ClearMeasure(); });
}

void TMain::ListMenuPopup(ItemListView* list, QPoint at) {
  const int row = list ? list->RowAt(at) : -1;
  ListMenu->clear();
  if (row >= 0) {
    const int ref = list->RefAt(row);
    list->setCurrentRow(row);
    NearbyClick(list);
    ListMenuEntries(ref);
  }
  // The route list copies the whole route, from wherever in it the menu opens.
  if (list == RouteSheet->RouteRows() && RouteSheet->HasRouteCopy()) {
    if (!ListMenu->isEmpty()) ListMenu->addSeparator();
    connect(ListMenu->addAction(QStringLiteral("Copy Route")), &QAction::triggered, this,
            [this] { RouteSheet->CopyRoute(); });
  }
}

void TMain::ListMenuEntries(int ref) {
  // World items only: a plan's items take no part in routes.
  const Node* n = world().ItemByRef(ref, true);
  if (!n || world().Items.IndexOf(n) < 0) return;
  const QString label = n->LabelText();
  auto add = [this](const QString& caption, auto action) {
    connect(ListMenu->addAction(caption), &QAction::triggered, this, action);
  };
  add(QStringLiteral("Set %1 as Start").arg(label),
      [this, ref] { SetRoutePoint(ref, RouteRole::Start); });
  add(QStringLiteral("Set %1 as End").arg(label),
      [this, ref] { SetRoutePoint(ref, RouteRole::End); });
  add(QStringLiteral("Center map on %1").arg(label), [this, ref] { CenterOnItem(ref); });
  if (n->Kind == KindPortal && n->DestX != 0 && n->DestY != 0)
    add(QStringLiteral("Go to portal destination (%1,%2)")
            .arg(FormatLat(n->DestY), FormatLong(n->DestX)),
        [this, ref] { GotoDestination(ref); });
  RouteSheet->AddTravelEntries(ListMenu, ref);
}

void TMain::SetRoutePoint(int ref, RouteRole role) {
  const Node* n = world().ItemByRef(ref, true);
  if (!n || world().Items.IndexOf(n) < 0) return;
  if (role == RouteRole::Start) SelectItem(ref);
  RouteSheet->SetRouteEnd(role, ref);
}

void TMain::CenterHere() { CenterOn(MouseX, MouseY); }

void TMain::CenterOnItem(int ref) {
  if (const Node* n = world().ItemByRef(ref, true)) CenterOn(n->SrcX, n->SrcY);
}

void TMain::GotoDestination(int ref) {
  const Node* n = world().ItemByRef(ref, true);
  if (n) CenterOn(n->DestX, n->DestY);
}

void TMain::GotoMarker(int ref) {
  const Node* n = world().ItemByRef(ref, true);
  if (!n || n->Kind != KindMarker) return;
  const int x = n->SrcX;
  const int y = n->SrcY;
  if (GotoCentresOnly(View.ZoomLevel)) {
    CenterOn(x, y);
  } else {
    SelectAt(x, y);
  }
  Session->SetLastMarker(x, y);
}

void TMain::MainPageChange() {
  QWidget* page = MainPage->currentWidget();
  // The route is drawn while the Route page shows it; on the Edit page the map edits shapes.
  Canvas->SetShowRoute(page == RouteSheet);
  Canvas->SetShowVertices(page == EditSheet);
  Canvas->Input->SetTool(page == EditSheet ? MapToolKind::EditShapes : MapToolKind::Browse);
  // The lists of the view, asked for while no page showed them.
  if (NearbyDue && (page == SourceTab || page == RouteSheet)) ShowNearby();
  if (page == RouteSheet) {
    RouteSheet->FocusStart();
  } else if (page == SearchSheet) {
    SearchSheet->FocusKeywords(false);
  } else if (page == EditSheet) {
    // Changes left pending on the page come back with it; they are stored at the next change
    // of the selection. Otherwise the page shows the selected item.
    if (!Session->Modified() || Refs.EditorItem != Refs.SelItem) {
      if (Session->Modified()) EditSheet->EditorSave();
      EditSheet->EditorLoad();
    }
  }
  UpdateCount();
  RefreshMap();
}
