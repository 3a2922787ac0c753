#pragma once
// The gestures on the map area, handed to the active map tool, and what the player did said in
// world terms. The window picks the tool of its page (browsing, or editing shapes on the Edit
// page); the map menu's Measure lends the measure tool until Escape (which also clears the
// line), Enter or a double click; the tools see the map only through MapViewport. Whatever the
// tool, a press says where it was, a move where the pointer is, and a right click asks for the
// map menu.
//
// The measured line is drawn over the map (PaintOverlay) from any tool: browsing, a Shift drag
// measures as well.

#include <QObject>
#include <QPoint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class BrowseTool;
class EditShapesTool;
class MapTool;
class MapViewport;
class Measurement;
class MeasureTool;
class PaintBox;
class QFont;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QWheelEvent;
struct MapPointer;
struct ViewState;

enum class MapToolKind { Browse, EditShapes, Measure };

class MapInput : public QObject {
  Q_OBJECT

 public:
  // port: the map area. origin: the box whose pixels are view pixels; pointer: the boxes that
  // take the pointer (a ruler acts as the map does), the first of them also the keys. Each of
  // them opens the map menu. All must outlive the input.
  MapInput(MapViewport& port, PaintBox* origin, std::initializer_list<PaintBox*> pointer,
           QObject* parent = nullptr);
  ~MapInput() override;

  // The window's tool (Browse or EditShapes; Measure is taken as Browse): the gesture under way
  // ends, and so does a measure by clicks.
  void SetTool(MapToolKind kind);
  // The active tool (Measure while the map menu's measure runs).
  MapToolKind Tool() const;
  // The map menu's Measure: a new line from world location at, each click adding a point.
  void StartMeasure(QPoint at);
  // The measure by clicks ends; its line stays on the map.
  void FinishMeasure();
  // The line goes, and a measure by clicks ends.
  void ClearMeasure();
  const Measurement& Measure() const { return *Line; }
  // The line over the map, in view pixels.
  void PaintOverlay(QPainter& p, const ViewState& v, const QFont& font) const;

  // Whether a button is down on the map (a gesture runs).
  bool Pressed() const;
  // Ends the gesture that runs, as a release would but without its click.
  void EndGesture();
  // The world location under the pointer while it is over the map.
  std::optional<QPoint> PointerWorld() const { return Pointer; }

 signals:
  // Any button pressed at world location x, y.
  void PressedAt(int x, int y, Qt::MouseButton button);
  // Select at x, y: a click (browsing: at the release, at the press's location; editing
  // shapes: at the press).
  void ClickedAt(int x, int y);
  // Editing shapes: the left button's drag reached world location x, y.
  void DragStep(int x, int y);
  // The pointer is over world location x, y.
  void PointerAt(int x, int y);
  // The pointer has left the map.
  void PointerLeft();
  // The map menu is asked for at world location x, y, to pop up at global.
  void MenuAt(int x, int y, QPoint global);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MapPointer PointerOf(const QMouseEvent* event) const;
  void Press(QMouseEvent* event);
  void Move(QMouseEvent* event);
  void Release(QMouseEvent* event);
  void Wheel(QWheelEvent* event);
  bool Key(QKeyEvent* event);
  void Menu(PaintBox* box, QPoint at);
  // The active tool becomes tool, ending the gesture under way.
  void Activate(MapTool* tool);

  MapViewport& Port;
  PaintBox* Origin;
  std::vector<PaintBox*> PointerBoxes;
  std::unique_ptr<Measurement> Line;
  BrowseTool* Browsing = nullptr;
  EditShapesTool* Editing = nullptr;
  MeasureTool* Measuring = nullptr;
  MapTool* Chosen = nullptr;  // the window's
  MapTool* Active = nullptr;  // Chosen, or Measuring lent by the map menu
  std::optional<QPoint> Pointer;
};
