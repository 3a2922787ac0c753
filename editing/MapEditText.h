// The map edits as operations on the Edit page's texts: the world location under the pointer
// becomes new location, destination or shape texts, which the page then stores like typed
// ones. Pure functions over the box texts.
#pragma once

#include <QString>

// Operation codes, carried by the map menu's entries.
enum EditOp : int {
  EditOpMoveItem = 1,   // location to the pointer, the shape along with it
  EditOpSetDest = 2,    // destination (a portal's, or where another item's caption goes)
  EditOpMovePoint = 3,  // the shape point the last press found, or else the location
  EditOpAddPoint = 99   // the pointer's location appended to the shape
};

// The code of a drag step: the destination when the press found it, else the point it found.
int DragEditOp(int editPoint);
// Whether items of the kind named kindText have shapes ("Building", "Road", "Lines").
bool HasShape(const QString& kindText);

// The boxes a map edit reads and writes.
struct EditBoxes {
  QString SrcY;
  QString SrcX;
  QString DestY;
  QString DestX;
  QString Desc;
  friend bool operator==(const EditBoxes&, const EditBoxes&) = default;
};

struct MapEditResult {
  EditBoxes Boxes;
  // The edit would have to write a shape of more points than a shape can hold (it would drop
  // the points past the limit): nothing changed.
  bool Refused = false;
};

// The edit code makes at world location (x, y). editPoint is the point the last press found in
// the edited item (-1 location, -2 destination, k + 2 shape point k); kindText the kind chosen
// on the page. A shape keeps at most MaxShapePoints points: a move refuses to rewrite notes
// whose shape has reached that many (points past it would be lost), and adding refuses once the
// shape has MaxShapePoints - 1 points (the item's own location takes the painter's first place).
MapEditResult ApplyMapEdit(const EditBoxes& boxes, const QString& kindText, int code, int editPoint,
                           int x, int y);
