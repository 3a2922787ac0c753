// TMain: the Route page.
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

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

namespace {

// FindBtn's picture: a walk between two places, a dashed aqua path from a green start to a
// red end.
QIcon RoutePicture() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QPen path(ColorFromInt(ColorAqua).darker(130), 1.6, Qt::DashLine);
  p.setPen(path);
  p.drawLine(QPointF(4, 12), QPointF(12, 4));
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(0, 170, 0));
  p.drawEllipse(QRectF(1, 9, 5.5, 5.5));
  p.setBrush(Qt::red);
  p.drawEllipse(QRectF(9.5, 1.5, 5.5, 5.5));
  return QIcon(pm);
}

// The cursor mark as the map draws it: a purple circle and a fuchsia one a pixel lower right.
QPixmap CursorMarkPicture() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(ColorFromInt(ColorPurple));
  p.drawEllipse(QRect(2, 2, 11, 11));
  p.setPen(ColorFromInt(ColorFuchsia));
  p.drawEllipse(QRect(3, 3, 11, 11));
  return pm;
}

// A route's recall: a blue ring (the recall's glow) with an arrow that comes down into it.
QPixmap RecallMarkPicture() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 90, 220), 1.5));
  p.setBrush(QColor(190, 215, 255));
  p.drawEllipse(QRectF(2, 8.5, 12, 6));
  p.setPen(QPen(QColor(20, 40, 140), 1.6));
  p.drawLine(QPointF(8, 1.5), QPointF(8, 10));
  p.drawLine(QPointF(5, 7), QPointF(8, 10));
  p.drawLine(QPointF(11, 7), QPointF(8, 10));
  return pm;
}

}  // namespace

void TMain::BuildRoutePage() {
  FindBtn = RouteForm->FindBtn;
  Total = RouteForm->Total;
  FromCursorBtn = RouteForm->FromCursorBtn;
  CursorPicture = CursorMarkPicture();
  RecallPicture = RecallMarkPicture();
  FindBtn->setIcon(RoutePicture());
  FromCursorBtn->setIcon(QIcon(CursorPicture));
  // The boxes grow with the page; Total keeps its right edge 8 pixels inside the page's and
  // grows to the left with its text. The instruction above them takes the page's width, so
  // that it is read whole wherever the page is wide enough.
  StretchToRight(RouteForm->Label3, 0);
  StretchToRight(StartP, 0);
  StretchToRight(EndP, 0);
  StretchToRight(Total, 8);
  connect(RouteList, &QListView::clicked, this, [this] { NearbyClick(RouteList); });
  connect(RouteList, &QListView::doubleClicked, this, [this] { RouteListDblClick(); });
  // Every pick in a drop-down names that end, the entry shown already too; so do Return and
  // leaving the box with a text that names a choice.
  connect(StartP, &QComboBox::activated, this, [this](int i) { StartPChange(i); });
  connect(EndP, &QComboBox::activated, this, [this](int i) { EndPChange(i); });
  // Typing offers every place of the world by name; picking an offer is a pick.
  auto* names = new PlaceNames(*Doc, this);
  for (const auto& [box, role] :
       {std::pair{StartP, RouteRole::Start}, std::pair{EndP, RouteRole::End}}) {
    OnEnter(box, [this, role] { TakeRouteBoxText(role); });
    OnExit(box, [this, role] { TakeRouteBoxText(role); });
    new PlaceCompleter(*box, *Doc, *names, [this, role](ItemRef ref) { SetRouteEnd(role, ref); });
  }
  // The page shown: the names are taken while the player looks, before the first letter.
  connect(MainPage, &QTabWidget::currentChanged, names, [this, names] {
    if (MainPage->currentWidget() == RouteSheet) names->Refresh();
  });
  connect(FindBtn, &QPushButton::clicked, this, [this] { FindBtnClick(); });
  connect(FromCursorBtn, &QPushButton::clicked, this, [this] { FromCursorBtnClick(); });
  // Ctrl+C in the list copies the whole route, not the text of one row.
  RouteList->SetCopy([this] { CopyRoute(); });
  // The map highlights the steps of the row selected, however it was chosen.
  connect(RouteList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (Canvas) Canvas->SetRouteRow(RouteList->currentRow());
  });
  Worker = new RouteWorker(this);
  Worker->OnPlanned = [this](const StopsPlan& plan) { RoutePlanned(plan); };
  BuildTravelControls();
}

void TMain::StartPChange(int choice) {
  if (Reacting && choice >= 0) SetRouteEnd(RouteRole::Start, StartP->itemData(choice).toInt());
}

void TMain::EndPChange(int choice) {
  if (Reacting && choice >= 0) SetRouteEnd(RouteRole::End, EndP->itemData(choice).toInt());
}

void TMain::SetRouteEnd(RouteRole role, int ref) {
  (role == RouteRole::Start ? Refs.RouteStart : Refs.RouteEnd) = ref;
  ShowRouteEnds();
}

void TMain::TakeRouteBoxText(RouteRole role) {
  if (!Reacting) return;
  QComboBox* box = role == RouteRole::Start ? StartP : EndP;
  const int end = role == RouteRole::Start ? Refs.RouteStart : Refs.RouteEnd;
  const Node* n = world().ItemByRef(end, false);
  const QString text = box->currentText();
  if (n && text == n->LabelText()) return;  // what the box shows already
  if (text.trimmed().isEmpty()) {
    SetRouteEnd(role, -1);
    return;
  }
  const int choice = box->findText(text.trimmed(), Qt::MatchFixedString);
  auto* completer = box->findChild<PlaceCompleter*>();
  const ItemRef named = completer ? completer->Named(text) : -1;
  if (choice >= 0) {
    SetRouteEnd(role, box->itemData(choice).toInt());
  } else if (named >= 0) {
    SetRouteEnd(role, named);  // a place elsewhere, its name typed out whole
  } else {
    ShowRouteEnds();  // a text that names no place gives way to the end there is
  }
}

void TMain::ShowRouteEnds() {
  const NotReacting quiet(Reacting);
  for (const auto& [box, ref] :
       {std::pair{StartP, Refs.RouteStart}, std::pair{EndP, Refs.RouteEnd}}) {
    const Node* n = world().ItemByRef(ref, false);
    const QString label = n ? n->LabelText() : QString();
    if (box->currentText() != label) box->setEditText(label);
  }
}

void TMain::FindBtnClick() {
  // The route ends are world items; a reference that names none (never chosen, or the item
  // was deleted and ChangeItems cleared it) plans nothing and Total says what is missing.
  PlanRoute(world().ItemByRef(Refs.RouteStart, false), std::nullopt);
}

void TMain::FromCursorBtnClick() {
  PlanRoute(nullptr, CoordPair{Selection.CursorX, Selection.CursorY});
}

void TMain::PlanRoute(const Node* start, const std::optional<CoordPair>& from) {
  const bool withStops = Travel.Stops().Count() > 0;
  Requested = {world().RefOf(start), from, withStops,
               withStops ? Travel.StopItems(world()) : std::vector<const Node*>{}, Doc->Revision()};
  const Node* end = world().ItemByRef(Refs.RouteEnd, false);
  // The list keeps the route it had until the new one is there; Total says it is coming (a
  // plan that needs no search is shown before anything is painted).
  Total->setText(QStringLiteral("Planning..."));
  Total->setToolTip(QString());
  if (withStops) {
    Worker->Start(world().Items, start, from, Requested.Stops, end, Travel.ForRoutes(world()),
                  Travel.BestOrder());
  } else {
    Worker->Start(world().Items, start, from, end, Travel.ForRoutes(world()));
  }
}

void TMain::RoutePlanned(const StopsPlan& plan) {
  // The plan names items by their positions then, and the stops by address: after a change of
  // the world either may name another item, or none. It is planned again from what there is.
  if (Doc->Revision() != Requested.Revision) {
    if (Requested.From)
      FromCursorBtnClick();
    else
      FindBtnClick();
    return;
  }
  const Node* start = Requested.From ? nullptr : world().ItemByRef(Requested.Start, false);
  if (!Requested.WithStops) {
    ShowRoute(plan.Route, {}, start, Requested.From, RouteTotalText(plan.Route));
    return;
  }
  const RouteTotal total = StopsTotalText(plan, world().Items, Requested.Stops);
  // The stops list shows the order the route visits them in.
  std::vector<int> identity(plan.Order.size());
  for (size_t i = 0; i < identity.size(); ++i) identity[i] = static_cast<int>(i);
  if (plan.Route.Status == RouteStatus::Found && plan.Order != identity &&
      Travel.ReorderStops(plan.Order)) {
    statusBar()->showMessage(QStringLiteral("The stops are listed in the best order."));
  }
  ShowRoute(plan.Route, plan.Pieces, start, Requested.From, total);
}

void TMain::RouteInputsChanged() {
  Shown.Valid = false;
  if (!Worker->Busy()) return;
  if (Requested.From)
    FromCursorBtnClick();
  else
    FindBtnClick();
}

void TMain::RelistRoute() {
  if (Shown.Valid) {
    ShowRoute(Shown.Plan, Shown.Pieces, world().ItemByRef(Shown.Start, false), Shown.From,
              Shown.Total);
  } else if (RouteList->count() > 0) {
    if (Shown.From)
      FromCursorBtnClick();
    else
      FindBtnClick();
  }
}

void TMain::ShowRoute(const RoutePlan& plan, const std::vector<RoutePiece>& pieces,
                      const Node* start, const std::optional<CoordPair>& from,
                      const RouteTotal& total) {
  Shown = {true, plan, pieces, world().RefOf(start), from, total};
  const ListedRoute listed =
      ListRoute(plan, pieces, {world().Items, start, from, Travel.Directions(), &ItemIndex()});
  RouteCopy = RouteText(plan, world().Items, listed.Rows, start, from);
  // A failed search empties the list too: the route of an earlier start or end beside a
  // Total that names a problem would read as the answer to this one. A leg still on the way
  // stays selected at its height in the list (the rest of a followed route).
  RouteList->setUpdatesEnabled(false);
  QStringList texts;
  ListRows rows = RowsWithTexts(*Doc, listed.Rows, texts);
  ShowRows(*RouteList, *RouteModel, std::move(rows), NoteListPlace(*RouteList), std::move(texts));
  RouteList->setUpdatesEnabled(true);
  Canvas->SetRoute(listed.Steps);
  Canvas->SetRouteRow(RouteList->currentRow());
  Total->setText(total.Text);
  Total->setToolTip(total.Detail);
  UpdateCount();
  RefreshMap();
  emit RouteShown();
}

void TMain::ReplanShownRoute() {
  // The options changed: the route shown, or the one being planned, is planned again at once.
  Shown.Valid = false;
  const bool planning = Worker->Busy();
  if (!planning && RouteList->count() == 0) return;
  if (planning ? Requested.From.has_value() : Shown.From.has_value())
    FromCursorBtnClick();
  else
    FindBtnClick();
}

void TMain::RouteListDblClick() {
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
  if (ref == RecallRowRef) return &RecallPicture;
  if (ref == CursorRowRef) return &CursorPicture;
  const Node* n = world().ItemByRef(ref, true);
  return n ? &KindPixmap(n->Kind) : nullptr;
}
