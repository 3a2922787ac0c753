#pragma once
// A transparent paint box of the map area: it paints nothing itself and hands its paint,
// mouse and tool-tip events to the window that owns the map state.

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <functional>

class PaintBox : public QWidget {
  Q_OBJECT
 public:
  using PaintHandler = std::function<void(QPainter&)>;
  using MouseHandler = std::function<void(QMouseEvent*)>;
  using HintHandler = std::function<bool(QHelpEvent*)>;

  explicit PaintBox(const QString& name, QWidget* parent = nullptr);

  PaintHandler OnPaint;
  MouseHandler OnMouseDown;
  MouseHandler OnMouseMove;
  MouseHandler OnMouseUp;
  // Answers the box's tool-tip requests (returns whether a hint is shown).
  HintHandler OnHint;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
};
