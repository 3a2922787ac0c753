// TMain: the moves players expect of a map: the wheel zooms at the pointer, dragging pans,
// the keys zoom and scroll, the item lists' keys choose rows, Ctrl+F goes to the search, and
// the Nearby list follows the view once it settles.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "MainMap/ItemListView.h"
#include "MainMap/PaintBox.h"
#include "MainMap/ResizeHooks.h"
#include "MainMap/TMain.h"
#include "platform/EditEvents.h"

namespace {

// How long the view must rest before the Nearby list follows it; while the user keeps
// scrolling the list is rebuilt this often at most.
constexpr int NearbySettleMs = 250;
// One notch of a mouse wheel, in eighths of a degree.
constexpr int WheelStep = 120;

}  // namespace

void TMain::BuildMapMoves() {
  // A click gives the map the keyboard, for its zoom and scroll keys.
  MouseBox->setFocusPolicy(Qt::ClickFocus);
  for (PaintBox* b : {MouseBox, LeftGrid, BottomGrid})
    b->OnWheel = [this](QWheelEvent* e) { MapWheel(e); };
  MouseBox->OnKey = [this](QKeyEvent* e) { return MapKeyPress(e); };

  auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
  connect(find, &QShortcut::activated, this, [this] {
    MainPage->setCurrentWidget(SearchSheet);
    SearchStr->setFocus(Qt::ShortcutFocusReason);
    SearchStr->selectAll();
  });
  // Enter in the second location box does what it does in the first.
  OnEnter(Long, [this] { LatExit(); });
  for (ItemListView* list : {Nearby, RouteList, Results})
    connect(list, &ItemListView::RowChosenByKey, this, [this, list] { NearbyClick(list); });

  NearbySettle = new QTimer(this);
  NearbySettle->setSingleShot(true);
  NearbySettle->setInterval(NearbySettleMs);
  connect(NearbySettle, &QTimer::timeout, this, [this] {
    if (Loaded && !Closing) ShowNearby();
  });
  // The user's scrolling and resizing (also the splitter's drag) move the view; the window's
  // own moves run with Reacting cleared and rebuild the list themselves.
  for (QScrollBar* bar : {HScroll, VScroll}) {
    connect(bar, &QScrollBar::valueChanged, this, [this] {
      if (Reacting) RefreshNearbySoon();
    });
  }
  OnResize(Box, [this] {
    if (Reacting) RefreshNearbySoon();
  });
  BuildClipboardFollow();
}

void TMain::RefreshNearbySoon() {
  if (NearbySettle && !NearbySettle->isActive()) NearbySettle->start();
}

void TMain::MapWheel(QWheelEvent* event) {
  event->accept();
  WheelRest += event->angleDelta().y();
  const int steps = WheelRest / WheelStep;
  if (steps == 0) return;
  WheelRest -= steps * WheelStep;
  WheelZoom(steps, Drawer->mapFromGlobal(event->globalPosition().toPoint()));
}

void TMain::WheelZoom(int steps, QPoint at) {
  const int level = std::clamp(View.ZoomLevel + steps, View.FitLevel, MaxZoomLevel);
  if (level == View.ZoomLevel) return;
  const int x = ScreenToX(View, View.HPos + at.x());
  const int y = ScreenToY(View, View.VPos + at.y());
  ViewState next = View;
  SetZoomLevel(next, level);
  const QPoint target = WorldToMap(next, x, y) - at;
  // SetZoom keeps the scroll positions it finds, lowered to the new maxima (and 0 at
  // FitLevel): hand it those that keep x,y under the pointer, and it builds the one buffer.
  const bool saved = Reacting;
  Reacting = false;
  for (const auto& [bar, pos] : {std::pair{HScroll, target.x()}, std::pair{VScroll, target.y()}}) {
    const QSignalBlocker quiet(bar);
    bar->setMaximum(std::max(bar->maximum(), pos));
    bar->setValue(std::max(0, pos));
  }
  Reacting = saved;
  SetZoom(level);
  ShowNearby();
}

void TMain::PanTo(int hpos, int vpos) {
  if (View.ZoomLevel == View.FitLevel) return;  // the whole picture is shown
  const int h = std::clamp(hpos, 0, HScroll->maximum());
  const int v = std::clamp(vpos, 0, VScroll->maximum());
  if (h == HScroll->value() && v == VScroll->value()) return;
  {
    const QSignalBlocker quietH(HScroll);
    const QSignalBlocker quietV(VScroll);
    HScroll->setValue(h);
    VScroll->setValue(v);
  }
  RebuildBuffer(h, v, false);
  RefreshNearbySoon();
}

bool TMain::MapKeyPress(QKeyEvent* event) {
  const bool page = event->modifiers().testFlag(Qt::ShiftModifier);
  const int dx = page ? HScroll->pageStep() : HScroll->singleStep();
  const int dy = page ? VScroll->pageStep() : VScroll->singleStep();
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:  // the plus key without Shift
      ZoomInBtnClick();
      return true;
    case Qt::Key_Minus:
      ZoomOutBtnClick();
      return true;
    case Qt::Key_Left:
      PanTo(HScroll->value() - dx, VScroll->value());
      return true;
    case Qt::Key_Right:
      PanTo(HScroll->value() + dx, VScroll->value());
      return true;
    case Qt::Key_Up:
      PanTo(HScroll->value(), VScroll->value() - dy);
      return true;
    case Qt::Key_Down:
      PanTo(HScroll->value(), VScroll->value() + dy);
      return true;
    default:
      return false;
  }
}

void TMain::StartMapDrag(Qt::MouseButton button) {
  Drag = MapDrag{};
  Drag.Button = button;
  Drag.From = Drawer->mapFromGlobal(QCursor::pos());
  Drag.HPos = HScroll->value();
  Drag.VPos = VScroll->value();
  Drag.ClickPending = button == Qt::LeftButton && MainPage->currentWidget() != EditSheet;
}

bool TMain::DragMap() {
  // The middle button always drags the map; the left one everywhere but on the Edit page,
  // where it drags the selected item's points.
  const bool drags = Drag.Button == Qt::MiddleButton ||
                     (Drag.Button == Qt::LeftButton && MainPage->currentWidget() != EditSheet);
  if (!drags) return false;
  const QPoint moved = Drawer->mapFromGlobal(QCursor::pos()) - Drag.From;
  if (!Drag.Panning) {
    // A hand that shakes a little while clicking still clicks.
    if (moved.manhattanLength() < QApplication::startDragDistance()) return true;
    Drag.Panning = true;
    Drag.ClickPending = false;
  }
  PanTo(Drag.HPos - moved.x(), Drag.VPos - moved.y());
  return true;
}

void TMain::EndMapDrag() {
  const bool click = Drag.ClickPending;
  Drag = MapDrag{};
  if (click) SelectAt(MouseX, MouseY);
}
