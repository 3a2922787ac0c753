#pragma once
// A transparent paint box of the map area: it paints nothing itself and hands its paint,
// mouse, wheel, key and tool-tip events to the window that owns the map state.

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>
#include <functional>

class PaintBox : public QWidget {
  Q_OBJECT
 public:
  using PaintHandler = std::function<void(QPainter&)>;
  using MouseHandler = std::function<void(QMouseEvent*)>;
  using HintHandler = std::function<bool(QHelpEvent*)>;
  using WheelHandler = std::function<void(QWheelEvent*)>;
  // Returns whether the key was taken; keys not taken go to the box's parent as usual.
  using KeyHandler = std::function<bool(QKeyEvent*)>;

  explicit PaintBox(const QString& name, QWidget* parent = nullptr);

  PaintHandler OnPaint;
  MouseHandler OnMouseDown;
  MouseHandler OnMouseMove;
  MouseHandler OnMouseUp;
  // Answers the box's tool-tip requests (returns whether a hint is shown).
  HintHandler OnHint;
  WheelHandler OnWheel;
  KeyHandler OnKey;
  // Paint events handled so far (a cheap diagnostic, like TMain::BufferBuilds).
  int Paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
};
