/*
 * Builds the sample world for route tests and drives the window as a player would, with real mouse
 * events. OpenOnTravelPlaces writes the places into the folder first and only then opens the
 * window on them. The menu helpers come in two steps: a right click opens a menu, then
 * ClickMenuEntry clicks in the open menu. The helpers that return bool report a failed step
 * instead of asserting, so callers must check the result.
 */
#include "TravelFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "MainMap/TMain.h"
#include "RouteControls.h"
#include "widgets/ItemListView.h"
#include "widgets/MapCanvas.h"
#include "widgets/PaintBox.h"

const QByteArray TravelPlaces =
    "!+0,A,Town,60S,60E,0S,0E,\r\n"
    "!+0,P,Portal,60S,70E,65S,95E,\r\n"
    "!+0,B,Town,60S,100E,0S,0E,\r\n"
    "!+0,L,Lifestone,50S,90E,0S,0E,\r\n";

// The places are joined straight onto the file's text, so User.dat must already end with a line
// break.
void AddTravelPlaces(const SampleFolder& folder) {
  WriteInFolder(folder, "User.dat", ReadInFolder(folder, "User.dat") + TravelPlaces);
}

OpenedMain OpenShowingAll(const SampleFolder& folder) {
  OpenedMain m = OpenMain(folder);
  if (!ClickMainMenuEntry(*m.Main, m.Main->Show1, m.Main->All1)) qWarning("Show > All failed");
  return m;
}

std::unique_ptr<TravelWindow> OpenOnTravelPlaces() {
  auto t = std::make_unique<TravelWindow>();
  AddTravelPlaces(t->Folder);
  t->M = OpenShowingAll(t->Folder);
  return t;
}

bool FindRoute(TMain& w, const QString& start, const QString& end) {
  ShowPage(w, &RouteOf(w));
  // A failed pick returns before Find is clicked, so no old choice is planned by mistake.
  for (const auto& [box, name] : {std::pair{StartPOf(w), start}, std::pair{EndPOf(w), end}})
    if (!PickChoice(box, box->findData(RefNamed(w, name)))) return false;
  return ClickForRoute(w, FindBtnOf(w));
}

void RightClickMap(TMain& w, QPoint at) {
  PaintBox* box = w.Canvas->MouseBox;
  QTest::mousePress(box, Qt::RightButton, Qt::NoModifier, at);
  // QTest's press brings no context menu event by itself, so one is sent by hand. The menu has to
  // open without blocking, as the release and the caller's clicks come after sendEvent returns.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
  QApplication::sendEvent(box, &menu);
  QTest::mouseRelease(box, Qt::RightButton, Qt::NoModifier, at);
}

void RightClickList(ItemListView* list, QPoint at) {
  QWidget* vp = list->viewport();
  QTest::mousePress(vp, Qt::RightButton, Qt::NoModifier, at);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, vp->mapToGlobal(at));
  QApplication::sendEvent(vp, &menu);
  QTest::mouseRelease(vp, Qt::RightButton, Qt::NoModifier, at);
}

bool ListMenuChoice(TMain& w, ItemListView* list, int ref, const QString& entry) {
  const int row = list->RowOfRef(ref);
  if (row < 0) return false;
  RightClickList(list, list->RowRect(row).center());
  return ClickMenuEntry(w.ListMenu, entry);
}

void ClickCheckBox(QCheckBox* box) {
  // The centre of a wide check box can lie past its caption, where QCheckBox takes no click.
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

QAction* MenuEntry(QMenu* menu, const QString& path) {
  const QString first = path.section(u'>', 0, 0);
  const QString rest = path.section(u'>', 1);
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || a->text() != first) continue;
    if (rest.isEmpty()) return a;
    // Only the first entry with a matching text is followed; a later one of the same name is not
    // tried.
    return a->menu() ? MenuEntry(a->menu(), rest) : nullptr;
  }
  return nullptr;
}

bool ClickMenuEntry(QMenu* menu, const QString& path) {
  if (!menu->isVisible()) return false;
  const QString first = path.section(u'>', 0, 0);
  const QString rest = path.section(u'>', 1);
  QAction* entry = MenuEntry(menu, first);
  if (!entry) return false;
  const QPoint at = menu->actionGeometry(entry).center();
  QTest::mouseMove(menu, at);
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
  if (rest.isEmpty()) return true;
  QMenu* sub = entry->menu();
  if (!sub || !QTest::qWaitFor([sub] { return sub->isVisible(); }, 2000)) return false;
  return ClickMenuEntry(sub, rest);
}

bool ClickMainMenuEntry(TMain& w, QMenu* menu, QAction* entry) {
  QMenuBar* bar = w.menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                    bar->actionGeometry(menu->menuAction()).center());
  if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000)) return false;
  const QPoint at = menu->actionGeometry(entry).center();
  QTest::mouseMove(menu, at);
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
  // A menu closes when an entry is triggered, so one still open means the click did nothing.
  return !menu->isVisible();
}

QString LocationCodeFor(int x, int y) {
  // The reader takes x = ((column + 1)*8 + (cell - 1) div 8 - 1027)*10 and
  // y = (1027 - ((row + 1)*8 + (cell - 1) rem 8))*10.
  const int across = x / 10 + 1027;
  const int down = 1027 - y / 10;
  const int column = across / 8 - 1;
  const int row = down / 8 - 1;
  // For x 7000, y 6000: across 1727, down 427, so column 214, row 52 and cell 7*8 + 3 + 1 = 60,
  // which gives "d634003c". The cell runs from 1 to 64.
  const int cell = (across % 8) * 8 + down % 8 + 1;
  auto hex = [](int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')); };
  return hex(column) + hex(row) + QStringLiteral("00") + hex(cell);
}
