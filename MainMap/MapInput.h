#pragma once
// The gestures on the map area, turned into what the player did in world terms. The wheel
// zooms at the pointer, a drag pans the map, the keys zoom (plus, minus) and scroll (the arrow
// keys, with Shift a page); these move the canvas's view themselves. What the window answers
// is signalled: a press, a click that selects, a step of a drag that edits a shape, the
// pointer's location, and a request for the map menu.
//
// Which button does what depends on the input mode. Browsing, a left press that moves less
// than the drag distance is a click that selects at its release, and a longer one drags the
// map; editing shapes, a left press selects at once and its drag edits the selected item
// (DragStep at every new location). The middle button always drags the map.

#include <QObject>
#include <QPoint>

class MapCanvas;
class PaintBox;
class QMouseEvent;
class QWheelEvent;
class QKeyEvent;

class MapInput : public QObject {
  Q_OBJECT

 public:
  // Takes the gestures of the canvas's paint boxes (the rulers act as the map does).
  explicit MapInput(MapCanvas& canvas);

  // Whether a button is down on the map (a gesture runs).
  bool Pressed() const { return Gesture.Button != Qt::NoButton; }
  // Ends the gesture that runs, as a release would but without its click: the map menu takes
  // the button's release, and a change of the input mode ends what the old one began.
  void EndGesture();

 signals:
  // Any button pressed at world location x, y.
  void PressedAt(int x, int y, Qt::MouseButton button);
  // Select at x, y: a click (browsing: at the release, at the press's location).
  void ClickedAt(int x, int y);
  // Editing shapes: the left button's drag reached world location x, y.
  void DragStep(int x, int y);
  // The pointer is over world location x, y.
  void PointerAt(int x, int y);
  // The map menu is asked for at world location x, y, to pop up at global.
  void MenuAt(int x, int y, QPoint global);

 private:
  void Press(QMouseEvent* event);
  void Move(QMouseEvent* event);
  void Release(QMouseEvent* event);
  void Wheel(QWheelEvent* event);
  bool Key(QKeyEvent* event);
  void Menu(PaintBox* box, QPoint at);
  // true when the move belongs to a drag of the map (nothing else happens then).
  bool DragMap(QPoint global);

  MapCanvas& Canvas;
  struct State {
    Qt::MouseButton Button = Qt::NoButton;
    QPoint From;  // view pixel of the press
    int HPos = 0;
    int VPos = 0;
    bool Panning = false;
    bool ClickPending = false;  // browsing, a left press selects at its release
    QPoint Last;                // world location of the press or of the last edit step
  } Gesture;
  int WheelRest = 0;  // wheel turns below one step, in eighths of a degree
};
