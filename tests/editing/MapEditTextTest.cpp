// The map edits as operations on the Edit page's texts.
#include <QTest>

#include "TestMain.h"
#include "editing/MapEditText.h"
#include "world/Coords.h"
#include "world/ShapeText.h"

// Checks ApplyMapEdit, which takes the five texts of the Edit page, an operation and a pointer
// position and hands back the changed texts, together with the helpers DragEditOp and HasShape.
// The data slots supply rows, and the test slots fetch one row at a time, run the edit and
// compare. Pointer positions are in hundredths with east and south positive, so x 4560 and y -1230
// mean 45.6E and 12.3N. The metatype is what lets EditBoxes travel through those rows.
Q_DECLARE_METATYPE(EditBoxes)

namespace {

// Latitude comes before longitude, and the notes come third although Desc is the last member of
// EditBoxes, so a row can leave the destination at 0S, 0E.
EditBoxes Boxes(const QString& srcY, const QString& srcX, const QString& desc,
                const QString& destY = "0S", const QString& destX = "0E") {
  return EditBoxes{srcY, srcX, destY, destX, desc};
}

// Notes holding a shape of n points 1S,1E 2S,1E ...
QString ShapeOf(int n) {
  QString notes = "=";
  for (int i = 1; i <= n; ++i) notes += QString("%1S,1E ").arg(i);
  // Takes off the blank after the last point: ShapeOf(2) is "=1S,1E 2S,1E". n must be at least 1,
  // since with 0 this would take the "=" itself.
  notes.chop(1);
  return notes;
}

}  // namespace

class MapEditTextTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test pairs a test with its rows by the _data suffix, so renaming one slot means renaming
  // its partner.
  void edits_data();
  void edits();
  void pointLimit_data();
  void pointLimit();
  void dragTakesTheDestinationOnlyWhenFound();
};

void MapEditTextTest::edits_data() {
  QTest::addColumn<EditBoxes>("before");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("code");
  QTest::addColumn<int>("editPoint");
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  QTest::addColumn<EditBoxes>("after");
  // The pointer at 12.3N, 45.6E unless said otherwise.
  const int x = 4560, y = -1230;
  QTest::newRow("add point to a road with no notes")
      << Boxes("1N", "2E", "") << "Road" << int(EditOpAddPoint) << -1 << x << y
      << Boxes("1N", "2E", "=12.3N,45.6E");
  QTest::newRow("a second point follows a blank")
      << Boxes("1N", "2E", "=12.3N,45.6E") << "Road" << int(EditOpAddPoint) << -1 << 200 << -100
      << Boxes("1N", "2E", "=12.3N,45.6E 1N,2E");
  QTest::newRow("a description stays in front of the shape")
      << Boxes("1N", "2E", "Old hall") << "Building" << int(EditOpAddPoint) << -1 << x << y
      << Boxes("1N", "2E", "Old hall\r\n=12.3N,45.6E");
  QTest::newRow("notes that begin with a digit are a bare shape")
      << Boxes("1N", "2E", "1N,2E") << "Lines" << int(EditOpAddPoint) << -1 << x << y
      << Boxes("1N", "2E", "1N,2E 12.3N,45.6E");
  // The location goes from 1N,2E to 2N,3E, so every shape point also moves 1 north and 1 east:
  // 1N,2.1E becomes 2N,3.1E. The destination stays where it was.
  QTest::newRow("move a building: location and shape by the same offset")
      << Boxes("1N", "2E", "Hall\r\n=1N,2.1E 1.1N,2.1E", "3N", "4E") << "Building"
      << int(EditOpMoveItem) << -1 << 300 << -200
      << Boxes("2N", "3E", "Hall\r\n=2N,3.1E 2.1N,3.1E", "3N", "4E");
  // For a kind with a shape these notes would be a bare shape; the kind decides whether they are
  // points or plain text.
  QTest::newRow("move a shop: its notes stay, digits or not")
      << Boxes("1N", "2E", "1N,2.1E 1.1N,2.1E") << "Shop" << int(EditOpMoveItem) << -1 << 300
      << -200 << Boxes("2N", "3E", "1N,2.1E 1.1N,2.1E");
  QTest::newRow("move a road without a shape: the location only")
      << Boxes("1N", "2E", "Paved") << "Road" << int(EditOpMoveItem) << -1 << 300 << -200
      << Boxes("2N", "3E", "Paved");
  // Shape points start at editPoint 2, so 3 is index 1, the second point. The values -1 and -2 are
  // taken by the location and the destination.
  QTest::newRow("move point 1 of a shape")
      << Boxes("1N", "2E", "=1N,2.1E 1.1N,2.1E 1.1N,2E") << "Building" << int(EditOpMovePoint) << 3
      << x << y << Boxes("1N", "2E", "=1N,2.1E 12.3N,45.6E 1.1N,2E");
  QTest::newRow("move point near the location moves the location, not the shape")
      << Boxes("1N", "2E", "=1N,2.1E") << "Building" << int(EditOpMovePoint) << -1 << x << y
      << Boxes("12.3N", "45.6E", "=1N,2.1E");
  // editPoint 5 is index 3, past the only point. This is not a refusal: edits() expects Refused to
  // be false here as well.
  QTest::newRow("a point the shape does not have: nothing changes")
      << Boxes("1N", "2E", "=1N,2.1E") << "Building" << int(EditOpMovePoint) << 5 << x << y
      << Boxes("1N", "2E", "=1N,2.1E");
  // The expected text comes from what ParseLocation reads, not from fixed numbers. Only the first
  // point moves, yet the second changes its form, as the whole shape is written again.
  const CoordPair read = ParseLocation("(a0a00024, x: 1.0, y: 2.0)");
  QTest::newRow("readouts in the notes come back in the plain form")
      << Boxes("1N", "2E", "=1N,2E (a0a00024, x: 1.0, y: 2.0)") << "Road" << int(EditOpMovePoint)
      << 2 << x << y
      << Boxes("1N", "2E", "=12.3N,45.6E " + FormatLat(read.Y) + "," + FormatLong(read.X));
  QTest::newRow("set the destination")
      << Boxes("1N", "2E", "notes") << "Portal" << int(EditOpSetDest) << -2 << x << y
      << Boxes("1N", "2E", "notes", "12.3N", "45.6E");
}

void MapEditTextTest::edits() {
  QFETCH(EditBoxes, before);
  QFETCH(QString, kind);
  QFETCH(int, code);
  QFETCH(int, editPoint);
  QFETCH(int, x);
  QFETCH(int, y);
  QFETCH(EditBoxes, after);
  const MapEditResult r = ApplyMapEdit(before, kind, code, editPoint, x, y);
  QVERIFY(!r.Refused);
  QCOMPARE(r.Boxes.SrcY, after.SrcY);
  QCOMPARE(r.Boxes.SrcX, after.SrcX);
  QCOMPARE(r.Boxes.DestY, after.DestY);
  QCOMPARE(r.Boxes.DestX, after.DestX);
  QCOMPARE(r.Boxes.Desc, after.Desc);
}

// A shape keeps at most 100 points: nothing is ever written past them, and no point is lost.
void MapEditTextTest::pointLimit_data() {
  QTest::addColumn<int>("points");
  QTest::addColumn<int>("code");
  QTest::addColumn<int>("editPoint");
  QTest::addColumn<bool>("refused");
  // 98 points and the new one make 99, which with the location in front is exactly 100.
  QTest::newRow("the 99th point is added") << 98 << int(EditOpAddPoint) << -1 << false;
  QTest::newRow("no 100th point: the painter puts the location first")
      << 99 << int(EditOpAddPoint) << -1 << true;
  QTest::newRow("a shape of 99 points moves") << 99 << int(EditOpMoveItem) << -1 << false;
  // A parse that stops at the limit cannot tell 100 points from 120, and writing such a shape back
  // would lose the rest.
  QTest::newRow("a shape read to the limit may hold more: not moved")
      << 100 << int(EditOpMoveItem) << -1 << true;
  QTest::newRow("nor its points") << 120 << int(EditOpMovePoint) << 3 << true;
  QTest::newRow("its location moves alone") << 120 << int(EditOpMovePoint) << -1 << false;
}

void MapEditTextTest::pointLimit() {
  QFETCH(int, points);
  QFETCH(int, code);
  QFETCH(int, editPoint);
  QFETCH(bool, refused);
  const EditBoxes before = Boxes("1N", "2E", ShapeOf(points));
  const MapEditResult r = ApplyMapEdit(before, "Road", code, editPoint, 500, 500);
  QCOMPARE(r.Refused, refused);
  if (refused) {
    // A refusal must hand back all five texts as they came, not a half-made edit.
    QCOMPARE(r.Boxes, before);
    return;
  }
  ShapePoints read{};
  int count = 0;
  ParseShape(r.Boxes.Desc, read, count);
  // An add turns 98 points into 99; 120 points read back as MaxShapePoints because ParseShape
  // stops there.
  QCOMPARE(count, code == EditOpAddPoint ? points + 1 : std::min(points, int(MaxShapePoints)));
}

void MapEditTextTest::dragTakesTheDestinationOnlyWhenFound() {
  QCOMPARE(DragEditOp(-2), int(EditOpSetDest));
  QCOMPARE(DragEditOp(-1), int(EditOpMovePoint));
  QCOMPARE(DragEditOp(4), int(EditOpMovePoint));
  // Kind names are matched with their case: "Road" has a shape, "road" has none.
  QVERIFY(HasShape("Building") && HasShape("Road") && HasShape("Lines"));
  QVERIFY(!HasShape("Portal") && !HasShape("road"));
}

REGISTER_TEST(MapEditTextTest);
#include "MapEditTextTest.moc"
