// TMain: the cursor, the selection, the details panel and the Nearby list.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include "MainMap/EditPage.h"
#include "MainMap/SearchPage.h"
#include "MainMap/SourcePage.h"
#include "MainMap/TMain.h"
#include "mapview/HitTest.h"
#include "navigation/CursorInput.h"
#include "navigation/ListScroll.h"
#include "navigation/LocationCode.h"
#include "widgets/BoxText.h"
#include "widgets/ItemListFill.h"
#include "widgets/ItemListView.h"
#include "widgets/MapCanvas.h"
#include "widgets/NotReacting.h"

void TMain::ShowCursor() {
  SourceTab->ShowCursor();
  ShowPointerDistance();
}

void TMain::ShowItem(int ref) {
  if (!world().ItemByRef(ref, true)) return;
  if (Session->Modified()) EditSheet->EditorSave();
  // Saving may change the lists: look the item up again.
  const Node* n = world().ItemByRef(ref, true);
  if (!n) return;
  // EditPoint names a point of the selected item (a map edit moves that point): another item
  // selected here has none found yet. SelectAt sets it again for the item it found.
  if (ref != Refs.SelItem) Selection.EditPoint = -1;
  Refs.SelItem = ref;
  View.CenterX = n->SrcX;
  View.CenterY = n->SrcY;
  SourceTab->ShowDetails(*n, KindPixmap(n->Kind));
  SourceTab->SelectNearbyRow(ref);
  if (MainPage->currentWidget() == EditSheet) EditSheet->EditorLoad();
}

void TMain::SelectItem(int ref) {
  if (!world().ItemByRef(ref, true)) return;
  ShowItem(ref);
  const Node* n = world().ItemByRef(ref, true);
  if (!n) return;
  Selection.CursorX = n->SrcX;
  Selection.CursorY = n->SrcY;
  if (n->Kind == KindMarker) {
    Session->SetLastMarker(n->SrcX, n->SrcY);
  }
  ShowCursor();
  ShowNearby();
  RefreshMap();
}

void TMain::SelectAt(int x, int y) {
  Selection.CursorX = x;
  Selection.CursorY = y;
  View.CenterX = x;
  View.CenterY = y;
  ShowCursor();
  int editPoint = Selection.EditPoint;
  const int found = FindItemAt(world(), View, Options, x, y, PickRadiusAt(View), editPoint,
                               &Canvas->Painter().Shapes(), &ItemIndex());
  if (found >= 0) {
    ShowItem(found);
    Selection.EditPoint = editPoint;
  } else {
    if (Session->Modified()) EditSheet->EditorSave();
    Refs.SelItem = -1;
    SourceTab->ClearDetails();
    if (MainPage->currentWidget() == EditSheet) EditSheet->EditorLoad();
  }
  ShowNearby();
  RefreshMap();
}

void TMain::ShowNearby() {
  const WorldRect view = ViewRect(View);
  if (View.Zoomed && view == NearbyRect) return;
  // Neither the Map page nor the Route page shows: the lists wait until one of them does.
  QWidget* page = MainPage->currentWidget();
  if (page != SourceTab && page != RouteSheet) {
    NearbyDue = true;
    return;
  }
  NearbyDue = false;
  NearbyRect = view;
  NearbyFilter filter;
  filter.View = view;
  filter.ShowKinds = Options.ShowKinds;
  filter.Zoomed = View.Zoomed;
  filter.ShowDetails = View.ShowDetails;
  NearbyItemsList->Start(filter);
  // A list of a few thousand items is done in the first slice; a larger one goes on in
  // slices between the window's events.
  ContinueNearby();
}

void TMain::AddNearbyRow(int ref) {
  if (const ItemId id = Doc->IdOf(ref)) NearbyPinned.push_back(id);
  ForgetNearbyView();
  ShowNearby();
}

void TMain::ContinueNearby() {
  constexpr int64_t SliceNs = 4'000'000;
  if (Closing || NearbyItemsList->Done()) return;
  if (!NearbyItemsList->Step(SliceNs)) {
    NearbySlices->start();
    return;
  }
  ShowNearbyItems();
}

void TMain::ShowNearbyItems() {
  const NearbyItems& items = NearbyItemsList->Result();
  Nearby->setUpdatesEnabled(false);
  const NotReacting quiet(Reacting);
  std::vector<ItemId> listed = items.Nearby;
  // The new items the player just made are listed where their texts sort.
  for (const ItemId pinned : NearbyPinned) {
    const Node* n = Doc->ItemOf(pinned);
    if (!n || std::find(listed.begin(), listed.end(), pinned) != listed.end()) continue;
    const RowKey key = RowKey::Of(n->LabelText());
    const auto at =
        std::upper_bound(listed.begin(), listed.end(), key, [this](const RowKey& k, ItemId id) {
          return k < RowKey::Of(Doc->ItemOf(id)->LabelText());
        });
    listed.insert(at, pinned);
  }
  NearbyPinned.clear();
  SourceTab->ShowNearbyRows(std::move(listed));
  RouteSheet->ShowChoices(items.RouteChoices);
  Nearby->setUpdatesEnabled(true);
  // The item selected meanwhile is the one the list shows selected.
  if (Refs.SelItem >= 0) SourceTab->SelectNearbyRow(Refs.SelItem, true);
  UpdateCount();
}

ItemListView* TMain::CurrentItemList() const {
  QWidget* page = MainPage->currentWidget();
  if (page == RouteSheet) return RouteSheet->RouteRows();
  if (page == SearchSheet) return SearchSheet->ResultList();
  if (page == SourceTab) return Nearby;
  return nullptr;
}

void TMain::UpdateCount() {
  const ItemListView* list = CurrentItemList();
  CountPanel->setText(list ? QStringLiteral("%1 items").arg(list->count()) : QString());
}

bool TMain::GoToLocationText(const QString& text) {
  const std::optional<QString> location = ReadHandedLocation(text).BoxText;
  if (!location) return false;
  SourceTab->EnterLocation(*location, true);
  return true;
}

void TMain::NearbyClick(ItemListView* list) {
  if (!list) return;
  const int ref = list->RefAt(list->currentIndex().row());
  if (world().ItemByRef(ref, true)) SelectItem(ref);
}

// Relies on the first click of the pair having set the cursor.
void TMain::NearbyDblClick() { CenterOn(Selection.CursorX, Selection.CursorY); }
