// TMain: the map area's geometry, painting, pointer handlers and the map hint. Dragging the
// map and the other moves are in TMainMoves.cpp.
#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolTip>
#include <algorithm>

#include "MainMap/PaintBox.h"
#include "MainMap/TMain.h"
#include "mapview/HitTest.h"
#include "mapview/MapBuffer.h"
#include "mapview/MapFonts.h"
#include "mapview/Rulers.h"

namespace {

// Sets a scroll bar's position without running its change handler.
void SetQuietly(QScrollBar* bar, int value) {
  const bool was = bar->blockSignals(true);
  bar->setValue(value);
  bar->blockSignals(was);
}

}  // namespace

void TMain::ComputeView(int hpos, int vpos) {
  View.BoxWidth = Box->contentsRect().width();
  View.BoxHeight = Box->contentsRect().height();
  ::ComputeView(View, hpos, vpos);
  LayoutBoxChildren();
}

void TMain::RebuildBuffer(int hpos, int vpos, bool immediate) {
  if (!Loaded) return;
  ComputeView(hpos, vpos);
  if (View.BufWidth <= 0 || View.BufHeight <= 0) return;
  // Without a picture there is nothing to stretch: the painter leaves the terrain out and
  // the background colour shows (see OverlayPaint).
  ++BufferBuilds;
  if (!MapImage.isNull()) StretchBuffer(MapImage, View, Buffer);
  if (immediate) {
    Drawer->repaint();
    if (LeftGrid->isVisible()) LeftGrid->repaint();
    if (BottomGrid->isVisible()) BottomGrid->repaint();
  } else {
    Drawer->update();
    LeftGrid->update();
    BottomGrid->update();
  }
}

void TMain::RefreshMap() {
  const QColor back = ColorFromInt(Options.TownColor);
  for (QWidget* w : {static_cast<QWidget*>(Drawer), static_cast<QWidget*>(Box)}) {
    QPalette pal = w->palette();
    if (pal.color(QPalette::Window) != back) {
      pal.setColor(QPalette::Window, back);
      w->setPalette(pal);
    }
  }
  Drawer->update();
  LeftGrid->update();
  BottomGrid->update();
}

void TMain::SetZoom(int level) {
  SetZoomLevel(View, level);
  const bool saved = Reacting;
  Reacting = false;
  View.BoxWidth = Box->contentsRect().width();
  View.BoxHeight = Box->contentsRect().height();
  const ScrollSetup s = ZoomScrollSetup(View, HScroll->value(), VScroll->value());
  // The maximum first, so that a position above the new maximum is lowered to it.
  HScroll->setRange(0, s.HMax);
  VScroll->setRange(0, s.VMax);
  SetQuietly(HScroll, s.HPos);
  SetQuietly(VScroll, s.VPos);
  if (s.Visible) {
    HScroll->setPageStep(s.HLargeStep);
    VScroll->setPageStep(s.VLargeStep);
    HScroll->setSingleStep(std::max(1, s.HSmallStep));
    VScroll->setSingleStep(std::max(1, s.VSmallStep));
  }
  HScrollPanel->setVisible(s.Visible);
  VScroll->setVisible(s.Visible);
  // Lay the map area out now, not at the next event cycle: the buffer below and the
  // CenterOn that callers run next must see the area the bars leave (hiding them would
  // otherwise only take effect later, and Full would be centred on a narrower area).
  BoxPanel->layout()->activate();
  Reacting = saved;
  RebuildBuffer(HScroll->value(), VScroll->value(), false);
}

void TMain::CenterOn(int x, int y) {
  View.BoxWidth = Box->contentsRect().width();
  View.BoxHeight = Box->contentsRect().height();
  RecordCenter(View, x, y);
  const QPoint target = CenterOnTarget(View, x, y, HScroll->maximum(), VScroll->maximum());
  if (HScroll->value() != target.x() || VScroll->value() != target.y()) {
    const bool saved = Reacting;
    Reacting = false;
    SetQuietly(HScroll, target.x());
    SetQuietly(VScroll, target.y());
    Reacting = saved;
    RebuildBuffer(HScroll->value(), VScroll->value(), true);
  }
  RefreshMap();
}

void TMain::ZoomInBtnClick() {
  SetZoom(ZoomInLevel(View));
  CenterOn(View.CenterX, View.CenterY);
  ShowNearby();
}

void TMain::ZoomOutBtnClick() {
  SetZoom(ZoomOutLevel(View));
  CenterOn(View.CenterX, View.CenterY);
  ShowNearby();
}

void TMain::MapPageChange(int tab) {
  const MapPageMode mode = MapPageModeFor(tab, View.FitLevel);
  View.Zoomed = mode.Zoomed;
  View.ShowDetails = mode.ShowDetails;
  View.ShowTerrain = mode.ShowTerrain;
  SetZoom(mode.Level);
  CenterOn(View.CenterX, View.CenterY);
  ShowNearby();
}

void TMain::HScrollChange() {
  if (Reacting) RebuildBuffer(HScroll->value(), VScroll->value(), true);
}

void TMain::VScrollChange() {
  if (Reacting) RebuildBuffer(HScroll->value(), VScroll->value(), true);
}

void TMain::BoxResize() {
  if (Reacting) RebuildBuffer(HScroll->value(), VScroll->value(), false);
}

void TMain::OverlayPaint(QPainter& p) {
  const QSize size = Drawer->size();
  if (size.isEmpty()) return;
  // Paint into memory first: the painter writes its small marks straight into an image,
  // and the finished frame goes to the screen in one copy.
  if (Frame.size() != size) Frame = QImage(size, QImage::Format_ARGB32_Premultiplied);
  Frame.fill(ColorFromInt(Options.TownColor));
  if (View.BufferReady) {
    ViewState view = View;
    if (MapImage.isNull()) view.ShowTerrain = false;
    // The route is drawn while the Route page shows it; the edited shape's vertices while the
    // Edit page is active.
    const MapScene scene{.View = view,
                         .Options = Options,
                         .Selection = Selection,
                         .Data = *world,
                         .Buffer = Buffer,
                         .SelItem = Refs.SelItem,
                         .ShowRoute = MainPage->currentWidget() == RouteSheet,
                         .Route = Refs.Route,
                         .ShowVertices = MainPage->currentWidget() == EditSheet};
    QPainter fp(&Frame);
    fp.setFont(Drawer->font());
    fp.setBrush(ColorFromInt(Options.TownColor));
    Painter->OverlayPaint(fp, scene);
  }
  p.drawImage(0, 0, Frame);
}

void TMain::LeftGridPaintHandler(QPainter& p) {
  if (!View.BufferReady) return;
  ::LeftGridPaint(p, View, Options, RulerFont());
}

void TMain::BottomGridPaintHandler(QPainter& p) {
  if (!View.BufferReady) return;
  ::BottomGridPaint(p, View, Options, RulerFont());
}

QPoint TMain::PointerPos() const {
  return ::PointerPos(View, Drawer->mapFromGlobal(QCursor::pos()));
}

void TMain::OverlayMouseDown(Qt::MouseButton button) {
  MouseDown = true;
  const QPoint p = PointerPos();
  MouseX = ScreenToX(View, p.x());
  MouseY = ScreenToY(View, p.y());
  StartMapDrag(button);
  // Off the Edit page a left click selects at its release, unless it turned into a drag of
  // the map (TMainMoves.cpp).
  if (button == Qt::LeftButton && !Drag.ClickPending) SelectAt(MouseX, MouseY);
}

void TMain::OverlayMouseMove() {
  const QPoint p = PointerPos();
  const int x = ScreenToX(View, p.x());
  const int y = ScreenToY(View, p.y());
  PointerPanel->setText(PointerText(x, y));
  if (MouseDown && DragMap()) return;  // the map is being dragged: no edit step
  if (MouseDown && MainPage->currentWidget() == EditSheet && (x != MouseX || y != MouseY)) {
    MouseX = x;
    MouseY = y;
    MapEdit();  // one step of a drag
  }
}

void TMain::OverlayMouseUp() {
  MouseDown = false;
  EndMapDrag();
}

bool TMain::ShowMapHint(QHelpEvent* event) {
  const QPoint p = PointerPos();
  const int x = ScreenToX(View, p.x());
  const int y = ScreenToY(View, p.y());
  // The hint's search never moves EditPoint: that stays the point of the selected item,
  // which the vertex marks and the map edits rely on.
  const QString text = MapHintText(*world, View, Options, x, y, nullptr, &Painter->Shapes());
  if (text.isEmpty()) {
    QToolTip::hideText();
    return false;
  }
  const HintPlace place = MapHintPlace(View, x, y);
  const QPoint at = Drawer->mapToGlobal(place.ViewPixel + QPoint(0, 20));
  const QRect valid(place.RectTopLeft, place.RectBottomRight - QPoint(1, 1));
  QToolTip::showText(at, text, MouseBox, valid);
  PlaceHintAt(at);
  (void)event;
  return true;
}

void TMain::PlaceHintAt(QPoint at) {
  // QToolTip puts its window below the pointer's own picture; the map's hint belongs where
  // the handler says, kept on the screen.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() != QLatin1String("qtooltip_label") || !w->isVisible()) continue;
    QPoint p = at;
    if (const QScreen* screen = MouseBox->screen()) {
      const QRect area = screen->geometry();
      p.setX(std::clamp(p.x(), area.left(), std::max(area.left(), area.right() - w->width() + 1)));
      p.setY(std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() - w->height() + 1)));
    }
    w->move(p);
  }
}
