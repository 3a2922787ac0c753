#pragma once
// A way measured on the map: the points the player set, the length of the whole and of each
// leg (each leg rounded to the hundredth as the routes' walks are, WalkCost), and the words
// for them, "12.4 km NE" for a leg and "Total 25 km" for the whole; also the words for the way
// from the cursor to the pointer that the status bar reads out, "12.4 km NE of the cursor".
// Lengths are in hundredths of a coordinate unit, which is a kilometre of the game's world.

#include <QPoint>
#include <QString>
#include <vector>

// "12.4 km": a length in hundredths, in the number form of the coordinates.
QString MeasuredLength(int length);
// "12.4 km NE": the length and the compass bearing (eight points) of the way from one world
// location to another; the length alone, "0 km", where the two are one location.
QString MeasuredWay(QPoint from, QPoint to);
// "12.4 km NE of the cursor"; "At the cursor" where the pointer is on the cursor's location.
QString FromCursorText(QPoint cursor, QPoint pointer);
// "Total 25 km".
QString MeasuredTotal(int length);

class MeasureLine {
 public:
  const std::vector<QPoint>& Points() const { return Line; }
  bool Empty() const { return Line.empty(); }
  // The last point; the line must not be empty.
  QPoint Last() const { return Line.back(); }
  void Clear() { Line.clear(); }
  // Appends a point. One that repeats the last point adds nothing (a leg of no length is no
  // leg): false then.
  bool Add(QPoint at);
  // Takes back the last point (nothing when empty).
  void RemoveLast();
  // The length of the legs together; with open, as if that point were added as well (the leg
  // that follows the pointer while the player measures).
  int Length() const;
  int LengthTo(QPoint open) const;

 private:
  std::vector<QPoint> Line;
};
