// TMain: the main menu, with the display options of the Show and Options menus.
#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

#include "MainMap/TMain.h"
#include "navigation/ShowKindsRule.h"
#include "platform/Hints.h"
#include "platform/IniValues.h"
#include "platform/SettingsKeys.h"
#include "widgets/MapCanvas.h"
#include "widgets/PaintBox.h"

namespace {

// Builds the menu bar and handles the Show and Options menus. Options holds the real state of the
// display; the check marks are only a picture of it, set when a menu opens and again after each
// change. An option is changed through a reference to its member, then written to the settings and
// drawn. BuildMenus creates the File, Options, Show and Markers menus itself and leaves further
// entries to other Build methods, which rely on the menus already made.
QAction* Entry(QMenu* menu, const char* name, const QString& caption, const QString& hint) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(QString::fromLatin1(name));
  SetHint(a, hint);
  return a;
}

// Pictures of "All" and "None": a little stack of coloured marks, and the same crossed out.
QIcon ShowAllPicture(bool none) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  const QColor marks[] = {Qt::white, Qt::green, Qt::cyan, Qt::yellow};
  for (int i = 0; i < 4; ++i) {
    // Four marks in two columns and two rows, 7 pixels apart: i = 3 gives column 1 and row 1, so
    // its square starts at (8, 8).
    const QRect r(1 + (i % 2) * 7, 1 + (i / 2) * 7, 6, 6);
    p.fillRect(r, Qt::black);
    // Drawn one pixel inside the black square, which leaves a black frame around a field of 4 x 4.
    p.fillRect(r.adjusted(1, 1, -1, -1), none ? QColor(Qt::gray) : marks[i]);
  }
  if (none) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::red, 2));
    p.drawLine(2, 2, 14, 14);
    p.drawLine(14, 2, 2, 14);
  }
  return QIcon(pm);
}

struct KindEntrySpec {
  const char* Name;
  const char* Caption;
  // The number of the kind. It picks the icon, and as the entry's data it tells the filter which
  // kind was clicked.
  int Tag;
};
// The order here is the order in the menu, not that of the numbers. A new kind needs only a row of
// its own: the entry, its icon, its check mark and its handler all follow from the table.
constexpr KindEntrySpec KindEntrySpecs[] = {
    {"Towns1", "&Towns", 0},
    {"Lifestones1", "&Lifestones", 2},
    {"Portals1", "&Portals", 1},
    {"Dungeons1", "&Dungeons", 3},
    {"InterestPoints1", "&Interest Points", 5},
    {"Shops1", "&Shops", 6},
    {"FestivalStones1", "&Festival Stones", 7},
    {"Outposts1", "&Outposts", 8},
    {"Other1", "Othe&r", 4},
    {"Markers1", "&Markers", 20},
};

}  // namespace

void TMain::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));

  File1 = bar->addMenu(QStringLiteral("&File"));
  File1->setObjectName(QStringLiteral("File1"));
  Exit1 = Entry(File1, "Exit1", QStringLiteral("E&xit"), QStringLiteral("|Exit Vorlith"));
  connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });

  Options1 = bar->addMenu(QStringLiteral("&Options"));
  Options1->setObjectName(QStringLiteral("Options1"));
  Gridlines1 = Entry(Options1, "Gridlines1", QStringLiteral("&Gridlines"),
                     QStringLiteral("|Toggle gridline display on map"));
  PortalLines1 = Entry(Options1, "PortalLines1", QStringLiteral("Portal &Lines"),
                       QStringLiteral("|Show lines connecting portals"));
  Captions1 = Entry(Options1, "Captions1", QStringLiteral("Captions"),
                    QStringLiteral("|Display names of items on map"));
  Overview1 = Entry(Options1, "Overview1", QStringLiteral("&Overview"),
                    QStringLiteral("|Show the whole world small in a corner of the zoomed map"));
  Options1->addSeparator()->setObjectName(QStringLiteral("N3"));
  TownBackgroundColor1 =
      Entry(Options1, "TownBackgroundColor1", QStringLiteral("Town Background Color"),
            QStringLiteral("|Change the default background color of map in Town mode"));
  BuildingColor1 = Entry(Options1, "BuildingColor1", QStringLiteral("Building Color"),
                         QStringLiteral("|Fill color for buildings in Town mode"));
  Options1->addSeparator()->setObjectName(QStringLiteral("FollowClipboardSeparator"));
  // Its state is the window's FollowClipboard and not a member of Options, so it has a handler of
  // its own and does not go through ToggleOption.
  FollowClipboard1 = Entry(Options1, "FollowClipboard1", QStringLiteral("Follow clipboard /loc"),
                           QStringLiteral("|Move the cursor to a /loc location (or location "
                                          "code) copied in the game"));
  FollowClipboard1->setCheckable(true);
  connect(FollowClipboard1, &QAction::triggered, this, [this] { FollowClipboard1Click(); });
  // Being checkable, an entry flips its own mark when clicked, before its handler runs; the
  // handlers then set the mark from the option itself.
  for (QAction* a : {Gridlines1, PortalLines1, Captions1, Overview1}) a->setCheckable(true);
  connect(Options1, &QMenu::aboutToShow, this, [this] { Options1Click(); });
  connect(Gridlines1, &QAction::triggered, this, [this] { Gridlines1Click(); });
  connect(PortalLines1, &QAction::triggered, this, [this] { PortalLines1Click(); });
  connect(Captions1, &QAction::triggered, this, [this] { Captions1Click(); });
  connect(Overview1, &QAction::triggered, this, [this] { Overview1Click(); });
  connect(TownBackgroundColor1, &QAction::triggered, this, [this] { TownBackgroundColor1Click(); });
  connect(BuildingColor1, &QAction::triggered, this, [this] { BuildingColor1Click(); });

  Show1 = bar->addMenu(QStringLiteral("&Show"));
  Show1->setObjectName(QStringLiteral("Show1"));
  All1 = Entry(Show1, "All1", QStringLiteral("&All"), QStringLiteral("|Show all item types"));
  // All and None carry tags of their own, by which ApplyShowEntry can tell them from a kind. They
  // are not put into KindEntries, so View1Click gives them no check mark.
  All1->setData(ShowAllTag);
  All1->setIcon(ShowAllPicture(false));
  None1 = Entry(Show1, "None1", QStringLiteral("&None"), QStringLiteral("|Turn off all items"));
  None1->setData(ShowNoneTag);
  None1->setIcon(ShowAllPicture(true));
  Show1->addSeparator()->setObjectName(QStringLiteral("N1"));
  for (const KindEntrySpec& k : KindEntrySpecs) {
    QAction* a = Entry(Show1, k.Name, QString::fromLatin1(k.Caption),
                       QStringLiteral("|Hold down the shift key to select multiple items"));
    a->setData(k.Tag);
    a->setIcon(Icons.Icon(k.Tag));
    a->setCheckable(true);
    // Only ever appended to, so BuildMenus must run once; a second run would leave the old entries
    // in the list too.
    KindEntries.push_back(a);
  }
  connect(Show1, &QMenu::aboutToShow, this, [this] { View1Click(); });
  // One loop connects All, None and the kinds alike. The triggered signal does not say which keys
  // are held, so Shift is read at the moment of the click.
  for (QAction* a : Show1->actions()) {
    if (a->isSeparator()) continue;
    connect(a, &QAction::triggered, this,
            [this, a] { TownBtnClick(a, QGuiApplication::keyboardModifiers()); });
  }

  Markers2 = bar->addMenu(QStringLiteral("&Markers"));
  Markers2->setObjectName(QStringLiteral("Markers2"));
  // Fills Markers2, which therefore has to be created and named first.
  BuildMarkersMenu();
  BuildHelpMenu();
  // The detail-file entries of File and its map picture, the Edit menu with undo and redo, the
  // context menus.
  BuildDetailFilesMenu();
  BuildSharing();
  BuildEditMenu();
  BuildContextMenus();
}

void TMain::View1Click() {
  // Markers1 follows its kind too, so the menu tells the whole state of the filter.
  for (QAction* a : KindEntries) a->setChecked(KindShown(Options.ShowKinds, a->data().toInt()));
}

// Handles every entry of the Show menu. The new filter is worked out from the old one, the entry's
// tag and the Shift key; a null entry changes nothing.
void TMain::TownBtnClick(QAction* entry, Qt::KeyboardModifiers modifiers) {
  if (!entry) return;
  Options.ShowKinds = ApplyShowEntry(Options.ShowKinds, entry->data().toInt(),
                                     modifiers.testFlag(Qt::ShiftModifier));
  View1Click();  // keeps the check marks right even while the menu stays open
  // Runs after the filter has changed, so that the Nearby list and the map are both brought up to
  // date with the new kinds.
  ShowNearby();
  RefreshMap();
}

// Sets the check marks from the options. setChecked does not emit triggered, so this cannot start
// the handlers and flip an option back.
void TMain::Options1Click() {
  Gridlines1->setChecked(Options.ShowGrid);
  PortalLines1->setChecked(Options.ShowPortalLines);
  Captions1->setChecked(Options.ShowCaptions);
  Overview1->setChecked(Options.ShowOverview);
  FollowClipboard1->setChecked(FollowClipboard);
}

// Each option is written as soon as it changes, so that a run that ends abnormally keeps
// the user's choice; closing writes all settings again.
void TMain::ToggleOption(bool& option, QLatin1String key) {
  // The reference leads straight into Options, so the new value is in force before the marks, the
  // settings and the map are dealt with below.
  option = !option;
  // The click has flipped the mark from whatever it was, which need not match the option if the
  // menu has not been opened yet. Setting it again brings the two together.
  Options1Click();
  WriteIniBool(*Ini, SettingsKey::Section, key, option);
  RefreshMap();
}

// The colour is kept as an int, both in Options and in the settings, and becomes a QColor only for
// the dialog, which opens on the present colour.
void TMain::ChooseOptionColor(int& colour, QLatin1String key) {
  const std::optional<QColor> c = Dlg->ChooseColor(ColorFromInt(colour));
  if (!c) return;  // cancelled: nothing changes
  colour = ColorToInt(*c);
  WriteIniInt(*Ini, SettingsKey::Section, key, colour);
  RefreshMap();  // also gives Drawer and Box a new background colour
}

void TMain::Gridlines1Click() {
  // Has to come first: it flips ShowGrid, and the two lines below show or hide the grids at the
  // map's edges by the new value.
  ToggleOption(Options.ShowGrid, SettingsKey::Grid);
  Canvas->LeftGrid->setVisible(Options.ShowGrid);
  Canvas->BottomGrid->setVisible(Options.ShowGrid);
}

void TMain::PortalLines1Click() { ToggleOption(Options.ShowPortalLines, SettingsKey::PortalLines); }

void TMain::Captions1Click() { ToggleOption(Options.ShowCaptions, SettingsKey::Captions); }

void TMain::Overview1Click() { ToggleOption(Options.ShowOverview, SettingsKey::Overview); }

void TMain::TownBackgroundColor1Click() {
  ChooseOptionColor(Options.TownColor, SettingsKey::Backcolor);
}

void TMain::BuildingColor1Click() {
  ChooseOptionColor(Options.BuildingColor, SettingsKey::Buildingcolor);
}
