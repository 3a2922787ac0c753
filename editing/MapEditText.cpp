/*
 * Turns a pointer location and an operation code into new box texts. ApplyMapEdit picks the
 * operation, which works on its own copy of the boxes. Shapes live as text in the notes: moves
 * parse and rewrite them, while AddPoint only appends.
 */
#include "editing/MapEditText.h"

#include "world/Coords.h"
#include "world/ShapeText.h"

namespace {

struct Shape {
  ShapePoints Points{};
  int Count = 0;
  // Reading stopped at the limit: the notes may hold more points than were read.
  bool Full() const { return Count >= MaxShapePoints; }
};

Shape ReadShape(const QString& notes) {
  Shape s;
  ParseShape(notes, s.Points, s.Count);
  return s;
}

bool StartsWithDigit(const QString& t) {
  return !t.isEmpty() && t.front() >= u'0' && t.front() <= u'9';
}

MapEditResult Refuse(const EditBoxes& boxes) { return {boxes, true}; }

MapEditResult MoveItem(EditBoxes b, const QString& kindText, int x, int y) {
  const int oldX = ParseCoordExact(b.SrcX);
  const int oldY = ParseCoordExact(b.SrcY);
  const int dx = x - oldX;
  const int dy = y - oldY;
  if (HasShape(kindText)) {
    Shape s = ReadShape(b.Desc);
    // Checked before b is changed, so Refuse hands back the boxes as they came.
    if (s.Full()) return Refuse(b);
    // Each point shifts by the item's own offset: moving x from 100 to 130 takes a point at 110 to
    // 140.
    for (int i = 0; i < s.Count; ++i) s.Points[static_cast<size_t>(i)] += QPoint(dx, dy);
    if (s.Count > 0) FormatShape(b.Desc, s.Points.data(), s.Count);
  }
  b.SrcX = FormatLong(oldX + dx);
  b.SrcY = FormatLat(oldY + dy);
  return {b, false};
}

MapEditResult MovePoint(EditBoxes b, int editPoint, int x, int y) {
  if (editPoint <= 0) {
    b.SrcY = FormatLat(y);
    b.SrcX = FormatLong(x);
    return {b, false};
  }
  Shape s = ReadShape(b.Desc);
  // Shape points are numbered from 2: editPoint 2 is Points[0], while 1 gives k = -1 and changes
  // nothing.
  const int k = editPoint - 2;
  if (k < 0 || k >= s.Count) return {b, false};  // no such point: nothing changes
  if (s.Full()) return Refuse(b);
  s.Points[static_cast<size_t>(k)] = QPoint(x, y);
  FormatShape(b.Desc, s.Points.data(), s.Count);
  return {b, false};
}

MapEditResult AddPoint(EditBoxes b, int x, int y) {
  if (ReadShape(b.Desc).Count >= MaxShapePoints - 1) return Refuse(b);
  QString& t = b.Desc;
  // Notes with neither a leading digit nor "=" get a shape started on a new line: "Old mill" is
  // followed by CR LF, "=" and the point.
  if (!StartsWithDigit(t) && !t.contains(u'=')) {
    if (!t.isEmpty()) t += QStringLiteral("\r\n");
    t += u'=';
  }
  if (!t.isEmpty() && !t.endsWith(u'=')) t += u' ';
  t += FormatLat(y) + u',' + FormatLong(x);
  return {b, false};
}

}  // namespace

int DragEditOp(int editPoint) { return editPoint == -2 ? EditOpSetDest : EditOpMovePoint; }

bool HasShape(const QString& kindText) {
  return kindText == QLatin1String("Building") || kindText == QLatin1String("Road") ||
         kindText == QLatin1String("Lines");
}

MapEditResult ApplyMapEdit(const EditBoxes& boxes, const QString& kindText, int code, int editPoint,
                           int x, int y) {
  switch (code) {
    case EditOpMoveItem:
      return MoveItem(boxes, kindText, x, y);
    case EditOpMovePoint:
      return MovePoint(boxes, editPoint, x, y);
    case EditOpSetDest: {
      EditBoxes b = boxes;
      b.DestY = FormatLat(y);
      b.DestX = FormatLong(x);
      return {b, false};
    }
    // EditOpAddPoint arrives here, as does any code without a case above.
    default:
      return AddPoint(boxes, x, y);
  }
}
