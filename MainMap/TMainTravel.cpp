// TMain: how the player travels besides walking and portals: the recall points, the portals
// routes avoid and the stops on the way, with the Route page's choices of how routes are
// planned and shown, as the page shows them, the menus offer them and the settings file keeps
// them.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>

#include "MainMap/TMain.h"
#include "ui_RoutePage.h"
#include "widgets/ItemListView.h"
#include "widgets/ItemRowDelegate.h"
#include "widgets/ItemRowModel.h"
#include "widgets/MapCanvas.h"

namespace {

QString AvoidedText(int count) {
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

void TMain::BuildTravelControls() {
  UseRecalls = RouteForm->UseRecalls;
  RecallList = RouteForm->RecallList;
  AvoidedLabel = RouteForm->AvoidedLabel;
  ClearAvoidedBtn = RouteForm->ClearAvoidedBtn;
  RouteForm->RecallPanel->setBackgroundRole(QPalette::Base);
  RecallModel = new ItemRowModel(RecallRows, this);
  RecallList->setModel(RecallModel);
  RecallList->setItemDelegate(RowPainter.get());
  // Room for every recall point there may be, so that the list never scrolls.
  RecallList->setFixedHeight(TravelOptions::MaxRecallPoints * ItemRowDelegate::RowHeight);
  connect(RecallList, &QListView::clicked, this, [this] { NearbyClick(RecallList); });
  connect(RecallList, &QListView::doubleClicked, this, [this] { NearbyDblClick(); });
  connect(UseRecalls, &QCheckBox::clicked, this, [this] { UseRecallsClick(); });
  connect(ClearAvoidedBtn, &QPushButton::clicked, this, [this] { ClearAvoidedBtnClick(); });
  // The stops and how routes are planned and shown.
  Directions = RouteForm->Directions;
  StopsPanel = RouteForm->StopsPanel;
  StopList = RouteForm->StopList;
  StopUpBtn = RouteForm->StopUpBtn;
  StopDownBtn = RouteForm->StopDownBtn;
  RemoveStopBtn = RouteForm->RemoveStopBtn;
  BestOrder = RouteForm->BestOrder;
  RouteForm->StopPanel->setBackgroundRole(QPalette::Base);
  StopModel = new ItemRowModel(StopRows, this);
  StopList->setModel(StopModel);
  StopList->setItemDelegate(RowPainter.get());
  connect(StopList, &QListView::clicked, this, [this] { NearbyClick(StopList); });
  connect(StopList, &QListView::doubleClicked, this, [this] { NearbyDblClick(); });
  new RowDrag(StopList, [this](int from, int to) { MoveStop(from, to); });
  connect(StopUpBtn, &QPushButton::clicked, this, [this] { StopUpBtnClick(); });
  connect(StopDownBtn, &QPushButton::clicked, this, [this] { StopDownBtnClick(); });
  connect(RemoveStopBtn, &QPushButton::clicked, this, [this] { RemoveStopBtnClick(); });
  connect(BestOrder, &QCheckBox::clicked, this, [this] { BestOrderClick(); });
  connect(Directions, &QCheckBox::clicked, this, [this] { DirectionsClick(); });
  Travel.OnChanged([this](TravelOptions::Change what) { TravelChanged(what); });
  ShowTravelOptions();
}

void TMain::TravelChanged(TravelOptions::Change what) {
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

void TMain::AddStop(int ref) {
  if (Travel.AddStop(world(), ref) == TravelOptions::Result::Full)
    statusBar()->showMessage(TravelOptions::FullText(TravelOptions::List::Stops));
}

void TMain::RemoveStop(int ref) { Travel.RemoveStop(ref); }

void TMain::MoveStop(int from, int to) {
  if (Travel.MoveStop(from, to)) StopList->setCurrentRow(to);  // the moved stop stays in hand
}

void TMain::StopUpBtnClick() {
  const int row = StopList->currentRow();
  if (row > 0) MoveStop(row, row - 1);
}

void TMain::StopDownBtnClick() {
  const int row = StopList->currentRow();
  if (row >= 0 && row + 1 < StopList->count()) MoveStop(row, row + 1);
}

void TMain::RemoveStopBtnClick() {
  const int row = StopList->currentRow();
  if (row < 0) return;
  RemoveStop(StopList->RefAt(row));
  // The next stop is at hand for the next click.
  StopList->setCurrentRow(std::min(row, StopList->count() - 1));
}

void TMain::BestOrderClick() { Travel.SetBestOrder(BestOrder->isChecked()); }

void TMain::DirectionsClick() { Travel.SetDirections(Directions->isChecked()); }

void TMain::UseAsRecallPoint(int ref) {
  if (Travel.AddRecallPoint(world(), ref) == TravelOptions::Result::Full)
    statusBar()->showMessage(TravelOptions::FullText(true));
}

void TMain::RemoveRecallPoint(int ref) { Travel.RemoveRecallPoint(ref); }

void TMain::AvoidInRoutes(int ref, bool avoid) {
  if (!avoid) {
    Travel.StopAvoiding(ref);
  } else if (Travel.AvoidPortal(world(), ref) == TravelOptions::Result::Full) {
    statusBar()->showMessage(TravelOptions::FullText(false));
  }
}

void TMain::UseRecallsClick() { Travel.SetUseRecalls(UseRecalls->isChecked()); }

void TMain::ClearAvoidedBtnClick() { Travel.ClearAvoided(); }

void TMain::KeepTravelOptions(bool renewed) {
  // Before the first load the entries read from the settings name no items yet.
  if (!Loaded) return;
  if (!renewed) {
    Travel.Follow(world());
    return;
  }
  const QString dropped = Travel.Renew(world());
  if (!dropped.isEmpty()) statusBar()->showMessage(dropped);
}

void TMain::WriteTravelSettings() {
  // Only values that differ from the file's reach it: an item renamed in the editor rewrites
  // its one entry, an unchanged list nothing. A value that says what a missing key says (a
  // free slot, recalls off) is not added, so that a player who never uses these options
  // finds no section of them in the file.
  const QString section(TravelOptions::Section);
  for (const auto& [key, value] : Travel.SettingValues(world())) {
    const bool nothingToSay = value.isEmpty() || value == QLatin1String("0");
    if (nothingToSay && !Ini->Value(section, key)) continue;
    Ini->SetValue(section, key, value);
  }
}

void TMain::ShowTravelOptions() {
  ItemRows rows;
  for (const ItemRef ref : Travel.RecallPoints().Refs())
    if (const Node* n = world().ItemByRef(ref, false)) rows.push_back({n->LabelText(), ref});
  RecallModel->Replace(std::move(rows));
  UseRecalls->setChecked(Travel.UseRecalls());
  const int avoided = Travel.AvoidedPortals().Count();
  AvoidedLabel->setText(AvoidedText(avoided));
  ClearAvoidedBtn->setEnabled(avoided > 0);
  // The map marks them (the canvas comes after the pages).
  if (Canvas) Canvas->SetAvoided(Travel.AvoidedPortals().Refs());
  ItemRows stops;
  for (const ItemRef ref : Travel.Stops().Refs())
    if (const Node* n = world().ItemByRef(ref, false)) stops.push_back({n->LabelText(), ref});
  const int selected = StopList->currentRow();
  StopModel->Replace(std::move(stops));
  // The list is as tall as its stops, so that it never scrolls; it shows while there are any.
  StopList->setFixedHeight(std::max(1, StopList->count()) * ItemRowDelegate::RowHeight);
  StopsPanel->setVisible(StopList->count() > 0);
  if (selected >= 0 && selected < StopList->count()) StopList->setCurrentRow(selected);
  BestOrder->setChecked(Travel.BestOrder());
  Directions->setChecked(Travel.Directions());
}

void TMain::AddTravelEntries(QMenu* menu, const std::vector<int>& refs) {
  // One submenu per action, each listing the items it applies to, as the route entries list
  // the items under the pointer.
  std::vector<int> use, remove, portals, stop, unstop;
  for (const int ref : refs) {
    const Node* n = world().ItemByRef(ref, false);
    if (!n) continue;
    (Travel.IsRecallPoint(ref) ? remove : use).push_back(ref);
    (Travel.IsStop(ref) ? unstop : stop).push_back(ref);
    if (n->Kind == KindPortal) portals.push_back(ref);
  }
  if (use.empty() && remove.empty()) return;
  menu->addSeparator();
  auto submenu = [&](const QString& caption, const std::vector<int>& items, auto action) {
    if (items.empty()) return;
    QMenu* sub = menu->addMenu(caption);
    for (const int ref : items) {
      const Node* n = world().ItemByRef(ref, false);
      QAction* entry = sub->addAction(Icons.Icon(n->Kind), n->LabelText());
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
    entry->setChecked(Travel.IsAvoided(ref));
    connect(entry, &QAction::triggered, this, [this, ref](bool on) { AvoidInRoutes(ref, on); });
  });
}

void TMain::AddTravelEntries(QMenu* menu, int ref) {
  const Node* n = world().ItemByRef(ref, false);
  if (!n) return;
  menu->addSeparator();
  if (Travel.IsStop(ref)) {
    connect(menu->addAction(QStringLiteral("Remove Stop")), &QAction::triggered, this,
            [this, ref] { RemoveStop(ref); });
  } else {
    connect(menu->addAction(QStringLiteral("Add as Stop")), &QAction::triggered, this,
            [this, ref] { AddStop(ref); });
  }
  if (Travel.IsRecallPoint(ref)) {
    connect(menu->addAction(QStringLiteral("Remove Recall Point")), &QAction::triggered, this,
            [this, ref] { RemoveRecallPoint(ref); });
  } else {
    connect(menu->addAction(QStringLiteral("Use as Recall Point")), &QAction::triggered, this,
            [this, ref] { UseAsRecallPoint(ref); });
  }
  if (n->Kind != KindPortal) return;
  QAction* avoid = menu->addAction(QStringLiteral("Avoid in Routes"));
  avoid->setCheckable(true);
  avoid->setChecked(Travel.IsAvoided(ref));
  connect(avoid, &QAction::triggered, this, [this, ref](bool on) { AvoidInRoutes(ref, on); });
}
