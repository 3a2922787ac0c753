/*
 * Takes the mouse, wheel and key events of the paint boxes, turns their positions into view pixels
 * of Origin and world locations, and passes them to the Active tool. What the tools report goes
 * out again as this object's own signals. Chosen is the window's tool and Active the one that gets
 * the events; they differ while a measure by clicks runs, and ending it goes back to Chosen. After
 * construction, Active changes through Activate alone, which first ends the running gesture. The
 * browsing and measuring tools share one Line, so what was measured outlives a change of tool.
 */
#include "widgets/MapInput.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "mapview/MeasureDrawing.h"
#include "widgets/BrowseTool.h"
#include "widgets/EditShapesTool.h"
#include "widgets/MapViewport.h"
#include "widgets/MeasureTool.h"
#include "widgets/Measurement.h"
#include "widgets/PaintBox.h"

MapInput::MapInput(MapViewport& port, PaintBox* origin, std::initializer_list<PaintBox*> pointer,
                   QObject* parent)
    : QObject(parent),
      Port(port),
      Origin(origin),
      PointerBoxes(pointer),
      Line(std::make_unique<Measurement>(port)) {
  Browsing = new BrowseTool(port, *Line, this);
  Editing = new EditShapesTool(port, this);
  Measuring = new MeasureTool(port, *Line, this);
  for (MapTool* tool : std::initializer_list<MapTool*>{Browsing, Editing, Measuring}) {
    connect(tool, &MapTool::Clicked, this, [this](QPoint at) { emit ClickedAt(at.x(), at.y()); });
    connect(tool, &MapTool::DragStep, this, [this](QPoint at) { emit DragStep(at.x(), at.y()); });
  }
  // Set before any handler below can run, as they use Active without a null check.
  Chosen = Active = Browsing;
  PaintBox* keys = PointerBoxes.front();
  // A click gives the map the keyboard, for its zoom and scroll keys.
  keys->setFocusPolicy(Qt::ClickFocus);
  keys->OnKey = [this](QKeyEvent* e) { return Key(e); };
  for (PaintBox* b : PointerBoxes) {
    b->OnMouseDown = [this](QMouseEvent* e) { Press(e); };
    b->OnMouseMove = [this](QMouseEvent* e) { Move(e); };
    b->OnMouseUp = [this](QMouseEvent* e) { Release(e); };
    b->OnWheel = [this](QWheelEvent* e) { Wheel(e); };
    b->installEventFilter(this);
  }
  // Origin joins the list for the menu alone. It must not be among the pointer boxes as well, or
  // one right click would emit MenuAt twice.
  std::vector<PaintBox*> menuBoxes{Origin};
  menuBoxes.insert(menuBoxes.end(), PointerBoxes.begin(), PointerBoxes.end());
  for (PaintBox* b : menuBoxes) {
    b->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(b, &QWidget::customContextMenuRequested, this, [this, b](QPoint at) { Menu(b, at); });
  }
}

MapInput::~MapInput() {
  // The boxes may outlive the input: they no longer hand it anything.
  for (PaintBox* b : PointerBoxes) {
    b->OnMouseDown = nullptr;
    b->OnMouseMove = nullptr;
    b->OnMouseUp = nullptr;
    b->OnWheel = nullptr;
    b->OnKey = nullptr;
  }
}

bool MapInput::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Leave && Pointer) {
    Pointer.reset();
    if (Active == Measuring) Line->Follow(std::nullopt);
    emit PointerLeft();
  }
  return QObject::eventFilter(watched, event);
}

void MapInput::SetTool(MapToolKind kind) {
  MapTool* tool = kind == MapToolKind::EditShapes ? static_cast<MapTool*>(Editing) : Browsing;
  // While a measure runs, choosing the tool already chosen must still go through, since Activate
  // is what ends the measure.
  if (tool == Chosen && Active == Chosen) return;
  Chosen = tool;
  Activate(tool);
}

MapToolKind MapInput::Tool() const {
  if (Active == Editing) return MapToolKind::EditShapes;
  return Active == Measuring ? MapToolKind::Measure : MapToolKind::Browse;
}

void MapInput::Activate(MapTool* tool) {
  // Done before Active changes, because EndGesture acts on Active; afterwards the old tool would
  // keep its button down.
  EndGesture();
  // The open leg belongs to the measure by clicks alone.
  if (Active == Measuring && tool != Measuring) Line->Follow(std::nullopt);
  Active = tool;
}

void MapInput::StartMeasure(QPoint at) {
  Activate(Measuring);
  Line->StartAt(at);
  // Escape and Enter are the map's keys now.
  PointerBoxes.front()->setFocus(Qt::OtherFocusReason);
}

void MapInput::FinishMeasure() {
  if (Active == Measuring) Activate(Chosen);
}

void MapInput::ClearMeasure() {
  FinishMeasure();
  Line->Clear();
}

void MapInput::PaintOverlay(QPainter& p, const ViewState& v, const QFont& font) const {
  if (Line->Shown()) DrawMeasure(p, v, Line->Sketch(), font);
}

bool MapInput::Pressed() const { return Active->Pressed(); }

void MapInput::EndGesture() { Active->End(); }

MapPointer MapInput::PointerOf(const QMouseEvent* event) const {
  // The event's own position is relative to the box that got it, perhaps a ruler. Going through
  // global coordinates gives Origin's pixels for any of them.
  const QPoint view = Origin->mapFromGlobal(event->globalPosition().toPoint());
  return MapPointer{view, Port.WorldAt(view), event->modifiers()};
}

void MapInput::Press(QMouseEvent* event) {
  const MapPointer e = PointerOf(event);
  emit PressedAt(e.World.x(), e.World.y(), event->button());
  // The second press of a double click ends a measure by clicks (the first one set its point).
  if (Active == Measuring && event->type() == QEvent::MouseButtonDblClick &&
      event->button() == Qt::LeftButton) {
    // The release that follows reaches the chosen tool, which has no button down, so it selects
    // nothing.
    FinishMeasure();
    return;
  }
  Active->Press(event->button(), e);
}

void MapInput::Move(QMouseEvent* event) {
  const MapPointer e = PointerOf(event);
  Pointer = e.World;
  emit PointerAt(e.World.x(), e.World.y());
  Active->Move(e);
}

void MapInput::Release(QMouseEvent*) { Active->Release(); }

void MapInput::Wheel(QWheelEvent* event) {
  event->accept();
  Active->Wheel(event->angleDelta().y(), Origin->mapFromGlobal(event->globalPosition().toPoint()));
}

bool MapInput::Key(QKeyEvent* event) {
  const bool measuring = Active == Measuring;
  switch (event->key()) {
    case Qt::Key_Escape:
      // Escape also clears a line left by a finished measure; with neither a measure nor a line,
      // the key goes on to the tool.
      if (!measuring && !Line->Shown()) break;
      ClearMeasure();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!measuring) break;
      FinishMeasure();
      return true;
    case Qt::Key_Backspace:
      if (!measuring) break;
      Line->RemoveLast();
      // Taking back the first point ends the measure too, so the next click is the chosen tool's
      // again.
      if (!Line->Shown()) FinishMeasure();
      return true;
    default:
      break;
  }
  return Active->Key(event);
}

void MapInput::Menu(PaintBox* box, QPoint at) {
  // The menu takes the button's release: no drag may go on after it.
  EndGesture();
  const QPoint global = box->mapToGlobal(at);
  const QPoint w = Port.WorldAt(Origin->mapFromGlobal(global));
  emit MenuAt(w.x(), w.y(), global);
}
