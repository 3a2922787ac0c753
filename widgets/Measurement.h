#pragma once
// The way the player measures on the map, as the map shows it: the points set so far, the open
// leg from the last of them to the pointer while a measure runs, and the sketch that is drawn
// over the map (mapview/MeasureDrawing). Every change asks the map to paint it again; nothing
// of it moves the cursor or reaches a file.

#include <optional>

#include "mapview/MeasureDrawing.h"
#include "navigation/MeasureLine.h"

class MapViewport;

class Measurement {
 public:
  explicit Measurement(MapViewport& port);

  const MeasureLine& Line() const { return Points; }
  // Whether anything is drawn.
  bool Shown() const { return !Points.Empty(); }
  // A new line from world location at (the old one goes).
  void StartAt(QPoint at);
  // Adds at to the line (a first point begins it).
  void Add(QPoint at);
  // The open leg runs to at; none: no open leg.
  void Follow(std::optional<QPoint> at);
  // A drag that measures, pressed at world location at (view pixel view): pressed on the
  // line's last point (within a few pixels), the line goes on from there; elsewhere a new line
  // begins at the press. Its moves are Follow; its release ends the open leg as a point
  // (EndDrag); a drag ended otherwise leaves it out.
  void BeginDrag(QPoint at, QPoint view);
  void EndDrag();
  // Takes back the last point (with it the line when that was its first).
  void RemoveLast();
  void Clear();
  // What the map draws.
  MeasureSketch Sketch() const;

 private:
  void Changed();

  MapViewport& Port;
  MeasureLine Points;
  std::optional<QPoint> Open;
};
