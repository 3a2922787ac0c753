// The Route page: its ends and boxes, the plans on the worker, the route shown, and the travel
// options as the page shows them, the menus offer them and the settings file keeps them.
#include "MainMap/RoutePage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>

#include "mapview/Colors.h"
#include "navigation/PlaceNames.h"
#include "navigation/RouteWorker.h"
#include "platform/EditEvents.h"
#include "platform/SettingsStore.h"
#include "ui_RoutePage.h"
#include "widgets/ItemListFill.h"
#include "widgets/ItemListView.h"
#include "widgets/ItemRowDelegate.h"
#include "widgets/ItemRowModel.h"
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

QString AvoidedCountText(int count) {
  return count == 1 ? QStringLiteral("1 portal avoided")
                    : QStringLiteral("%1 portals avoided").arg(count);
}

// A row of a list dragged to another place: pressed, moved past the drag distance and let go
// over another row (or below the last, which puts it last). The list's own selection follows
// the press only; the move is told to moved.
class RowDrag : public QObject {
 public:
  RowDrag(ItemListView* list, std::function<void(int from, int to)> moved)
      : QObject(list), List(list), Moved(std::move(moved)) {
    list->viewport()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const auto* e = static_cast<QMouseEvent*>(event);
        From = e->button() == Qt::LeftButton ? List->RowAt(e->position().toPoint()) : -1;
        Pressed = e->position().toPoint();
        Dragging = false;
        return false;
      }
      case QEvent::MouseMove: {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (From < 0 || !(e->buttons() & Qt::LeftButton)) return false;
        if (!Dragging && (e->position().toPoint() - Pressed).manhattanLength() >=
                             QApplication::startDragDistance())
          Dragging = true;
        return Dragging;  // the list's selection does not follow the drag
      }
      case QEvent::MouseButtonRelease: {
        const auto* e = static_cast<QMouseEvent*>(event);
        const bool dropped = Dragging && e->button() == Qt::LeftButton;
        const int from = From;
        From = -1;
        Dragging = false;
        if (!dropped) return false;
        int to = List->RowAt(e->position().toPoint());
        if (to < 0) to = List->count() - 1;
        if (to != from) Moved(from, to);
        return true;
      }
      default:
        return false;
    }
  }

 private:
  ItemListView* List;
  std::function<void(int, int)> Moved;
  int From = -1;
  QPoint Pressed;
  bool Dragging = false;
};

}  // namespace

RoutePage::RoutePage(WorldDocument& doc, ItemRefs& refs, SettingsStore& ini, ItemRowDelegate* rows,
                     RouteHost& host, QWidget* parent)
    : QWidget(parent),
      Form(std::make_unique<Ui::RoutePage>()),
      Doc(doc),
      Refs(refs),
      Ini(ini),
      RowPainter(rows),
      Host(host) {
  Form->setupUi(this);
  StartP = Form->StartP;
  EndP = Form->EndP;
  RouteList = Form->RouteList;
  FindBtn = Form->FindBtn;
  Total = Form->Total;
  FromCursorBtn = Form->FromCursorBtn;
  Form->Panel6->setBackgroundRole(QPalette::Base);
  // A route with a stop gone is no route: the list goes as a whole, and so does its copy.
  RouteModel = new ItemListModel(Doc, this, RouteRowText, true);
  connect(RouteModel, &ItemListModel::RowsDropped, this, [this] { RouteCopy.clear(); });
  RouteChoices = new ItemListModel(Doc, this);
  RouteList->setModel(RouteModel);
  RouteList->setItemDelegate(RowPainter);
  // The choices are every item listed, a million of them in the largest worlds: neither a box
  // nor its drop-down ever measures them one by one (every row is as high as the first, and
  // the box is as wide as the page makes it).
  for (QComboBox* box : {StartP, EndP}) {
    box->setModel(RouteChoices);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto* choices = qobject_cast<QListView*>(box->view())) choices->setUniformItemSizes(true);
  }
  CursorPicture = CursorMarkPicture();
  RecallPicture = RecallMarkPicture();
  FindBtn->setIcon(RoutePicture());
  FromCursorBtn->setIcon(QIcon(CursorPicture));
  // The boxes grow with the page; Total keeps its right edge 8 pixels inside the page's and
  // grows to the left with its text. The instruction above them takes the page's width, so
  // that it is read whole wherever the page is wide enough.
  StretchToRight(Form->Label3, 0);
  StretchToRight(StartP, 0);
  StretchToRight(EndP, 0);
  StretchToRight(Total, 8);
  connect(RouteList, &QListView::clicked, this, [this] { Host.ListClicked(RouteList); });
  connect(RouteList, &QListView::doubleClicked, this, [this] { RouteListDblClick(); });
  // Every pick in a drop-down names that end, the entry shown already too; so do Return and
  // leaving the box with a text that names a choice.
  connect(StartP, &QComboBox::activated, this, [this](int i) { StartPChange(i); });
  connect(EndP, &QComboBox::activated, this, [this](int i) { EndPChange(i); });
  // Typing offers every place of the world by name; picking an offer is a pick.
  Names = new PlaceNames(Doc, this);
  for (const auto& [box, role] :
       {std::pair{StartP, RouteRole::Start}, std::pair{EndP, RouteRole::End}}) {
    OnEnter(box, [this, role] { TakeRouteBoxText(role); });
    OnExit(box, [this, role] { TakeRouteBoxText(role); });
    new PlaceCompleter(*box, Doc, *Names, [this, role](ItemRef ref) { SetRouteEnd(role, ref); });
  }
  connect(FindBtn, &QPushButton::clicked, this, [this] { FindBtnClick(); });
  connect(FromCursorBtn, &QPushButton::clicked, this, [this] { FromCursorBtnClick(); });
  // Ctrl+C in the list copies the whole route, not the text of one row.
  RouteList->SetCopy([this] { CopyRoute(); });
  // The map highlights the steps of the row selected, however it was chosen.
  connect(RouteList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { Host.DrawRouteRow(RouteList->currentRow()); });
  Planner = new RouteWorker(this);
  Planner->OnPlanned = [this](const StopsPlan& plan) { RoutePlanned(plan); };
  BuildTravelControls();
  const std::pair<QWidget*, const char*> names[] = {
      {StartP, "Start of the route"},
      {EndP, "End of the route"},
      {RouteList, "Route"},
      {RecallList, "Recall points"},
  };
  for (const auto& [control, name] : names) control->setAccessibleName(QString::fromLatin1(name));
  // What a drop-down's text box is, it says by its control.
  for (QComboBox* box : {StartP, EndP}) box->lineEdit()->setAccessibleName(box->accessibleName());
  // A row chosen with the keyboard is chosen as a click chooses it.
  for (ItemListView* list : {RouteList, RecallList})
    connect(list, &ItemListView::RowChosenByKey, this, [this, list] { Host.ListClicked(list); });
}

RoutePage::~RoutePage() {
  // The controls, the models and the worker go first, while the rows, the options and the plans
  // they show and use still exist.
  while (!children().isEmpty()) delete children().constFirst();
}

const World& RoutePage::world() const { return Doc.Data(); }

void RoutePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The page shown: the names are taken while the player looks, before the first letter.
  if (!event->spontaneous()) Names->Refresh();
}

ItemRowModel* RoutePage::ShowItemRows(ItemListView* list, ItemRows& rows) {
  auto* model = new ItemRowModel(rows, this);
  list->setModel(model);
  list->setItemDelegate(RowPainter);
  connect(list, &QListView::clicked, this, [this, list] { Host.ListClicked(list); });
  connect(list, &QListView::doubleClicked, this, [this] { Host.ListOpened(); });
  return model;
}

void RoutePage::BuildTravelControls() {
  UseRecalls = Form->UseRecalls;
  RecallList = Form->RecallList;
  AvoidedLabel = Form->AvoidedLabel;
  ClearAvoidedBtn = Form->ClearAvoidedBtn;
  Form->RecallPanel->setBackgroundRole(QPalette::Base);
  RecallModel = ShowItemRows(RecallList, RecallRows);
  // Room for every recall point there may be, so that the list never scrolls.
  RecallList->setFixedHeight(TravelOptions::MaxRecallPoints * ItemRowDelegate::RowHeight);
  connect(UseRecalls, &QCheckBox::clicked, this, [this] { UseRecallsClick(); });
  connect(ClearAvoidedBtn, &QPushButton::clicked, this, [this] { ClearAvoidedBtnClick(); });
  // The stops and how routes are planned and shown.
  Directions = Form->Directions;
  StopsPanel = Form->StopsPanel;
  StopList = Form->StopList;
  StopUpBtn = Form->StopUpBtn;
  StopDownBtn = Form->StopDownBtn;
  RemoveStopBtn = Form->RemoveStopBtn;
  BestOrder = Form->BestOrder;
  Form->StopPanel->setBackgroundRole(QPalette::Base);
  StopModel = ShowItemRows(StopList, StopRows);
  new RowDrag(StopList, [this](int from, int to) { MoveStop(from, to); });
  connect(StopUpBtn, &QPushButton::clicked, this, [this] { StopUpBtnClick(); });
  connect(StopDownBtn, &QPushButton::clicked, this, [this] { StopDownBtnClick(); });
  connect(RemoveStopBtn, &QPushButton::clicked, this, [this] { RemoveStopBtnClick(); });
  connect(BestOrder, &QCheckBox::clicked, this, [this] { BestOrderClick(); });
  connect(Directions, &QCheckBox::clicked, this, [this] { DirectionsClick(); });
  Options.OnChanged([this](TravelOptions::Change what) { TravelChanged(what); });
  ShowTravelOptions();
}

void RoutePage::ShowChoices(const std::vector<ItemId>& ids) {
  for (QWidget* w : {StartP, EndP}) w->setUpdatesEnabled(false);
  const QString startText = StartP->currentText();
  const QString endText = EndP->currentText();
  {
    const NotReacting quiet(Reacting);
    if (RouteChoices->SetIds(ids)) {
      // No entry is chosen after a refill: picking any entry, the first included, is a change.
      StartP->setCurrentIndex(-1);
      EndP->setCurrentIndex(-1);
    }
    for (QWidget* w : {StartP, EndP}) w->setUpdatesEnabled(true);
    EndP->setEditText(endText);
    StartP->setEditText(startText);
  }
}

void RoutePage::FocusStart() { StartP->setFocus(); }

void RoutePage::ReadTravelSettings() {
  const QString travel(TravelOptions::Section);
  Options.ReadSettings([this, &travel](const QString& key) { return Ini.Value(travel, key); });
}

void RoutePage::NoteRouteItems() {
  Options.Capture(world());
  RowsBefore = RouteModel->Rows();
  KeysBefore.clear();
  for (const ListRow& r : RowsBefore)
    KeysBefore.push_back(r.Id != 0 ? KeyOfRef(world(), Doc.RefOf(r.Id)) : ItemKey{});
}

void RoutePage::RenewRoute() {
  const ListRows before = std::move(RowsBefore);
  const std::vector<ItemKey> keys = std::move(KeysBefore);
  RowsBefore.clear();
  KeysBefore.clear();
  if (before.empty()) return;
  ListRows rows;
  bool whole = true;
  for (size_t k = 0; k < before.size(); ++k) {
    ListRow r = before[k];
    if (r.Id == 0) {
      rows.push_back(r);
      continue;
    }
    const int ref = RefOfKey(world(), keys[k]);
    if (ref < 0) {
      whole = false;
      break;
    }
    r.Id = Doc.IdOf(ref);
    rows.push_back(r);
  }
  if (!whole) rows.clear();
  RouteModel->SetRows(std::move(rows));
  if (RouteModel->Count() == 0) RouteCopy.clear();
}

std::vector<ItemListView*> RoutePage::Lists() const { return {RouteList, RecallList, StopList}; }

const QPixmap* RoutePage::RowMark(int ref) const {
  if (ref == RecallRowRef) return &RecallPicture;
  if (ref == CursorRowRef) return &CursorPicture;
  return nullptr;
}

void RoutePage::CopyRoute() {
  if (RouteCopy.isEmpty()) return;
  Host.CopyText(RouteCopy);
  Host.ShowMessage(QStringLiteral("The route is on the clipboard."));
}

QString RoutePage::TotalText() const { return Total->text(); }
QString RoutePage::TotalDetail() const { return Total->toolTip(); }
QString RoutePage::AvoidedText() const { return AvoidedLabel->text(); }
int RoutePage::RouteRowCount() const { return RouteList->count(); }

QStringList RoutePage::RouteRowTexts() const {
  QStringList texts;
  for (int i = 0; i < RouteList->count(); ++i) texts << RouteList->TextAt(i);
  return texts;
}

QList<int> RoutePage::RouteRowRefs() const {
  QList<int> refs;
  for (int i = 0; i < RouteList->count(); ++i) refs << RouteList->RefAt(i);
  return refs;
}

QList<int> RoutePage::RecallRefs() const {
  QList<int> refs;
  for (int i = 0; i < RecallList->count(); ++i) refs << RecallList->RefAt(i);
  return refs;
}

void RoutePage::RouteListDblClick() {
  // The click before the double click has selected the leg's item and put the cursor on it.
  Host.RouteRowOpened();
}

void RoutePage::StartPChange(int choice) {
  if (Reacting && choice >= 0) SetRouteEnd(RouteRole::Start, StartP->itemData(choice).toInt());
}

void RoutePage::EndPChange(int choice) {
  if (Reacting && choice >= 0) SetRouteEnd(RouteRole::End, EndP->itemData(choice).toInt());
}

void RoutePage::SetRouteEnd(RouteRole role, int ref) {
  (role == RouteRole::Start ? Refs.RouteStart : Refs.RouteEnd) = ref;
  ShowRouteEnds();
}

void RoutePage::TakeRouteBoxText(RouteRole role) {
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

void RoutePage::ShowRouteEnds() {
  const NotReacting quiet(Reacting);
  for (const auto& [box, ref] :
       {std::pair{StartP, Refs.RouteStart}, std::pair{EndP, Refs.RouteEnd}}) {
    const Node* n = world().ItemByRef(ref, false);
    const QString label = n ? n->LabelText() : QString();
    if (box->currentText() != label) box->setEditText(label);
  }
}

void RoutePage::FindBtnClick() {
  // The route ends are world items; a reference that names none (never chosen, or the item
  // was deleted and ChangeItems cleared it) plans nothing and Total says what is missing.
  PlanRoute(world().ItemByRef(Refs.RouteStart, false), std::nullopt);
}

void RoutePage::FromCursorBtnClick() { PlanRoute(nullptr, Host.CursorLocation()); }

void RoutePage::PlanRoute(const Node* start, const std::optional<CoordPair>& from) {
  const bool withStops = Options.Stops().Count() > 0;
  Requested = {world().RefOf(start), from, withStops,
               withStops ? Options.StopItems(world()) : std::vector<const Node*>{}, Doc.Revision()};
  const Node* end = world().ItemByRef(Refs.RouteEnd, false);
  // The list keeps the route it had until the new one is there; Total says it is coming (a
  // plan that needs no search is shown before anything is painted).
  Total->setText(QStringLiteral("Planning..."));
  Total->setToolTip(QString());
  if (withStops) {
    Planner->Start(world().Items, start, from, Requested.Stops, end, Options.ForRoutes(world()),
                   Options.BestOrder());
  } else {
    Planner->Start(world().Items, start, from, end, Options.ForRoutes(world()));
  }
}

void RoutePage::RoutePlanned(const StopsPlan& plan) {
  // The plan names items by their positions then, and the stops by address: after a change of
  // the world either may name another item, or none. It is planned again from what there is.
  if (Doc.Revision() != Requested.Revision) {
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
      Options.ReorderStops(plan.Order)) {
    Host.ShowMessage(QStringLiteral("The stops are listed in the best order."));
  }
  ShowRoute(plan.Route, plan.Pieces, start, Requested.From, total);
}

void RoutePage::RouteInputsChanged() {
  Shown.Valid = false;
  if (!Planner->Busy()) return;
  if (Requested.From)
    FromCursorBtnClick();
  else
    FindBtnClick();
}

void RoutePage::RelistRoute() {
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

void RoutePage::ShowRoute(const RoutePlan& plan, const std::vector<RoutePiece>& pieces,
                          const Node* start, const std::optional<CoordPair>& from,
                          const RouteTotal& total) {
  Shown = {true, plan, pieces, world().RefOf(start), from, total};
  const ListedRoute listed =
      ListRoute(plan, pieces, {world().Items, start, from, Options.Directions(), &Doc.Index()});
  RouteCopy = RouteText(plan, world().Items, listed.Rows, start, from);
  // A failed search empties the list too: the route of an earlier start or end beside a
  // Total that names a problem would read as the answer to this one. A leg still on the way
  // stays selected at its height in the list (the rest of a followed route).
  RouteList->setUpdatesEnabled(false);
  QStringList texts;
  ListRows rows = RowsWithTexts(Doc, listed.Rows, texts);
  ShowRows(*RouteList, *RouteModel, std::move(rows), NoteListPlace(*RouteList), std::move(texts));
  RouteList->setUpdatesEnabled(true);
  Host.DrawRoute(listed.Steps, RouteList->currentRow());
  Total->setText(total.Text);
  Total->setToolTip(total.Detail);
  emit RouteShown();
}

void RoutePage::ReplanShownRoute() {
  // The options changed: the route shown, or the one being planned, is planned again at once.
  Shown.Valid = false;
  const bool planning = Planner->Busy();
  if (!planning && RouteList->count() == 0) return;
  if (planning ? Requested.From.has_value() : Shown.From.has_value())
    FromCursorBtnClick();
  else
    FindBtnClick();
}

void RoutePage::TravelChanged(TravelOptions::Change what) {
  WriteTravelSettings();
  ShowTravelOptions();
  using Change = TravelOptions::Change;
  switch (what) {
    case Change::Recalls:
    case Change::Avoided:
      // Planned again at once, so that the route shown follows the options.
      ReplanShownRoute();
      break;
    case Change::Stops:
    case Change::BestOrder:
    case Change::Items:
      RouteInputsChanged();
      break;
    case Change::Directions:
      RelistRoute();
      break;
    case Change::StopsOrdered:
      break;  // the plan that found the order is the one shown
  }
}

void RoutePage::AddStop(int ref) {
  if (Options.AddStop(world(), ref) == TravelOptions::Result::Full)
    Host.ShowMessage(TravelOptions::FullText(TravelOptions::List::Stops));
}

void RoutePage::RemoveStop(int ref) { Options.RemoveStop(ref); }

void RoutePage::MoveStop(int from, int to) {
  if (Options.MoveStop(from, to)) StopList->setCurrentRow(to);  // the moved stop stays in hand
}

void RoutePage::StopUpBtnClick() {
  const int row = StopList->currentRow();
  if (row > 0) MoveStop(row, row - 1);
}

void RoutePage::StopDownBtnClick() {
  const int row = StopList->currentRow();
  if (row >= 0 && row + 1 < StopList->count()) MoveStop(row, row + 1);
}

void RoutePage::RemoveStopBtnClick() {
  const int row = StopList->currentRow();
  if (row < 0) return;
  RemoveStop(StopList->RefAt(row));
  // The next stop is at hand for the next click.
  StopList->setCurrentRow(std::min(row, StopList->count() - 1));
}

void RoutePage::BestOrderClick() { Options.SetBestOrder(BestOrder->isChecked()); }

void RoutePage::DirectionsClick() { Options.SetDirections(Directions->isChecked()); }

void RoutePage::UseAsRecallPoint(int ref) {
  if (Options.AddRecallPoint(world(), ref) == TravelOptions::Result::Full)
    Host.ShowMessage(TravelOptions::FullText(true));
}

void RoutePage::RemoveRecallPoint(int ref) { Options.RemoveRecallPoint(ref); }

void RoutePage::AvoidInRoutes(int ref, bool avoid) {
  if (!avoid) {
    Options.StopAvoiding(ref);
  } else if (Options.AvoidPortal(world(), ref) == TravelOptions::Result::Full) {
    Host.ShowMessage(TravelOptions::FullText(false));
  }
}

void RoutePage::UseRecallsClick() { Options.SetUseRecalls(UseRecalls->isChecked()); }

void RoutePage::ClearAvoidedBtnClick() { Options.ClearAvoided(); }

void RoutePage::KeepTravelOptions(bool renewed) {
  if (!renewed) {
    Options.Follow(world());
    return;
  }
  const QString dropped = Options.Renew(world());
  if (!dropped.isEmpty()) Host.ShowMessage(dropped);
}

void RoutePage::WriteTravelSettings() {
  // Only values that differ from the file's reach it: an item renamed in the editor rewrites
  // its one entry, an unchanged list nothing. A value that says what a missing key says (a
  // free slot, recalls off) is not added, so that a player who never uses these options
  // finds no section of them in the file.
  const QString section(TravelOptions::Section);
  for (const auto& [key, value] : Options.SettingValues(world())) {
    const bool nothingToSay = value.isEmpty() || value == QLatin1String("0");
    if (nothingToSay && !Ini.Value(section, key)) continue;
    Ini.SetValue(section, key, value);
  }
}

void RoutePage::ShowTravelOptions() {
  ItemRows rows;
  for (const ItemRef ref : Options.RecallPoints().Refs())
    if (const Node* n = world().ItemByRef(ref, false)) rows.push_back({n->LabelText(), ref});
  RecallModel->Replace(std::move(rows));
  UseRecalls->setChecked(Options.UseRecalls());
  const int avoided = Options.AvoidedPortals().Count();
  AvoidedLabel->setText(AvoidedCountText(avoided));
  ClearAvoidedBtn->setEnabled(avoided > 0);
  Host.DrawAvoided(Options.AvoidedPortals().Refs());
  ItemRows stops;
  for (const ItemRef ref : Options.Stops().Refs())
    if (const Node* n = world().ItemByRef(ref, false)) stops.push_back({n->LabelText(), ref});
  const int selected = StopList->currentRow();
  StopModel->Replace(std::move(stops));
  // The list is as tall as its stops, so that it never scrolls; it shows while there are any.
  StopList->setFixedHeight(std::max(1, StopList->count()) * ItemRowDelegate::RowHeight);
  StopsPanel->setVisible(StopList->count() > 0);
  if (selected >= 0 && selected < StopList->count()) StopList->setCurrentRow(selected);
  BestOrder->setChecked(Options.BestOrder());
  Directions->setChecked(Options.Directions());
}

void RoutePage::AddTravelEntries(QMenu* menu, const std::vector<int>& refs) {
  // One submenu per action, each listing the items it applies to, as the route entries list
  // the items under the pointer.
  std::vector<int> use, remove, portals, stop, unstop;
  for (const int ref : refs) {
    const Node* n = world().ItemByRef(ref, false);
    if (!n) continue;
    (Options.IsRecallPoint(ref) ? remove : use).push_back(ref);
    (Options.IsStop(ref) ? unstop : stop).push_back(ref);
    if (n->Kind == KindPortal) portals.push_back(ref);
  }
  if (use.empty() && remove.empty()) return;
  menu->addSeparator();
  auto submenu = [&](const QString& caption, const std::vector<int>& items, auto action) {
    if (items.empty()) return;
    QMenu* sub = menu->addMenu(caption);
    for (const int ref : items) {
      const Node* n = world().ItemByRef(ref, false);
      QAction* entry = sub->addAction(Host.KindIcon(n->Kind), n->LabelText());
      action(entry, ref);
    }
  };
  submenu(QStringLiteral("Add as Stop"), stop, [this](QAction* entry, int ref) {
    connect(entry, &QAction::triggered, this, [this, ref] { AddStop(ref); });
  });
  submenu(QStringLiteral("Remove Stop"), unstop, [this](QAction* entry, int ref) {
    connect(entry, &QAction::triggered, this, [this, ref] { RemoveStop(ref); });
  });
  submenu(QStringLiteral("Use as Recall Point"), use, [this](QAction* entry, int ref) {
    connect(entry, &QAction::triggered, this, [this, ref] { UseAsRecallPoint(ref); });
  });
  submenu(QStringLiteral("Remove Recall Point"), remove, [this](QAction* entry, int ref) {
    connect(entry, &QAction::triggered, this, [this, ref] { RemoveRecallPoint(ref); });
  });
  submenu(QStringLiteral("Avoid in Routes"), portals, [this](QAction* entry, int ref) {
    entry->setCheckable(true);
    entry->setChecked(Options.IsAvoided(ref));
    connect(entry, &QAction::triggered, this, [this, ref](bool on) { AvoidInRoutes(ref, on); });
  });
}

void RoutePage::AddTravelEntries(QMenu* menu, int ref) {
  const Node* n = world().ItemByRef(ref, false);
  if (!n) return;
  menu->addSeparator();
  if (Options.IsStop(ref)) {
    connect(menu->addAction(QStringLiteral("Remove Stop")), &QAction::triggered, this,
            [this, ref] { RemoveStop(ref); });
  } else {
    connect(menu->addAction(QStringLiteral("Add as Stop")), &QAction::triggered, this,
            [this, ref] { AddStop(ref); });
  }
  if (Options.IsRecallPoint(ref)) {
    connect(menu->addAction(QStringLiteral("Remove Recall Point")), &QAction::triggered, this,
            [this, ref] { RemoveRecallPoint(ref); });
  } else {
    connect(menu->addAction(QStringLiteral("Use as Recall Point")), &QAction::triggered, this,
            [this, ref] { UseAsRecallPoint(ref); });
  }
  if (n->Kind != KindPortal) return;
  QAction* avoid = menu->addAction(QStringLiteral("Avoid in Routes"));
  avoid->setCheckable(true);
  avoid->setChecked(Options.IsAvoided(ref));
  connect(avoid, &QAction::triggered, this, [this, ref](bool on) { AvoidInRoutes(ref, on); });
}
