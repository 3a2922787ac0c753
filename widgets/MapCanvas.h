#pragma once
// The map area: the world picture and the buffer of its visible part at the zoom level, the
// painter, the four paint boxes (the map, the two rulers and the box over them that takes the
// pointer), the scroll bars, the overview inset, and every move of the view. Gestures on it are
// MapInput's, whose tools see the canvas as a MapViewport and say what the player did in world
// terms; the canvas says once, through ViewSettled, when the view has rested after any move.
//
// Moves come in two sorts. Commands (the zoom buttons, a map tab, going to a place) leave the
// view at rest at once. Moves by hand (the wheel, dragging, the arrow keys, the scroll bars, a
// resize) come in runs, and the view has rested once none came for a moment. Either way the
// view state remembers what the player looks at: a command records the place it centred on; a
// move by hand records the middle of the view, so that a later zoom or tab keeps it there.

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <memory>
#include <vector>

#include "mapview/DisplayOptions.h"
#include "mapview/MapPainter.h"
#include "mapview/ViewGeometry.h"
#include "navigation/ItemRefs.h"
#include "widgets/MapViewport.h"
#include "world/RouteStep.h"

class QFrame;
class QHelpEvent;
class QScrollBar;
class QTimer;
class MapInput;
class OverviewInset;
class PaintBox;
class ItemListModel;
class SpatialIndex;
class World;
class WorldDocument;

class MapCanvas : public QWidget, public MapViewport {
  Q_OBJECT

 public:
  // What a paint shows besides the view; read at every paint and never changed by it. Each
  // must outlive the canvas.
  struct Sources {
    const IconSet& Icons;
    const DisplayOptions& Options;
    const SelectionState& Selection;
    const WorldDocument& Doc;  // the world and where its items are
    const ItemRefs& Refs;
  };
  // view: the one view state, the window's; the canvas makes every move of it.
  MapCanvas(ViewState& view, const Sources& sources, QWidget* parent = nullptr);
  ~MapCanvas() override;

  // --- Controls (objectName = the member's name) ---
  QFrame* Box = nullptr;       // the frame that holds the four paint boxes
  PaintBox* Drawer = nullptr;  // paints the picture and the items
  PaintBox* BottomGrid = nullptr;
  PaintBox* LeftGrid = nullptr;
  PaintBox* MouseBox = nullptr;  // on top: takes the pointer, the wheel, the keys and hints
  QWidget* HScrollPanel = nullptr;
  QScrollBar* HScroll = nullptr;
  QWidget* Panel11 = nullptr;
  QScrollBar* VScroll = nullptr;
  // Over the boxes, on the zoomed tabs while the display options show it.
  OverviewInset* Overview = nullptr;
  MapInput* Input = nullptr;  // the gestures

  // The world picture (PrepareMapImage's); a null one leaves the terrain out and the
  // background colour shows. The view's MapWidth/MapHeight are the caller's.
  void SetPicture(const QImage& picture);
  bool HasPicture() const { return !Picture.isNull(); }
  // Until the data are loaded nothing builds a buffer or paints.
  void SetReady(bool ready) { Ready = ready; }
  // While the window shows the route (the Route page): its steps are drawn (while the route
  // list has rows), the selected row's highlighted, and a hint over a step shows its row.
  void SetShowRoute(bool show);
  // How long the view must rest before it counts as settled (250 ms by default; tests set
  // their own), and whether a settle is still to come.
  void SetSettleDelay(int ms);
  bool SettlePending() const;
  void SetRoute(std::vector<RouteStep> steps);
  // The rows of the route list (not owned): the route is drawn while it has rows, and the hint
  // over a step shows its row.
  void SetRouteRows(const ItemListModel* rows) { RouteRows = rows; }
  void SetRouteRow(int row);
  const std::vector<RouteStep>& Route() const { return RouteSteps; }
  // While shapes are edited (the Edit page): the selected shape's vertices are marked. (What the
  // left button does is the map tool's, Input->SetTool.)
  void SetShowVertices(bool show);
  // The portals the routes leave out, marked on the map (world item refs).
  void SetAvoided(std::vector<int> refs) {
    if (refs == Avoided) return;
    Avoided = std::move(refs);
    Refresh();
  }

  // --- The view's moves. Commands: each settles the view at once. ---
  void SetZoom(int level);
  void CenterOn(int x, int y);
  void ZoomIn() override;
  void ZoomOut() override;
  // A map tab: its level and flags (MapPageModeFor), centred on the view's centre.
  void ShowTab(int tab);
  // --- Moves by hand: the view settles once they rest. ---
  // Zooms steps levels in (out when negative, ZoomStepsLevel), keeping the
  // world location under view pixel at where it is on the screen; one buffer build.
  void ZoomAt(int steps, QPoint at) override;
  // Scrolls to the scroll positions (clamped to the bars) with one buffer build. Nothing
  // moves while the view cannot scroll (CanScroll).
  void PanTo(int hpos, int vpos) override;
  // PanTo the positions that centre world location x, y (CenterOnTarget).
  void PanToCentre(int x, int y) override;
  // Whether the view scrolls: while the picture is larger than the area on an axis (the bars
  // show then); never with the whole world in view.
  bool CanScroll() const;

  // ComputeView for the scroll positions and the area's size now; the rulers are laid out.
  void ComputeView(int hpos, int vpos);
  // The buffer for the scroll positions; immediate: painted before returning.
  void RebuildBuffer(int hpos, int vpos, bool immediate);
  // RefreshMap: a repaint of the map and its rulers, in the background colour (TownColor).
  void Refresh();
  // Lays out the paint boxes over Box's client area (the rulers by their labels).
  void LayoutBoxChildren();
  // The world location under view pixel at (of the map area).
  QPoint WorldAt(QPoint at) const override;
  QPoint ScrollPos() const override;
  QSize ScrollStep(bool page) const override;
  // What the map area asks of the layout: the whole picture at the fitting level (FitLevel),
  // and the bars that show.
  QSize sizeHint() const override;
  void RepaintOverlay() override;

  const ViewState& View() const override { return V; }
  MapPainter& Painter() { return *Paint; }
  // Whether the map has been painted on the screen yet.
  bool MapShown() const { return WasShown; }
  // The buffer of the visible part (what RebuildBuffer built last).
  QImage Buffer;
  int BufferBuilds = 0;  // number of buffers built so far (a cheap diagnostic)

 signals:
  // The view has rested after a move that changed what it shows (its rectangle, level or
  // flags): once after a command, once after a run of moves by hand.
  void ViewSettled();
  // The map has been painted on the screen for the first time (said just after that paint).
  void FirstShown();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The scroll bars moved by the player, and Box resized (also by the splitter).
  void HScrollChange();
  void VScrollChange();
  void BoxResize();
  void OverlayPaint(QPainter& p);
  void LeftGridPaintHandler(QPainter& p);
  void BottomGridPaintHandler(QPainter& p);
  bool ShowMapHint(QHelpEvent* event);
  void PlaceHintAt(QPoint at);
  // The overview in its corner while it is to be shown.
  void PlaceOverview();
  // The two halves of the commands: the zoom level with its scroll bars, and the scroll
  // positions that centre x, y (recorded as the centre); neither settles.
  void ZoomTo(int level);
  // The map area as it would be without the bars.
  QSize AreaWithoutBars() const;
  // The scroll bars' set-up for the level and the area, keeping hpos, vpos where the ranges
  // allow; the whole world's scale (FitScale) follows the area first.
  ScrollSetup BarsFor(int hpos, int vpos);
  // Applies it to the bars, without their change events.
  void ApplyScrollSetup(const ScrollSetup& s);
  void MoveTo(int x, int y);
  // The scroll positions the bars allow, as CenterOnTarget takes them.
  QRect BarRange() const;
  // After a move by hand: the centre follows the view (above FitLevel, where the view can
  // move), and the settle waits for the moves to rest.
  void MovedByHand(bool recentre);
  void Settle();

  ViewState& V;
  Sources From;
  QImage Picture;
  std::unique_ptr<MapPainter> Paint;
  // Drawer's picture of one paint, painted into memory and copied to the screen in one go.
  QImage Frame;
  bool Ready = false;
  bool WasShown = false;
  std::vector<int> Avoided;
  bool ShowRoute = false;
  std::vector<RouteStep> RouteSteps;
  int RouteRow = -1;
  const ItemListModel* RouteRows = nullptr;
  // The route is drawn: on the Route page, while its list has rows (a route that lost a stop
  // has none).
  bool RouteShown() const;
  bool ShowVertices = false;
  bool Closing = false;
  QTimer* SettleTimer = nullptr;
  // What the view showed when it last settled.
  struct Shown {
    WorldRect Rect{-1, 0, 0, 0};
    int Level = 0;
    bool Zoomed = false;
    bool ShowDetails = false;
    friend bool operator==(const Shown&, const Shown&) = default;
  } Settled;
};
