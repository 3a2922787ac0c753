// TMain: the answer to every change of the world: the edit session's changes, the renewal of
// every item reference when items are removed or the world is reloaded.
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "MainMap/ItemListView.h"
#include "MainMap/ItemRowModel.h"
#include "MainMap/MapCanvas.h"
#include "MainMap/TMain.h"

RenewedRefs TMain::ChangeItems(const std::function<void()>& change) {
  // The travel options name their items as they are now; the session's answer (SessionChanged)
  // finds them again after the change.
  Travel.Capture(world());
  return Session->ChangeItems(change);
}

void TMain::SessionChanged(const SessionChange& change) {
  // Every change of the items passes here, also the deletes and the undo steps that the session
  // runs itself.
  KeepTravelOptions(change.Renewed.has_value());
  if (change.Renewed) ShowRenewedRefs(*change.Renewed);
  for (const int ref : change.Rows) RefreshItemRows(ref);
  if (change.Texts) ShowEditorTexts();
  SaveBtn->setEnabled(Session->Modified());
  CancelBtn->setEnabled(Session->Modified());
  if (change.Plan) ShowDetailFile();
  if (change.FromHistory) ShowHistoryStep(change.Focus);
  if (change.Map && Canvas) RefreshMap();
}

void TMain::ShowRenewedRefs(const RenewedRefs& renewed) {
  // The renewed rows keep their texts and order; only the references (or the dropped rows)
  // changed, so each list shows its rows again and keeps its selection by item.
  const std::pair<bool, ItemRowModel*> lists[] = {
      {renewed.Nearby, NearbyModel}, {renewed.Results, ResultsModel}, {renewed.Route, RouteModel}};
  for (const auto& [changed, model] : lists)
    if (changed) model->Reset();
  // A route that lost a stop is no route: nothing of it is left to copy either.
  if (renewed.Route && Refs.Route.empty()) RouteCopy.clear();
  if (renewed.RouteChoices) RouteChoices->Reset();
  if (renewed.RouteChoices || renewed.RouteEnds) ShowRouteEnds();
  // A zoomed view skips rebuilding an unchanged Nearby list; after a change of items it must
  // not, or rows would stay for items that are gone.
  ForgetNearbyView();
  if (renewed.SelItem) {
    if (Refs.SelItem < 0) {
      ClearDetails();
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
    if (MainPage->currentWidget() == EditSheet) EditorLoad();
    RefreshMap();
  }
}

void TMain::WorldReloaded() {
  SearchPrepared = false;
  // The first Nearby list of most of the world makes every row text and sorts them all: done in
  // small steps while the player does nothing, so that no click waits for it; then the search's
  // folded texts, so that the Search page opens at once. Not before the map is on the screen:
  // the start is not to wait for it.
  if (!NearbyPreparation) {
    NearbyPreparation = new QTimer(this);
    NearbyPreparation->setInterval(0);
    connect(NearbyPreparation, &QTimer::timeout, this, [this] {
      if (Closing) {
        NearbyPreparation->stop();
      } else if (NearbyBuilder.Prepare(world().Items, ItemIndex(), 20000)) {
        NearbyPreparation->stop();
        PrepareSearch();
      }
    });
  }
  if (Canvas->MapShown()) NearbyPreparation->start();
}
