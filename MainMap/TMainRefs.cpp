// TMain: the answer to every change of the world: the edit session's changes, the renewal of
// every item reference when items are removed or the world is reloaded.
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "MainMap/EditPage.h"
#include "MainMap/SearchPage.h"
#include "MainMap/SourcePage.h"
#include "MainMap/TMain.h"
#include "navigation/ItemListModel.h"
#include "widgets/ItemListView.h"
#include "widgets/MapCanvas.h"

RenewedRefs TMain::ChangeItems(const std::function<void()>& change) {
  // The travel options and the route's stops name their items as they are now; after the
  // change they are found again by what they were.
  RouteSheet->NoteRouteItems();
  const RenewedRefs renewed = Session->ChangeItems(change);
  RouteSheet->RenewRoute();
  SearchSheet->RenewSearch();
  return renewed;
}

void TMain::SessionChanged(const SessionChange& change) {
  // Every change of the items passes here, also the deletes and the undo steps that the session
  // runs itself.
  // Before the first load the entries read from the settings name no items yet.
  if (Loaded) RouteSheet->KeepTravelOptions(change.Renewed.has_value());
  if (change.Renewed) ShowRenewedRefs(*change.Renewed);
  if (change.Texts) EditSheet->ShowEditorTexts();
  EditSheet->ShowModified();
  if (change.Plan) ShowDetailFile();
  if (change.FromHistory) ShowHistoryStep(change.Focus);
  if (change.Map && Canvas) RefreshMap();
}

void TMain::ShowRenewedRefs(const RenewedRefs& renewed) {
  // The lists follow the document themselves; the route boxes show the ends renewed.
  if (renewed.RouteEnds) RouteSheet->ShowRouteEnds();
  // A zoomed view skips rebuilding an unchanged Nearby list; after a change of items it must
  // not, or rows would stay for items that are gone.
  ForgetNearbyView();
  if (renewed.SelItem) {
    if (Refs.SelItem < 0) {
      SourceTab->ClearDetails();
    } else {
      Nearby->setCurrentRow(Nearby->RowOfRef(Refs.SelItem));
    }
  }
  UpdateCount();
  if (Canvas) RefreshMap();
}

void TMain::ShowHistoryStep(int focus) {
  // Names and places may have changed back: the lists are built again, and the item the step
  // concerns is shown, when it is there.
  ForgetNearbyView();
  if (focus >= 0) {
    SelectItem(focus);
    AddNearbyRow(focus);
    // The selection above came before the rebuilt list had the item's row.
    Nearby->setCurrentRow(Nearby->RowOfRef(focus));
  } else {
    ShowNearby();
    if (MainPage->currentWidget() == EditSheet) EditSheet->EditorLoad();
    RefreshMap();
  }
}

void TMain::WorldReloaded() {
  // The lists of the view are made anew of the new items (their rows went with the old ones).
  if (Loaded) {
    ForgetNearbyView();
    ShowNearby();
  }
  // The first Nearby list of most of the world makes every row text and sorts them all: done in
  // small steps while the player does nothing, so that no click waits for it; then the search's
  // folded texts, so that the Search page opens at once. Not before the map is on the screen:
  // the start is not to wait for it.
  SearchSheet->SetIdleWork([this] { return Closing || NearbyItemsList->Prepare(20000); });
  if (Canvas->MapShown()) SearchSheet->PrepareWhileIdle();
}
