// TMain: renewing every item reference when items are removed or the world is reloaded.
#include <QComboBox>
#include <QLabel>
#include <QTextEdit>

#include "MainMap/ItemListView.h"
#include "MainMap/ItemRowModel.h"
#include "MainMap/TMain.h"

RenewedRefs TMain::ChangeItems(const std::function<void()>& change) {
  // The history holds items by identity; a change it does not record may free them.
  if (!RecordingChange) ForgetHistory();
  const RefRenewal renewal = RefRenewal::Capture(*world, Refs);
  change();
  const RenewedRefs renewed = renewal.Apply(*world, Refs);
  ShowRenewedRefs(renewed);
  return renewed;
}

void TMain::ShowRenewedRefs(const RenewedRefs& renewed) {
  // The renewed rows keep their texts and order; only the references (or the dropped rows)
  // changed, so each list shows its rows again and keeps its selection by item.
  const std::pair<bool, ItemRowModel*> lists[] = {
      {renewed.Nearby, NearbyModel}, {renewed.Results, ResultsModel}, {renewed.Route, RouteModel}};
  for (const auto& [changed, model] : lists)
    if (changed) model->Reset();
  if (renewed.RouteChoices) {
    const bool saved = Reacting;
    Reacting = false;
    const QString startText = StartP->currentText();
    const QString endText = EndP->currentText();
    RouteChoices->Reset();
    StartP->setEditText(startText);
    EndP->setEditText(endText);
    Reacting = saved;
  }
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
  RefreshMap();
}
