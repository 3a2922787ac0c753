#pragma once
// The overview inset over the map area: the whole world small in the top-right corner with the
// rectangle of the view (mapview/Overview), and a click or a drag in it moves the view there.
// The picture is scaled once and kept; it is scaled again only when the world picture (or the
// screen's pixel ratio) changes, never read again at a paint.

#include <QImage>
#include <QWidget>

class MapViewport;

class OverviewInset : public QWidget {
  Q_OBJECT

 public:
  OverviewInset(MapViewport& port, QWidget* parent);

  // The world picture it shows (a null one: the inset is not shown).
  void SetPicture(const QImage& picture);
  // Stands in its corner of a map area of size area, shown when shown and there is room.
  void Place(QSize area, bool shown);
  // The scaled picture (null until the first paint that needs it).
  const QImage& Scaled() const { return Small; }
  int Scalings = 0;  // how often the picture was scaled (a cheap diagnostic)

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QSize PictureSize() const;
  void MoveViewTo(QPoint at);

  MapViewport& Port;
  QImage World;
  QImage Small;
  bool Dragging = false;
};
