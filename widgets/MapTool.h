#pragma once
// One family of the map's gestures: what the left button does (browsing, editing shapes,
// measuring). Every tool shares the rest: the middle button drags the map, the wheel zooms at
// the pointer, the keys zoom (plus, minus) and scroll (the arrow keys, with Shift a page). A
// tool sees the map through MapViewport alone and says in world terms what the window answers:
// a click that selects, a step of a drag that edits.

#include <QObject>
#include <QPoint>

class MapViewport;
class QKeyEvent;

// A pointer event on the map: where, in view pixels and in the world, and the keys held.
struct MapPointer {
  QPoint View;
  QPoint World;
  Qt::KeyboardModifiers Modifiers;
};

// Whether the pointer has gone from the press by the platform's drag distance: a hand that
// shakes a little while clicking still clicks.
bool BeyondClick(QPoint press, QPoint at);

// A drag of the map with a button held: the map follows once the pointer is BeyondClick.
class PanGesture {
 public:
  void Begin(QPoint view, QPoint scroll);
  // Follows the pointer at view pixel at; whether the map is dragged (false: still a click).
  bool Follow(MapViewport& port, QPoint at);

 private:
  QPoint From;
  QPoint Scroll;
  bool Panning = false;
};

class MapTool : public QObject {
  Q_OBJECT

 public:
  explicit MapTool(MapViewport& port, QObject* parent = nullptr);

  // A gesture: the press of a button, the moves while it is held, the release. The left
  // button's gestures are the tool's own; the middle button drags the map; the others do
  // nothing here. A press while a gesture runs begins a new one.
  void Press(Qt::MouseButton button, const MapPointer& e);
  // Any move over the map, with a button held or without.
  void Move(const MapPointer& e);
  void Release();
  // Ends the gesture without what its release would do: the map menu takes the button's
  // release, and a change of tool ends what the old one began.
  void End();
  bool Pressed() const { return Button != Qt::NoButton; }
  // Wheel turns in eighths of a degree at view pixel at: a level a notch.
  void Wheel(int delta, QPoint at);
  // The keys; true when the key was taken.
  bool Key(QKeyEvent* event);

 signals:
  // A click that selects at world location at.
  void Clicked(QPoint at);
  // Editing shapes: the left button's drag reached world location at.
  void DragStep(QPoint at);

 protected:
  virtual void LeftPress(const MapPointer& e) = 0;
  virtual void LeftMove(const MapPointer& e) = 0;
  virtual void LeftRelease() = 0;
  // The left button's gesture ends without its release.
  virtual void LeftEnd() {}
  // A move with no button held.
  virtual void Hover(const MapPointer&) {}

  MapViewport& Port;

 private:
  Qt::MouseButton Button = Qt::NoButton;
  PanGesture MiddlePan;
  int WheelRest = 0;  // wheel turns below one notch
};
