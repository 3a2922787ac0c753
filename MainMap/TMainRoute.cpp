// TMain: the Route page's place in the window: what the page asks of it (the cursor, the map's
// route drawing, the status bar, the clipboard, the lists' clicks) and the page's rows' icons.
#include <QIcon>
#include <QStatusBar>

#include "MainMap/RoutePage.h"
#include "MainMap/TMain.h"
#include "mapview/Colors.h"
#include "navigation/RouteListing.h"
#include "navigation/RouteWorker.h"
#include "platform/EditEvents.h"
#include "ui_RoutePage.h"
#include "widgets/ItemListFill.h"
#include "widgets/ItemListView.h"
#include "widgets/ItemRowModel.h"
#include "widgets/MapCanvas.h"
#include "widgets/NotReacting.h"
#include "widgets/PlaceCompleter.h"
#include "widgets/ResizeHooks.h"

class TMain::RouteLink : public RouteHost {
 public:
  explicit RouteLink(TMain& main) : W(main) {}
  CoordPair CursorLocation() const override { return {W.Selection.CursorX, W.Selection.CursorY}; }
  void DrawRoute(std::vector<RouteStep> steps, int row) override {
    W.Canvas->SetRoute(std::move(steps));
    W.Canvas->SetRouteRow(row);
  }
  // The canvas comes after the pages.
  void DrawRouteRow(int row) override {
    if (W.Canvas) W.Canvas->SetRouteRow(row);
  }
  void DrawAvoided(std::vector<int> refs) override {
    if (W.Canvas) W.Canvas->SetAvoided(std::move(refs));
  }
  void ShowMessage(const QString& text) override { W.statusBar()->showMessage(text); }
  void CopyText(const QString& text) override { W.CopyText(text); }
  QIcon KindIcon(int kind) const override { return W.Icons.Icon(kind); }
  void ListClicked(ItemListView* list) override { W.NearbyClick(list); }
  void ListOpened() override { W.NearbyDblClick(); }
  void RouteRowOpened() override { W.CenterOnRouteRow(); }

 private:
  TMain& W;
};

void TMain::BuildRoutePage() {
  RouteLinks = std::make_unique<RouteLink>(*this);
  RouteSheet = new RoutePage(*Doc, Refs, *Ini, RowPainter.get(), *RouteLinks, MainPage);
  connect(RouteSheet, &RoutePage::RouteShown, this, [this] {
    UpdateCount();
    RefreshMap();
  });
}

void TMain::CenterOnRouteRow() {
  // The click before the double click has selected the leg's item and put the cursor on it.
  CenterOn(Selection.CursorX, Selection.CursorY);
  MarkSelectedNearby();
}

void TMain::MarkSelectedNearby() {
  // The rebuilt list keeps the row that was selected in it, which the item chosen in another
  // list never was.
  if (Nearby->currentRow() < 0) Nearby->setCurrentRow(Nearby->RowOfRef(Refs.SelItem));
}

const QPixmap* TMain::RowIcon(int ref) const {
  if (const QPixmap* mark = RouteSheet ? RouteSheet->RowMark(ref) : nullptr) return mark;
  const Node* n = world().ItemByRef(ref, true);
  return n ? &KindPixmap(n->Kind) : nullptr;
}
