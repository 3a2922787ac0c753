// TMain: how the player travels besides walking and portals: the recall points and the
// portals routes avoid, as the Route page shows them, the menus offer them and the settings
// file keeps them.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>

#include "MainMap/ItemListView.h"
#include "MainMap/ItemRowDelegate.h"
#include "MainMap/ItemRowModel.h"
#include "MainMap/MapCanvas.h"
#include "MainMap/TMain.h"
#include "ui_RoutePage.h"

namespace {

QString AvoidedText(int count) {
  return count == 1 ? QStringLiteral("1 portal avoided")
                    : QStringLiteral("%1 portals avoided").arg(count);
}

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
  ShowTravelOptions();
}

void TMain::UseAsRecallPoint(int ref) {
  if (Travel.AddRecallPoint(*world, ref) == TravelOptions::Result::Full)
    statusBar()->showMessage(TravelOptions::FullText(true));
  WriteTravelSettings();
  ShowTravelOptions();
  ReplanShownRoute();
}

void TMain::RemoveRecallPoint(int ref) {
  Travel.RemoveRecallPoint(ref);
  WriteTravelSettings();
  ShowTravelOptions();
  ReplanShownRoute();
}

void TMain::AvoidInRoutes(int ref, bool avoid) {
  if (!avoid) {
    Travel.StopAvoiding(ref);
  } else if (Travel.AvoidPortal(*world, ref) == TravelOptions::Result::Full) {
    statusBar()->showMessage(TravelOptions::FullText(false));
  }
  WriteTravelSettings();
  ShowTravelOptions();
  ReplanShownRoute();
}

void TMain::UseRecallsClick() {
  Travel.UseRecalls = UseRecalls->isChecked();
  WriteTravelSettings();
  ReplanShownRoute();
}

void TMain::ClearAvoidedBtnClick() {
  Travel.ClearAvoided();
  WriteTravelSettings();
  ShowTravelOptions();
  ReplanShownRoute();
}

void TMain::KeepTravelOptions(bool renewed) {
  // Before the first load the entries read from the settings name no items yet.
  if (!Loaded) return;
  if (renewed) {
    const QString dropped = Travel.Renew(*world);
    if (!dropped.isEmpty()) statusBar()->showMessage(dropped);
  } else {
    Travel.Capture(*world);
  }
  WriteTravelSettings();
  ShowTravelOptions();
}

void TMain::WriteTravelSettings() {
  // Only values that differ from the file's reach it: an item renamed in the editor rewrites
  // its one entry, an unchanged list nothing. A value that says what a missing key says (a
  // free slot, recalls off) is not added, so that a player who never uses these options
  // finds no section of them in the file.
  const QString section(TravelOptions::Section);
  for (const auto& [key, value] : Travel.SettingValues(*world)) {
    const bool nothingToSay = value.isEmpty() || value == QLatin1String("0");
    if (nothingToSay && !Ini->Value(section, key)) continue;
    Ini->SetValue(section, key, value);
  }
}

void TMain::ShowTravelOptions() {
  ItemRows rows;
  for (const ItemRef ref : Travel.RecallPoints().Refs())
    if (const Node* n = world->ItemByRef(ref, false)) rows.push_back({n->LabelText(), ref});
  RecallModel->Replace(std::move(rows));
  UseRecalls->setChecked(Travel.UseRecalls);
  const int avoided = Travel.AvoidedPortals().Count();
  AvoidedLabel->setText(AvoidedText(avoided));
  ClearAvoidedBtn->setEnabled(avoided > 0);
  // The map marks them (the canvas comes after the pages).
  if (Canvas) Canvas->SetAvoided(Travel.AvoidedPortals().Refs());
}

void TMain::AddTravelEntries(QMenu* menu, const std::vector<int>& refs) {
  // One submenu per action, each listing the items it applies to, as the route entries list
  // the items under the pointer.
  std::vector<int> use, remove, portals;
  for (const int ref : refs) {
    const Node* n = world->ItemByRef(ref, false);
    if (!n) continue;
    (Travel.IsRecallPoint(ref) ? remove : use).push_back(ref);
    if (n->Kind == KindPortal) portals.push_back(ref);
  }
  if (use.empty() && remove.empty()) return;
  menu->addSeparator();
  auto submenu = [&](const QString& caption, const std::vector<int>& items, auto action) {
    if (items.empty()) return;
    QMenu* sub = menu->addMenu(caption);
    for (const int ref : items) {
      const Node* n = world->ItemByRef(ref, false);
      QAction* entry = sub->addAction(Icons.Icon(n->Kind), n->LabelText());
      action(entry, ref);
    }
  };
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
  const Node* n = world->ItemByRef(ref, false);
  if (!n) return;
  menu->addSeparator();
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
