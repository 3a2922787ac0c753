#include "widgets/MapCanvas.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "mapview/Colors.h"
#include "mapview/HitTest.h"
#include "mapview/MapBuffer.h"
#include "mapview/MapFonts.h"
#include "mapview/RouteDrawing.h"
#include "mapview/Rulers.h"
#include "navigation/ItemListModel.h"
#include "widgets/MapInput.h"
#include "widgets/OverviewInset.h"
#include "widgets/PaintBox.h"
#include "world/World.h"
#include "world/WorldDocument.h"

namespace {

// How long the view must rest after a move by hand before it counts as settled.
constexpr int SettleMs = 250;

template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

}  // namespace

MapCanvas::MapCanvas(ViewState& view, const Sources& sources, QWidget* parent)
    : QWidget(parent), V(view), From(sources) {
  setObjectName(QStringLiteral("MapCanvas"));
  Paint = std::make_unique<MapPainter>(From.Icons, MapFont());
  Paint->Follow(From.Doc);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->setSpacing(0);
  Box = Named(new QFrame(this), "Box");
  Box->setFrameShape(QFrame::NoFrame);
  Box->setAutoFillBackground(true);
  Box->setMinimumSize(1, 1);
  Box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  middle->addWidget(Box, 1);
  VScroll = Named(new QScrollBar(Qt::Vertical, this), "VScroll");
  VScroll->setFixedWidth(16);
  VScroll->setMinimum(0);
  VScroll->hide();
  middle->addWidget(VScroll);
  column->addLayout(middle, 1);

  HScrollPanel = Named(new QWidget(this), "HScrollPanel");
  HScrollPanel->setFixedHeight(16);
  auto* bottom = new QHBoxLayout(HScrollPanel);
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->setSpacing(0);
  HScroll = Named(new QScrollBar(Qt::Horizontal, HScrollPanel), "HScroll");
  HScroll->setMinimum(0);
  bottom->addWidget(HScroll, 1);
  Panel11 = Named(new QWidget(HScrollPanel), "Panel11");
  Panel11->setFixedSize(16, 16);
  bottom->addWidget(Panel11);
  HScrollPanel->hide();
  column->addWidget(HScrollPanel);

  // Stacked bottom to top: the map, the two rulers, and the box that takes the pointer.
  Drawer = new PaintBox(QStringLiteral("Drawer"), Box);
  BottomGrid = new PaintBox(QStringLiteral("BottomGrid"), Box);
  LeftGrid = new PaintBox(QStringLiteral("LeftGrid"), Box);
  MouseBox = new PaintBox(QStringLiteral("MouseBox"), Box);
  Drawer->setFont(MapFont());
  BottomGrid->setFont(RulerFont());
  LeftGrid->setFont(RulerFont());
  {
    QPalette pal = Drawer->palette();
    pal.setColor(QPalette::Window, ColorFromInt(DefaultTownColor));
    Drawer->setPalette(pal);
  }
  Drawer->OnPaint = [this](QPainter& p) { OverlayPaint(p); };
  LeftGrid->OnPaint = [this](QPainter& p) { LeftGridPaintHandler(p); };
  BottomGrid->OnPaint = [this](QPainter& p) { BottomGridPaintHandler(p); };
  MouseBox->OnHint = [this](QHelpEvent* e) { return ShowMapHint(e); };
  Box->installEventFilter(this);
  Input = new MapInput(*this, Drawer, {MouseBox, LeftGrid, BottomGrid}, this);
  // Over the boxes: it takes the pointer where it stands.
  Overview = new OverviewInset(*this, Box);

  SettleTimer = new QTimer(this);
  SettleTimer->setSingleShot(true);
  SettleTimer->setInterval(SettleMs);
  connect(SettleTimer, &QTimer::timeout, this, [this] { Settle(); });
  connect(HScroll, &QScrollBar::valueChanged, this, [this] { HScrollChange(); });
  connect(VScroll, &QScrollBar::valueChanged, this, [this] { VScrollChange(); });
}

MapCanvas::~MapCanvas() {
  // The boxes go with the canvas; while they do, nothing may reach the painter or the view.
  Closing = true;
  Box->removeEventFilter(this);
  // The input and its tools reach the canvas as a MapViewport, the part of the canvas that goes
  // before its QWidget part and the boxes: the input goes first.
  delete Input;
  Input = nullptr;
}

bool MapCanvas::eventFilter(QObject* watched, QEvent* event) {
  if (!Closing && watched == Box && event->type() == QEvent::Resize) {
    LayoutBoxChildren();
    BoxResize();
  }
  return QWidget::eventFilter(watched, event);
}

void MapCanvas::SetShowRoute(bool show) {
  if (ShowRoute == show) return;
  ShowRoute = show;
  Refresh();
}

void MapCanvas::SetRoute(std::vector<RouteStep> steps) {
  if (steps == RouteSteps) return;
  RouteSteps = std::move(steps);
  Refresh();
}

void MapCanvas::SetRouteRow(int row) {
  if (row == RouteRow) return;
  RouteRow = row;
  Refresh();
}

void MapCanvas::SetPicture(const QImage& picture) {
  Picture = picture;
  Overview->SetPicture(picture);
}

void MapCanvas::SetShowVertices(bool show) {
  if (ShowVertices == show) return;
  ShowVertices = show;
  Refresh();
}

// --- Geometry and the buffer ---

void MapCanvas::ComputeView(int hpos, int vpos) {
  V.BoxWidth = Box->contentsRect().width();
  V.BoxHeight = Box->contentsRect().height();
  ::ComputeView(V, hpos, vpos);
  LayoutBoxChildren();
}

void MapCanvas::RebuildBuffer(int hpos, int vpos, bool immediate) {
  if (!Ready) return;
  ComputeView(hpos, vpos);
  if (V.BufWidth <= 0 || V.BufHeight <= 0) return;
  // Without a picture there is nothing to stretch: the painter leaves the terrain out and the
  // background colour shows (see OverlayPaint).
  ++BufferBuilds;
  if (!Picture.isNull()) StretchBuffer(Picture, V, Buffer);
  if (immediate) {
    Drawer->repaint();
    if (LeftGrid->isVisible()) LeftGrid->repaint();
    if (BottomGrid->isVisible()) BottomGrid->repaint();
    if (Overview->isVisible()) Overview->repaint();
  } else {
    Drawer->update();
    LeftGrid->update();
    BottomGrid->update();
    Overview->update();
  }
}

void MapCanvas::Refresh() {
  const QColor back = ColorFromInt(From.Options.TownColor);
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
  PlaceOverview();
}

void MapCanvas::RepaintOverlay() { Drawer->update(); }

void MapCanvas::PlaceOverview() {
  // On the zoomed tabs alone: the Full tab shows the whole world already.
  Overview->Place(Box->contentsRect().size(),
                  Ready && V.BufferReady && V.Zoomed && From.Options.ShowOverview);
}

void MapCanvas::LayoutBoxChildren() {
  const QRect area = Box->contentsRect();
  V.BoxWidth = area.width();
  V.BoxHeight = area.height();
  Drawer->setGeometry(area);
  MouseBox->setGeometry(area);
  const RulerGeometry rulers = ComputeRulers(V, RulerFont());
  BottomGrid->setGeometry(rulers.BottomGrid.translated(area.topLeft()));
  LeftGrid->setGeometry(rulers.LeftGrid.translated(area.topLeft()));
  PlaceOverview();
}

QPoint MapCanvas::WorldAt(QPoint at) const {
  const QPoint p = ::PointerPos(V, at);
  return QPoint(ScreenToX(V, p.x()), ScreenToY(V, p.y()));
}

QPoint MapCanvas::ScrollPos() const { return QPoint(HScroll->value(), VScroll->value()); }

QSize MapCanvas::ScrollStep(bool page) const {
  return page ? QSize(HScroll->pageStep(), VScroll->pageStep())
              : QSize(HScroll->singleStep(), VScroll->singleStep());
}

QSize MapCanvas::sizeHint() const {
  const int scale = LevelScale[V.FitLevel];
  if (scale <= 0) return QWidget::sizeHint();
  return QSize(V.MapWidth * 1000 / scale, V.MapHeight * 1000 / scale) +
         QSize(VScroll->isVisibleTo(this) ? VScroll->width() : 0,
               HScrollPanel->isVisibleTo(this) ? HScrollPanel->height() : 0);
}

// --- Commands ---

QSize MapCanvas::AreaWithoutBars() const {
  // Measured as if no bar showed, so that showing a bar cannot make it unneeded again.
  return Box->contentsRect().size() +
         QSize(VScroll->isVisibleTo(this) ? VScroll->width() : 0,
               HScrollPanel->isVisibleTo(this) ? HScrollPanel->height() : 0);
}

ScrollSetup MapCanvas::BarsFor(int hpos, int vpos) {
  const QSize area = AreaWithoutBars();
  V.FitScale = FitScaleFor(V.MapWidth, V.MapHeight, area);
  // The whole world in view follows the area's size.
  if (V.ZoomLevel == V.FitLevel) SetZoomLevel(V, V.ZoomLevel);
  return ScrollSetupFor(V, area, VScroll->width(), hpos, vpos);
}

bool MapCanvas::CanScroll() const {
  return HScroll->minimum() < HScroll->maximum() || VScroll->minimum() < VScroll->maximum();
}

void MapCanvas::ApplyScrollSetup(const ScrollSetup& s) {
  {
    const QSignalBlocker quietH(HScroll);
    const QSignalBlocker quietV(VScroll);
    // The range first, so that a position outside the new range is brought into it.
    HScroll->setRange(s.HMin, s.HMax);
    VScroll->setRange(s.VMin, s.VMax);
    HScroll->setValue(s.HPos);
    VScroll->setValue(s.VPos);
    HScroll->setPageStep(std::max(1, s.HLargeStep));
    VScroll->setPageStep(std::max(1, s.VLargeStep));
    HScroll->setSingleStep(std::max(1, s.HSmallStep));
    VScroll->setSingleStep(std::max(1, s.VSmallStep));
  }
  // The square under the vertical bar belongs to the corner of two bars.
  Panel11->setVisible(s.HVisible && s.VVisible);
  HScrollPanel->setVisible(s.HVisible);
  VScroll->setVisible(s.VVisible);
  V.BoxWidth = s.Client.width();
  V.BoxHeight = s.Client.height();
}

void MapCanvas::ZoomTo(int level) {
  SetZoomLevel(V, level);
  ApplyScrollSetup(BarsFor(HScroll->value(), VScroll->value()));
  // Lay the map area out now, not at the next event cycle: the buffer below and the centring
  // that callers run next must see the area the bars leave.
  if (QWidget* panel = parentWidget(); panel && panel->layout()) panel->layout()->activate();
  layout()->activate();
  RebuildBuffer(HScroll->value(), VScroll->value(), false);
}

void MapCanvas::MoveTo(int x, int y) {
  V.BoxWidth = Box->contentsRect().width();
  V.BoxHeight = Box->contentsRect().height();
  RecordCenter(V, x, y);
  const QPoint target = CenterOnTarget(V, x, y, BarRange());
  if (HScroll->value() != target.x() || VScroll->value() != target.y()) {
    {
      const QSignalBlocker quietH(HScroll);
      const QSignalBlocker quietV(VScroll);
      HScroll->setValue(target.x());
      VScroll->setValue(target.y());
    }
    RebuildBuffer(HScroll->value(), VScroll->value(), true);
  }
  Refresh();
}

void MapCanvas::SetZoom(int level) {
  ZoomTo(level);
  Settle();
}

void MapCanvas::CenterOn(int x, int y) {
  MoveTo(x, y);
  Settle();
}

void MapCanvas::ZoomIn() {
  ZoomTo(ZoomInLevel(V));
  MoveTo(V.CenterX, V.CenterY);
  Settle();
}

void MapCanvas::ZoomOut() {
  ZoomTo(ZoomOutLevel(V));
  MoveTo(V.CenterX, V.CenterY);
  Settle();
}

void MapCanvas::ShowTab(int tab) {
  const MapPageMode mode = MapPageModeFor(tab, V.FitLevel);
  V.Zoomed = mode.Zoomed;
  V.ShowDetails = mode.ShowDetails;
  V.ShowTerrain = mode.ShowTerrain;
  ZoomTo(mode.Level);
  MoveTo(V.CenterX, V.CenterY);
  Settle();
}

// --- Moves by hand ---

void MapCanvas::ZoomAt(int steps, QPoint at) {
  const int level = ZoomStepsLevel(V, steps);
  if (level == V.ZoomLevel) return;
  const int x = ScreenToX(V, V.HPos + at.x());
  const int y = ScreenToY(V, V.VPos + at.y());
  ViewState next = V;
  SetZoomLevel(next, level);
  const QPoint target = WorldToMap(next, x, y) - at;
  // ZoomTo keeps the scroll positions it finds within the new ranges (centred where the
  // picture fits): hand it those that keep x,y under the pointer, and it builds the one buffer.
  for (const auto& [bar, pos] : {std::pair{HScroll, target.x()}, std::pair{VScroll, target.y()}}) {
    const QSignalBlocker quiet(bar);
    bar->setRange(std::min(bar->minimum(), pos), std::max(bar->maximum(), pos));
    bar->setValue(pos);
  }
  ZoomTo(level);
  MovedByHand(true);
}

void MapCanvas::PanTo(int hpos, int vpos) {
  if (!CanScroll()) return;  // the whole picture is shown
  const int h = std::clamp(hpos, HScroll->minimum(), HScroll->maximum());
  const int v = std::clamp(vpos, VScroll->minimum(), VScroll->maximum());
  if (h == HScroll->value() && v == VScroll->value()) return;
  {
    const QSignalBlocker quietH(HScroll);
    const QSignalBlocker quietV(VScroll);
    HScroll->setValue(h);
    VScroll->setValue(v);
  }
  RebuildBuffer(h, v, false);
  MovedByHand(true);
}

void MapCanvas::PanToCentre(int x, int y) {
  const QPoint target = CenterOnTarget(V, x, y, BarRange());
  PanTo(target.x(), target.y());
}

QRect MapCanvas::BarRange() const {
  return QRect(QPoint(HScroll->minimum(), VScroll->minimum()),
               QPoint(HScroll->maximum(), VScroll->maximum()));
}

void MapCanvas::HScrollChange() {
  RebuildBuffer(HScroll->value(), VScroll->value(), true);
  MovedByHand(true);
}

void MapCanvas::VScrollChange() {
  RebuildBuffer(HScroll->value(), VScroll->value(), true);
  MovedByHand(true);
}

void MapCanvas::BoxResize() {
  // The ranges follow the area (a window made larger, smaller, maximised or restored, the
  // splitter): each bar comes or goes as the picture stops or starts to fit, and the whole
  // world in view takes the scale that fits the new area. A change of the bars resizes the
  // area again, which then finds them right.
  if (Ready) ApplyScrollSetup(BarsFor(HScroll->value(), VScroll->value()));
  RebuildBuffer(HScroll->value(), VScroll->value(), false);
  // The view's corner stays where it is; what the player last centred on stays the centre.
  MovedByHand(false);
}

void MapCanvas::MovedByHand(bool recentre) {
  if (!Ready) return;
  if (recentre && CanScroll()) {
    const QPoint c = ViewCentre(V);
    RecordCenter(V, c.x(), c.y());
  }
  SettleTimer->start();  // again: the view rests once no move came for a while
}

void MapCanvas::Settle() {
  SettleTimer->stop();
  if (!Ready || Closing) return;
  const Shown now{ViewRect(V), V.ZoomLevel, V.Zoomed, V.ShowDetails};
  if (now == Settled) return;
  Settled = now;
  emit ViewSettled();
}

// --- Painting and the hint ---

void MapCanvas::OverlayPaint(QPainter& p) {
  const QSize size = Drawer->size();
  if (size.isEmpty()) return;
  // Paint into memory first: the painter writes its small marks straight into an image, and
  // the finished frame goes to the screen in one copy. On a screen of a higher pixel density
  // the frame has the screen's own pixels: the picture is enlarged, as it must be, while the
  // marks, icons, lines, captions and the cursor are drawn at that density.
  const qreal ratio = Drawer->devicePixelRatioF();
  const QSize pixels = ratio == 1.0 ? size : (QSizeF(size) * ratio).toSize();
  if (Frame.size() != pixels || Frame.devicePixelRatio() != ratio) {
    Frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    Frame.setDevicePixelRatio(ratio);
  }
  Frame.fill(ColorFromInt(From.Options.TownColor));
  if (V.BufferReady) {
    ViewState view = V;
    if (Picture.isNull()) view.ShowTerrain = false;
    const MapScene scene{.View = view,
                         .Options = From.Options,
                         .Selection = From.Selection,
                         .Data = From.Doc.Data(),
                         .Buffer = Buffer,
                         .SelItem = From.Refs.SelItem,
                         .ShowRoute = RouteShown(),
                         .Route = RouteSteps,
                         .RouteRow = RouteRow,
                         .ShowVertices = ShowVertices,
                         .Avoided = Avoided,
                         .Index = &From.Doc.Index()};
    QPainter fp(&Frame);
    fp.setFont(Drawer->font());
    fp.setBrush(ColorFromInt(From.Options.TownColor));
    Paint->OverlayPaint(fp, scene);
    // The tools' drawing goes over the finished map, never into the painter's kept pixels.
    if (Input) Input->PaintOverlay(fp, V, Drawer->font());
  }
  p.drawImage(0, 0, Frame);
  if (!WasShown && V.BufferReady) {
    WasShown = true;
    QTimer::singleShot(0, this, [this] { emit FirstShown(); });
  }
}

void MapCanvas::LeftGridPaintHandler(QPainter& p) {
  if (V.BufferReady) ::LeftGridPaint(p, V, From.Options, RulerFont());
}

void MapCanvas::BottomGridPaintHandler(QPainter& p) {
  if (V.BufferReady) ::BottomGridPaint(p, V, From.Options, RulerFont());
}

void MapCanvas::SetSettleDelay(int ms) { SettleTimer->setInterval(ms); }

bool MapCanvas::SettlePending() const { return SettleTimer->isActive(); }

bool MapCanvas::RouteShown() const { return ShowRoute && RouteRows && RouteRows->Count() > 0; }

bool MapCanvas::ShowMapHint(QHelpEvent* event) {
  // Over the route shown, the row of the step under the pointer.
  if (RouteShown()) {
    const QPoint view = Drawer->mapFromGlobal(event->globalPos());
    const int row = RouteRowAt(V, RouteSteps, MapFont(), view);
    if (row >= 0 && row < RouteRows->Count()) {
      const QPoint at = Drawer->mapToGlobal(view + QPoint(0, 20));
      QToolTip::showText(at, RouteRows->TextAt(row), MouseBox,
                         QRect(view - QPoint(3, 3), QSize(7, 7)));
      PlaceHintAt(at);
      return true;
    }
  }
  const QPoint w = WorldAt(Drawer->mapFromGlobal(event->globalPos()));
  // The hint's search never moves EditPoint: that stays the point of the selected item, which
  // the vertex marks and the map edits rely on.
  const QString text = MapHintText(From.Doc.Data(), V, From.Options, w.x(), w.y(), nullptr,
                                   &Paint->Shapes(), &From.Doc.Index());
  if (text.isEmpty()) {
    QToolTip::hideText();
    return false;
  }
  const HintPlace place = MapHintPlace(V, w.x(), w.y());
  const QPoint at = Drawer->mapToGlobal(place.ViewPixel + QPoint(0, 20));
  const QRect valid(place.RectTopLeft, place.RectBottomRight - QPoint(1, 1));
  QToolTip::showText(at, text, MouseBox, valid);
  PlaceHintAt(at);
  return true;
}

void MapCanvas::PlaceHintAt(QPoint at) {
  // QToolTip puts its window below the pointer's own picture; the map's hint belongs where
  // the hint handler says, kept on the screen.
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
