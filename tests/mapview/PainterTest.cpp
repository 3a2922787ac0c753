// OverlayPaint into an image, checked at the pixels the geometry predicts. Every case paints
// a 200x200 area in which world (0,0) is at view pixel (100,100); background TownColor.
#include <QTest>
#include <functional>

#include "TestMain.h"
#include "TestWorld.h"
#include "mapview/Colors.h"
#include "mapview/MapBuffer.h"
#include "mapview/MapFonts.h"
#include "mapview/RouteDrawing.h"

namespace {

// Colours are compared as integers with red in the lowest byte, so QColor(1, 2, 3) reads back as
// 0x030201. In the table below a check for B says that nothing was painted over the pixel.
constexpr int B = DefaultTownColor;  // background
constexpr int White = ColorWhite;
constexpr int Black = ColorBlack;
constexpr int Red = ColorRed;
constexpr int Aqua = ColorAqua;
constexpr int Silver = ColorSilver;
constexpr int BuildingFill = DefaultBuildingColor;

// How the pixels of an area are judged: All wants the colour on every pixel, Any on at least one,
// None on no pixel. Any suits text and circles, where the exact pixels depend on the rasteriser.
enum class Mode { All, Any, None };
// One expectation about the painted image. How may be left out, so {rect, colour} demands the
// colour over the whole area.
struct Check {
  QRect Area;
  int Colour;
  Mode How = Mode::All;
};
Check At(int x, int y, int colour) { return {QRect(x, y, 1, 1), colour, Mode::All}; }

// A text the painter must have drawn: its top-left corner and colour, in drawing order.
struct TextAt {
  QString Text;
  // The corner of the text's line box, not its baseline; paint() adds the font's ascent before it
  // draws the reference.
  QPoint TopLeft;
  int Colour;
};

// One row of the table. The defaults let a case name just the members it needs, but designated
// initialisers must keep the order of declaration, so a new member has to be placed with the
// existing cases in mind.
struct Case {
  const char* Name;
  int Level;
  // Fills a fresh scene after its level is set and before it is painted, so what it puts into the
  // view, the options or the selection is what the painter sees.
  std::function<void(TestScene&)> Setup;
  std::vector<Check> Checks = {};
  // With -1 paint() skips the icon comparison altogether. An icon of 16 pixels centred on
  // (100,100) has its corner at 100 - 8 = 92, hence the default of IconAt.
  int Icon = -1;  // icon expected with its top-left corner at IconAt
  QPoint IconAt = {92, 92};
  // Expected just where the icon is transparent: opaque icon pixels win over the frame.
  bool Frame = false;              // with the red selection frame around it
  std::vector<TextAt> Texts = {};  // compared over TextArea against a reference rendering
  // Must lie inside the image and leave out whatever else the case paints, such as the icon,
  // because the reference holds nothing but the background and the texts.
  QRect TextArea = {};
};

// On the "Town" tab with captions: a tower "Mill" at (0,0), in a plan or in the world, and a
// plan road drawn after it through its caption, 20 pixels wide from (80,100) to (160,100).
void MillUnderRoad(TestScene& s, bool inPlan) {
  // Both switches are needed for the plan: without ShowDetails its items are not drawn even when
  // zoomed.
  s.View.Zoomed = true;
  s.View.ShowDetails = true;
  s.Options.ShowCaptions = true;
  const DetailNode* plan = s.Plan();
  if (inPlan)
    s.AddTo(plan, KindTower, 0, 0, QStringLiteral("Mill"));
  else
    s.Add(KindTower, 0, 0, QStringLiteral("Mill"));
  // The shape text gives world locations, not offsets from the item: starting at -3, which is 20
  // pixels west at level 10, the road still ends at 9, 60 pixels east of the origin. It therefore
  // covers the whole area in which the caption is looked for.
  s.AddTo(plan, KindRoad, -3, 0, {}, QStringLiteral("=0S,0.09E"));
}

// Builds the table anew at each call, in the same order, which lets paint_data() pass a mere index
// that paint() looks up again. The setups capture road and square by value because the functions
// outlive this call; a capture by reference would dangle.
std::vector<Case> Cases() {
  // Captions and labels are centred in height on their location, so at y 100 the text's top is 100
  // - Half.
  const int Half = QFontMetrics(MapFont()).height() / 2;  // caption and label offset
  const QString road = QStringLiteral("=0S,0.09E");       // (9,0): 60 pixels east at level 10
  // A square of 31 hundredths (50 pixels at level 8), closed back to its first point.
  const QString square = QStringLiteral("=0S,0.31E 0.31S,0.31E 0.31S,0E 0S,0E");
  return {
      {.Name = "level 2 mark: white on a black square",
       .Level = 2,
       .Setup = [](TestScene& s) { s.Add(KindTown, 0, 0); },
       .Checks = {At(100, 100, White), At(98, 98, White), At(101, 101, White), At(97, 97, Black),
                  At(102, 102, Black), At(103, 103, B), At(96, 100, B)}},
      {.Name = "black mark on a white square",
       .Level = 2,
       .Setup =
           [](TestScene& s) {
             // ShowKinds holds one bit for each kind. The dungeon's is off in a new scene, as the
             // case of the hidden kind below relies on, so it has to be added here.
             s.Options.ShowKinds |= 1u << KindDungeon;
             s.Add(KindDungeon, 0, 0);
           },
       .Checks = {At(100, 100, Black), At(97, 97, White), At(102, 100, White), At(103, 100, B)}},
      {.Name = "level 1 mark: a plus on a 4x4 square",
       .Level = 1,
       .Setup = [](TestScene& s) { s.Add(KindTown, 0, 0); },
       .Checks = {At(100, 99, White), At(100, 101, White), At(99, 100, White), At(101, 100, White),
                  At(100, 102, Black), At(102, 100, Black), At(99, 99, Black), At(101, 101, Black),
                  At(98, 100, B), At(103, 100, B), At(100, 98, B)}},
      {.Name = "selected mark is red",
       .Level = 2,
       .Setup =
           [](TestScene& s) {
             s.Add(KindTown, 0, 0);
             // An index into the items in the order they were added; 0 is the town above.
             s.SelItem = 0;
           },
       .Checks = {At(100, 100, Red), At(97, 97, Black)}},
      {.Name = "hidden kind is not drawn on Full",
       .Level = 2,
       .Setup = [](TestScene& s) { s.Add(KindDungeon, 0, 0); },
       .Checks = {{QRect(96, 96, 8, 8), B}}},
      {.Name = "every kind is drawn when zoomed",
       .Level = 2,
       .Setup =
           [](TestScene& s) {
             // The same dungeon as in the case before, with its bit still off: Zoomed alone makes
             // the mark appear.
             s.View.Zoomed = true;
             s.Add(KindDungeon, 0, 0);
           },
       .Checks = {At(100, 100, Black), At(97, 97, White)}},
      {.Name = "road is a mark at level 2",
       .Level = 2,
       .Setup =
           [road](TestScene& s) {
             s.View.Zoomed = true;
             s.Add(KindRoad, 0, 0, {}, 0, 0, road);
           },
       .Checks = {At(100, 100, Black), At(97, 97, White), At(130, 100, B)}},
      {.Name = "marker stays a flag at level 2",
       .Level = 2,
       .Setup = [](TestScene& s) { s.Add(KindMarker, 0, 0); },
       .Icon = KindMarker},
      {.Name = "icon centred on the location",
       .Level = 5,
       .Setup =
           [](TestScene& s) {
             s.View.Zoomed = true;
             s.Add(KindLifestone, 0, 0);
           },
       .Icon = KindLifestone},
      {.Name = "selected icon gets a red frame",
       .Level = 5,
       .Setup =
           [](TestScene& s) {
             s.Add(KindLifestone, 0, 0);
             s.SelItem = 0;  // drawn although its kind is hidden
           },
       .Icon = KindLifestone,
       .IconAt = {92, 92},
       .Frame = true},
      {.Name = "town is icon 21 while details are shown",
       .Level = 7,
       .Setup =
           [](TestScene& s) {
             // The town's own picture gives way to that of KindDone. The comparison can tell the
             // two apart because icons() checks that no two pictures are equal.
             s.View.ShowDetails = true;
             s.Add(KindTown, 0, 0);
           },
       .Icon = KindDone},
      {.Name = "caption starts at the icon's right edge",
       .Level = 5,
       .Setup =
           [](TestScene& s) {
             // The caption is drawn twice, white first and then black one pixel up and to the
             // left, which leaves a white shadow. The icon covers x 92 to 107, so the compared
             // area starts at 108, where the reference and the image should agree.
             s.Options.ShowCaptions = true;
             s.Add(KindTown, 0, 0, QStringLiteral("Oakvale"));
           },
       .Icon = KindTown,
       .IconAt = {92, 92},
       .Frame = false,
       .Texts = {{"Oakvale", {108, 100 - Half + 1}, White}, {"Oakvale", {107, 100 - Half}, Black}},
       .TextArea = QRect(108, 80, 92, 40)},
      {.Name = "moved caption is drawn at its position, not shifted",
       .Level = 5,
       .Setup =
           [](TestScene& s) {
             s.Options.ShowCaptions = true;
             // For a town the two numbers after the name are the caption's own location: 300
             // hundredths at 5 a pixel make x 160. The black copy stays one pixel to the left of
             // it, at 159.
             s.Add(KindTown, 0, 0, QStringLiteral("Oakvale"), 300, 0);  // 60 pixels east
           },
       .Icon = KindTown,
       .IconAt = {92, 92},
       .Frame = false,
       .Texts = {{"Oakvale", {160, 100 - Half + 1}, White}, {"Oakvale", {159, 100 - Half}, Black}},
       .TextArea = QRect(150, 80, 50, 40)},
      {.Name = "label shows its name, and its caption",
       .Level = 5,
       .Setup =
           [](TestScene& s) {
             s.View.Zoomed = true;
             s.Options.ShowCaptions = true;
             // The name stands at the location itself and the caption 8 pixels further right, so
             // the two overlap and their order decides the pixels. The compared area also spans
             // the place of an icon, so a stray icon would fail the case.
             s.Add(KindLabel, 0, 0, QStringLiteral("Inn"));
           },
       .Icon = -1,
       .IconAt = {92, 92},
       .Frame = false,
       .Texts = {{"Inn", {100, 100 - Half}, Black},
                 {"Inn", {108, 100 - Half + 1}, White},
                 {"Inn", {107, 100 - Half}, Black}},
       .TextArea = QRect(90, 80, 110, 40)},
      {.Name = "plan label stays over a later building",
       .Level = 8,
       .Setup =
           [square](TestScene& s) {
             s.View.Zoomed = true;
             s.View.ShowDetails = true;
             const DetailNode* plan = s.Plan();
             // At level 8 this is about 9 pixels right of and 16 below the origin, well inside the
             // building. The checked area, 105 to 144, keeps clear of the outline at 100 and 150,
             // so black found there comes from the text and the fill colour from the building.
             s.AddTo(plan, KindLabel, 6, 10, QStringLiteral("Square"));
             s.AddTo(plan, KindBuilding, 0, 0, {}, square);  // drawn after, over the label
           },
       .Checks = {{QRect(105, 105, 40, 40), Black, Mode::Any},
                  {QRect(105, 105, 40, 40), BuildingFill, Mode::Any}}},
      {.Name = "plan caption stays over a later road",
       .Level = 10,
       .Setup = [](TestScene& s) { MillUnderRoad(s, true); },
       .Checks = {{QRect(108, 92, 30, 16), White, Mode::Any}, At(85, 100, Black)}},
      {.Name = "world caption stays under plan shapes",
       .Level = 10,
       .Setup = [](TestScene& s) { MillUnderRoad(s, false); },
       .Checks = {{QRect(108, 92, 30, 16), White, Mode::None}}},
      {.Name = "portal line: white, its end left out",
       .Level = 4,
       .Setup =
           [](TestScene& s) {
             s.Options.ShowKinds = 1u << KindPortal;
             // For a portal the two numbers after the name are its far end: 500 hundredths at 10 a
             // pixel reach x 150. The line is one pixel thick and its last pixel is 149.
             s.Add(KindPortal, 0, 0, {}, 500, 0);
           },
       .Checks = {At(120, 100, White), At(149, 100, White), At(150, 100, B), At(120, 101, B)}},
      {.Name = "avoided portal: struck through in red over its icon",
       .Level = 7,
       .Setup =
           [](TestScene& s) {
             s.View.Zoomed = true;
             // Avoided holds item indices, here that of the first portal added below.
             s.Avoided = {0};
             s.Add(KindPortal, 0, 0, {}, 5000, 0);
             // 40 hundredths at level 7 are 4000 / 125 = 32 pixels, so this icon's box starts at y
             // 124. The far ends lie 4000 pixels to the east, outside the image.
             s.Add(KindPortal, 0, 40, {}, 5000, 0);  // not avoided: 32 pixels lower
           },
       .Checks = {At(95, 95, Red),
                  At(100, 100, Red),
                  At(104, 104, Red),
                  {QRect(92, 124, 16, 16), Red, Mode::None}}},
      {.Name = "avoided portal of a kind not shown: no stroke",
       .Level = 4,
       .Setup =
           [](TestScene& s) {
             // Assigned, not added to, so towns are the one kind left on and the portal is hidden.
             // An avoided mark must not bring a hidden portal back.
             s.Options.ShowKinds = 1u << KindTown;
             s.Avoided = {0};
             s.Add(KindPortal, 0, 0, {}, 500, 0);
           },
       .Checks = {{QRect(92, 92, 16, 16), Red, Mode::None}}},
      {.Name = "portal lines switched off",
       .Level = 4,
       .Setup =
           [](TestScene& s) {
             s.Options.ShowKinds = 1u << KindPortal;
             s.Options.ShowPortalLines = false;
             s.Add(KindPortal, 0, 0, {}, 500, 0);
           },
       .Checks = {At(120, 100, B)}},
      {.Name = "zoomed with portals hidden: only lines with an end in view",
       .Level = 4,
       .Setup =
           [](TestScene& s) {
             s.View.Zoomed = true;
             s.Options.ShowKinds = 0;
             s.Add(KindPortal, -5000, 0, {}, 5000, 0);  // crosses the view, both ends outside
             // The far end is a world location, not an offset, so the line runs level along y 150
             // from x 100 to 150. Both its ends are in view, which keeps it, while the portal
             // above would have crossed y 100.
             s.Add(KindPortal, 0, 500, {}, 500, 500);
           },
       .Checks = {{QRect(0, 99, 200, 3), White, Mode::None}, At(120, 150, White)}},
      {.Name = "route shown: no other portal lines",
       .Level = 4,
       .Setup =
           [](TestScene& s) {
             s.ShowRoute = true;
             s.Options.ShowKinds |= 1u << KindPortal;
             // The line would run down x 50 from y 50 to 100; the check at (50,75) is its middle.
             s.Add(KindPortal, -500, -500, {}, -500, 0);  // a line down the left, not drawn
             // A walk from (150,150) to (150,160), checked halfway at (150,155), which shows that
             // the route itself is still painted.
             s.Route = {{RouteStep::Way::Walk, 500, 500, 500, 600, -1, 0, 0, 1}};
           },
       .Checks = {At(50, 75, B), At(150, 155, Aqua)}},
      {.Name = "selected portal's line is red even with lines off",
       .Level = 4,
       .Setup =
           [](TestScene& s) {
             s.Options.ShowPortalLines = false;
             s.Add(KindPortal, 0, 0, {}, 500, 0);
             s.SelItem = 0;
           },
       .Checks = {At(120, 100, Red), At(149, 100, Red), At(150, 100, B)}},
      {.Name = "road is 20 pixels wide at level 10",
       .Level = 10,
       .Setup =
           [road](TestScene& s) {
             s.View.Zoomed = true;
             // Centred on y 100, the road is checked black from 91 to 108 and bare at 87 and 112.
             // It also reaches back past its start: (92,100) is painted although the road begins
             // at x 100, while (87,100) is bare.
             s.Add(KindRoad, 0, 0, {}, 0, 0, road);
           },
       .Checks = {At(130, 100, Black), At(130, 91, Black), At(130, 108, Black), At(130, 87, B),
                  At(130, 112, B), At(92, 100, Black), At(87, 100, B)}},
      {.Name = "selected road is 1 pixel and red",
       .Level = 10,
       .Setup =
           [road](TestScene& s) {
             s.Add(KindRoad, 0, 0, {}, 0, 0, road);
             // Selection replaces the wide road with a thin line: the rows directly above and
             // below it, 99 and 101, must be bare.
             s.SelItem = 0;
           },
       .Checks = {At(130, 100, Red), At(159, 100, Red), At(130, 101, B), At(130, 99, B)}},
      {.Name = "building is a filled outline at level 8",
       .Level = 8,
       .Setup =
           [square](TestScene& s) {
             s.View.Zoomed = true;
             // 31 hundredths at level 8 are 3100 / 62 = 50 pixels, so the walls lie on 100 and
             // 150. The checks two pixels outside them, at 98 and 152, bound the thickness of the
             // outline.
             s.Add(KindBuilding, 0, 0, {}, 0, 0, square);
           },
       .Checks = {At(125, 125, BuildingFill), At(100, 125, Black), At(150, 125, Black),
                  At(125, 100, Black), At(125, 150, Black), At(152, 125, B), At(98, 125, B)}},
      {.Name = "building is an icon at level 7",
       .Level = 7,
       .Setup =
           [square](TestScene& s) {
             s.View.Zoomed = true;
             // At level 7 the square would reach about 24 pixels from its corner, to x 124. The
             // area from 110 on lies beyond the icon but partly inside that square, so a filled
             // shape would show there.
             s.Add(KindBuilding, 0, 0, {}, 0, 0, square);
           },
       .Checks = {{QRect(110, 110, 40, 40), B}},
       .Icon = KindBuilding},
      {.Name = "building without shape points stays an icon",
       .Level = 8,
       .Setup =
           [](TestScene& s) {
             s.View.Zoomed = true;
             // The last argument is the shape text. This one holds no points, so there is nothing
             // to outline and the icon is used even at a level where buildings have shapes.
             s.Add(KindBuilding, 0, 0, {}, 0, 0, QStringLiteral("Mill"));
           },
       .Icon = KindBuilding},
      {.Name = "selected building on the Edit page shows its vertices",
       .Level = 8,
       .Setup =
           [square](TestScene& s) {
             s.ShowVertices = true;
             s.Add(KindBuilding, 0, 0, {}, 0, 0, square);
             s.SelItem = 0;
             // Vertices count from 1, the item's own location being the first, so (150,150) is the
             // third. Each is a 5 x 5 square centred on its corner, 148 to 152 here, and the
             // edited one is red.
             s.Selection.EditPoint = 3;  // the corner at (150,150)
           },
       .Checks = {{QRect(148, 148, 5, 5), Red},
                  {QRect(98, 98, 5, 5), Black},
                  {QRect(148, 98, 5, 5), Black},
                  {QRect(98, 148, 5, 5), Black},
                  At(153, 153, B),
                  At(125, 100, Red)}},
      {.Name = "vertex 1 is lit by a negative EditPoint",
       .Level = 8,
       .Setup =
           [square](TestScene& s) {
             s.ShowVertices = true;
             s.Add(KindBuilding, 0, 0, {}, 0, 0, square);
             s.SelItem = 0;
             // The red square moves to the item's own location, and the third corner goes back to
             // black.
             s.Selection.EditPoint = -2;
           },
       .Checks = {{QRect(98, 98, 5, 5), Red}, {QRect(148, 148, 5, 5), Black}}},
      {.Name = "no vertices off the Edit page",
       .Level = 8,
       .Setup =
           [square](TestScene& s) {
             s.Add(KindBuilding, 0, 0, {}, 0, 0, square);
             // Selected as before but without ShowVertices. The two checked pixels are ones that a
             // vertex square would cover and the outline does not reach.
             s.SelItem = 0;
           },
       .Checks = {At(152, 152, B), At(98, 98, B)}},
      {.Name = "grid lines every 500 at level 4",
       .Level = 4,
       .Setup = [](TestScene& s) { s.Options.ShowGrid = true; },
       .Checks = {At(100, 37, Silver), At(150, 37, Silver), At(50, 37, Silver), At(101, 37, B),
                  At(125, 37, B), At(37, 100, Silver), At(37, 101, B)}},
      {.Name = "cursor mark: purple and fuchsia circles",
       .Level = 4,
       .Setup =
           [](TestScene& s) {
             // Both circles are centred on (100,100). The purple one reaches 5 pixels left, to x
             // 95 and not 94; the fuchsia one reaches 7 pixels right and down, to 107 and not 108.
             s.Selection.CursorX = 0;
             s.Selection.CursorY = 0;
           },
       .Checks = {{QRect(95, 98, 1, 5), ColorPurple, Mode::Any},
                  {QRect(94, 90, 1, 20), ColorPurple, Mode::None},
                  {QRect(98, 95, 5, 1), ColorPurple, Mode::Any},
                  {QRect(107, 99, 1, 5), ColorFuchsia, Mode::Any},
                  {QRect(99, 107, 5, 1), ColorFuchsia, Mode::Any},
                  {QRect(108, 90, 1, 20), ColorFuchsia, Mode::None},
                  {QRect(90, 108, 20, 1), ColorFuchsia, Mode::None}}},
      {.Name = "selected item is drawn last, on top",
       .Level = 2,
       .Setup =
           [](TestScene& s) {
             s.Add(KindDungeon, 0, 0);  // hidden kind, selected
             s.Add(KindTown, 0, 0);
             // Drawn in the order of adding, the town would cover the dungeon, which shares its
             // pixel. The red centre shows that the selected item came after it.
             s.SelItem = 0;
           },
       .Checks = {At(100, 100, Red), At(97, 97, Black)}},
      {.Name = "detail items are not drawn without ShowDetails",
       .Level = 7,
       .Setup =
           [](TestScene& s) {
             s.View.Zoomed = true;
             s.AddTo(s.Plan(), KindTower, 0, 0);
           },
       .Checks = {{QRect(92, 92, 16, 16), B}}},
      {.Name = "detail file of a single item is drawn",
       .Level = 7,
       .Setup =
           [](TestScene& s) {
             s.View.Zoomed = true;
             s.View.ShowDetails = true;
             s.AddTo(s.Plan(), KindTower, 0, 0);
           },
       .Icon = KindTower},
      {.Name = "detail file whose extent misses the view is skipped",
       .Level = 7,
       .Setup =
           [](TestScene& s) {
             s.View.Zoomed = true;
             s.View.ShowDetails = true;
             const DetailNode* d = s.Plan();
             s.AddTo(d, KindTower, 0, 0);
             // The tower stays at the middle of the view while the extent moves to 5000, which at
             // level 7 is 4000 pixels east of the origin.
             s.ChangePlan(
                 d, [](DetailNode& p) { p.MinX = p.MaxX = 5000; });  // the extent alone decides
           },
       .Checks = {{QRect(92, 92, 16, 16), B}}},
      {.Name = "terrain: the buffer's top-left part",
       .Level = 4,
       .Setup =
           [](TestScene& s) {
             // Smaller than the view on purpose: it covers x 0 to 49 and y 0 to 59, and the first
             // pixels past it, (50,10) and (10,60), must keep the background.
             s.Buffer = QImage(50, 60, QImage::Format_RGB32);
             s.Buffer.fill(QColor(1, 2, 3));
           },
       .Checks = {{QRect(0, 0, 50, 60), 0x030201}, At(50, 10, B), At(10, 60, B)}},
      {.Name = "Town tab: no picture",
       .Level = 10,
       .Setup =
           [](TestScene& s) {
             s.View.ShowTerrain = false;
             // As large as the view, so a single pixel of it painted by mistake would break the
             // check over the whole area.
             s.Buffer = QImage(200, 200, QImage::Format_RGB32);
             s.Buffer.fill(QColor(1, 2, 3));
           },
       .Checks = {{QRect(0, 0, 200, 200), B}}},
  };
}

}  // namespace

// Paints small scenes in memory and compares pixels, so no window is involved. The icons are
// shared by every row and only read, while each row builds its own scene. Since Q_OBJECT stands in
// a .cpp file, the generated .moc has to be included after the class.
class PainterTest : public QObject {
  Q_OBJECT
  IconSet Icons;

 private slots:
  // Each case gives four rows, with and without the paint engine and the spatial index, all held
  // to the same pixels. The row carries an index because a plain int needs no registration with
  // Qt's test data, as a Case would.
  void paint_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("viaEngine");
    QTest::addColumn<bool>("indexed");
    const std::vector<Case> cases = Cases();
    for (const bool indexed : {false, true})
      for (const bool engine : {false, true})
        for (int i = 0; i < static_cast<int>(cases.size()); ++i)
          QTest::addRow("%s%s%s", cases[i].Name, engine ? " (paint engine)" : "",
                        indexed ? " (spatial index)" : "")
              << i << engine << indexed;
  }
  void paint() {
    QFETCH(int, index);
    QFETCH(bool, viaEngine);
    QFETCH(bool, indexed);
    // Copied, not bound to a reference: the vector returned by Cases() is gone at the end of this
    // statement.
    const Case c = Cases()[static_cast<size_t>(index)];
    TestScene s;
    s.SetLevel(c.Level);
    c.Setup(s);
    const QImage img = indexed ? s.PaintIndexed(Icons, viaEngine) : s.Paint(Icons, viaEngine);

    for (const Check& k : c.Checks) {
      int hits = 0;
      // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
      // both loops.
      for (int y = k.Area.top(); y <= k.Area.bottom(); ++y)
        for (int x = k.Area.left(); x <= k.Area.right(); ++x)
          if (PixelInt(img, x, y) == k.Colour) ++hits;
      const int all = k.Area.width() * k.Area.height();
      // QFAIL returns from paint(), so the first expectation that fails ends the row, and its
      // message gives the count of hits and the colour of the area's first pixel.
      const bool ok = k.How == Mode::All ? hits == all : k.How == Mode::Any ? hits > 0 : hits == 0;
      if (!ok)
        QFAIL(qPrintable(QStringLiteral("colour %1 at %2,%3 %4x%5: %6 of %7 pixels (first %8)")
                             .arg(k.Colour)
                             .arg(k.Area.x())
                             .arg(k.Area.y())
                             .arg(k.Area.width())
                             .arg(k.Area.height())
                             .arg(hits)
                             .arg(all)
                             .arg(PixelInt(img, k.Area.x(), k.Area.y()))));
    }

    if (c.Icon >= 0) {
      // Every pixel of the 16x16 box: the icon where it is opaque, else the frame or the
      // background.
      const QImage& icon = Icons.Image(c.Icon);
      // A square of 15 pixels set one in from the icon's corner. For a corner at 92 it spans 93 to
      // 107, so the first row and column of the icon's box stay outside it.
      const QRect frame(c.IconAt + QPoint(1, 1), QSize(15, 15));
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const QPoint at = c.IconAt + QPoint(x, y);
          // On the frame means inside the square but not inside the same square shrunk by one
          // pixel on each side, which leaves a ring one pixel wide.
          const bool onFrame =
              c.Frame && frame.contains(at) && !frame.adjusted(1, 1, -1, -1).contains(at);
          // Alpha is treated as yes or no, with no blending worked out. That holds because icons()
          // requires each icon pixel to be fully transparent or fully opaque.
          const int want = qAlpha(icon.pixel(x, y)) ? ColorToInt(QColor(icon.pixel(x, y)))
                           : onFrame                ? Red
                                                    : B;
          if (PixelInt(img, at.x(), at.y()) != want)
            QFAIL(qPrintable(QStringLiteral("icon pixel %1,%2").arg(x).arg(y)));
        }
    }

    if (!c.Texts.empty()) {
      // The texts drawn by Qt at the expected corners, over the same background.
      QImage ref(img.size(), QImage::Format_RGB32);
      ref.fill(ColorFromInt(B));
      QPainter p(&ref);
      p.setFont(MapFont());
      // drawText() with a point takes the baseline's left end, so the ascent turns the expected
      // top edge into a baseline.
      const int ascent = QFontMetrics(MapFont()).ascent();
      // The order of the list is the order of painting: where glyphs overlap, the later text
      // covers the earlier one, as the black copy covers its white shadow.
      for (const TextAt& t : c.Texts) {
        p.setPen(ColorFromInt(t.Colour));
        p.drawText(t.TopLeft + QPoint(0, ascent), t.Text);
      }
      // The painter must be finished before the image under it is read.
      p.end();
      // Guards against an empty comparison: if the font drew nothing, two blank areas would match
      // and the case would pass without having tested a text.
      bool inked = false;
      for (int y = c.TextArea.top(); y <= c.TextArea.bottom(); ++y)
        for (int x = c.TextArea.left(); x <= c.TextArea.right(); ++x) {
          if (PixelInt(ref, x, y) != B) inked = true;
          if (ref.pixel(x, y) != img.pixel(x, y))
            QFAIL(qPrintable(QStringLiteral("text pixel %1,%2").arg(x).arg(y)));
        }
      QVERIFY(inked);
    }
  }

  // The route's steps at level 4 (world 0,0 at view 100,100; 10 hundredths a pixel): a walk
  // in from the west to (100,100), the jump through a portal there to (150,100), and a walk
  // down to (150,150), the second row selected. Walks are solid aqua, the jump a dashed
  // white arc bowed to the left of its way (up), the selected row over a yellow band, and
  // each numbered step's end has its number, white on navy (black on yellow when selected),
  // as Qt draws it in the map's font; the hint finds each step's row.
  void routeSteps_data() {
    QTest::addColumn<bool>("viaEngine");
    QTest::newRow("pixel path") << false;
    QTest::newRow("paint engine") << true;
  }
  void routeSteps() {
    QFETCH(bool, viaEngine);
    TestScene s;
    s.SetLevel(4);
    s.ShowRoute = true;
    // A row of the route's list, not an index of a step. The first walk and the jump share row 0,
    // so row 1 selects the third step.
    s.RouteRow = 1;
    using Way = RouteStep::Way;
    // After the way come the start and end in world hundredths. The last two values are the step's
    // row and the number shown at its end; the jump has number 0 and gets no box, its row being
    // numbered at the end of the walk.
    s.Route = {{Way::Walk, -500, 0, 0, 0, -1, 0, 0, 1},
               {Way::Portal, 0, 0, 500, 0, -1, 0, 0, 0},
               {Way::Walk, 500, 0, 500, 500, -1, 0, 1, 2}};
    const QImage img = s.Paint(Icons, viaEngine);
    // Counts exact matches only, so a pixel blended between two colours counts for neither.
    auto count = [&img](QRect area, int colour) {
      int hits = 0;
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
          if (PixelInt(img, x, y) == colour) ++hits;
      return hits;
    };
    // The first walk: aqua all along, two pixels thick, no band.
    for (int x = 60; x <= 95; ++x) QCOMPARE(count(QRect(x, 98, 1, 5), Aqua), 2);
    QCOMPARE(count(QRect(60, 94, 36, 13), RouteBandColor), 0);
    // The second walk, selected: aqua over a yellow band.
    for (int y = 110; y <= 140; ++y) {
      // The nine pixels from x 146 to 154 are a cut across the line: two must be aqua and at least
      // three still yellow, so the band has to be wider than the line on it.
      QCOMPARE(count(QRect(146, y, 9, 1), Aqua), 2);
      QVERIFY(count(QRect(146, y, 9, 1), RouteBandColor) >= 3);
    }
    // The jump: the chord's middle is bare, the arc's middle (125,90) is on the way up, and
    // the arc is dashed: white and gaps along it.
    QCOMPARE(count(QRect(110, 97, 31, 5), White), 0);
    // The path has 17 points, so index 8 is the middle one. The chord is 50 pixels long and the
    // arc rises 10 above it, which puts that point near (125,90).
    const QPolygon arc = RouteStepPath(s.View, s.Route[1]);
    QCOMPARE(arc.size(), 17);
    QVERIFY(qAbs(arc[8].x() - 125) <= 1 && qAbs(arc[8].y() - 90) <= 1);
    int white = 0;
    int gaps = 0;
    // Leaves out two points at each end and samples the 13 between them.
    for (int i = 2; i + 2 < arc.size(); ++i) {
      // Looks at the 3 x 3 pixels around the point, so a line that is rounded one pixel aside
      // still counts as white.
      const bool on = count(QRect(arc[i] - QPoint(1, 1), QSize(3, 3)), White) > 0;
      (on ? white : gaps) += 1;
    }
    QVERIFY2(white >= 3 && gaps >= 1,
             qPrintable(QString("%1 white, %2 gaps").arg(white).arg(gaps)));
    // The numbers: each box exactly as Qt draws it, at the place RouteNumberBox gives.
    const QFontMetrics fm(MapFont());
    // The expected box of one number: the view pixel where its step ends, the value, the fill and
    // the text colour.
    struct Number {
      QPoint End;
      int Value;
      int Box;
      int Ink;
    } numbers[] = {{{100, 100}, 1, RouteNumberColor, White},
                   {{150, 150}, 2, RouteBandColor, Black}};
    for (const Number& n : numbers) {
      // The box sits up and to the right of the end: for (100,100) its left is 105 and its last
      // row is 94.
      const QRect box = RouteNumberBox(fm, n.End, n.Value);
      QCOMPARE(box.left(), n.End.x() + 5);
      QCOMPARE(box.bottom(), n.End.y() - 6);
      QImage ref(box.size(), QImage::Format_RGB32);
      ref.fill(ColorFromInt(n.Box));
      QPainter p(&ref);
      p.setFont(MapFont());
      p.setPen(ColorFromInt(n.Ink));
      // The 2 pixels of inset and the alignment have to agree with the painter's, since every
      // pixel of the box is compared.
      p.drawText(QRect(QPoint(0, 0), box.size()).adjusted(2, 0, 0, 0),
                 Qt::AlignLeft | Qt::AlignVCenter, QString::number(n.Value));
      p.end();
      int ink = 0;
      for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x) {
          if (ref.pixel(x, y) != img.pixel(box.left() + x, box.top() + y))
            QFAIL(qPrintable(QStringLiteral("number %1 pixel %2,%3").arg(n.Value).arg(x).arg(y)));
          if (PixelInt(ref, x, y) == n.Ink) ++ink;
        }
      QVERIFY(ink > 3);  // the digit is there
    }
    // The hint's rows: on a line, on an arc, on a number's box; nothing away from them.
    const std::span<const RouteStep> steps(s.Route);
    // The answer is the row, not the step, so the walk and the jump both give 0 and the third step
    // gives 1; -1 means that nothing is near. The points on the lines lie one or two pixels aside,
    // which a hit has to tolerate.
    QCOMPARE(RouteRowAt(s.View, steps, MapFont(), {75, 101}), 0);
    QCOMPARE(RouteRowAt(s.View, steps, MapFont(), {125, 91}), 0);
    QCOMPARE(RouteRowAt(s.View, steps, MapFont(), {152, 130}), 1);
    QCOMPARE(RouteRowAt(s.View, steps, MapFont(), RouteNumberBox(fm, {150, 150}, 2).center()), 1);
    QCOMPARE(RouteRowAt(s.View, steps, MapFont(), {125, 120}), -1);
    // Steps that end close together keep their numbers apart: 11 and 12 side by side.
    const std::vector<RouteStep> close{{Way::Walk, -500, 0, 0, 0, -1, 0, 10, 11},
                                       {Way::Walk, 0, 0, 20, 10, -1, 0, 11, 12}};
    // The second walk ends at view pixel (102,101), just two pixels right of the first, so its box
    // at the usual place would start at x 107 and overlap the first, which starts at 105. It is
    // moved instead.
    const std::vector<QRect> boxes = RouteNumberBoxes(fm, s.View, close);
    QCOMPARE(boxes[0], RouteNumberBox(fm, {100, 100}, 11));
    QVERIFY(!boxes[1].intersects(boxes[0]));
    // right() is the last column inside the box, so + 2 leaves exactly one free column between the
    // two.
    QCOMPARE(boxes[1].left(), boxes[0].right() + 2);
    // The hint has to look where the box was moved to, not at its usual place.
    QCOMPARE(RouteRowAt(s.View, close, MapFont(), boxes[1].center()), 11);
  }

  // The whole world at the scale that fits a wider area: the picture centred in the surround,
  // the marks where the conversions put them at that scale, the grid over the picture only.
  void wholeWorldAtTheFitScale_data() {
    QTest::addColumn<bool>("viaEngine");
    QTest::newRow("pixels") << false;
    QTest::newRow("paint engine") << true;
  }
  void wholeWorldAtTheFitScale() {
    QFETCH(bool, viaEngine);
    TestScene s;
    const QSize area(700, 560);
    s.View.BoxWidth = area.width();
    s.View.BoxHeight = area.height();
    // Has to be set before SetZoomLevel(), which takes the scale of the fit level from it, as the
    // next check shows. The height is the tighter side here: 2048000 / 560 gives 3657.
    s.View.FitScale = FitScaleFor(s.View.MapWidth, s.View.MapHeight, area);
    SetZoomLevel(s.View, s.View.FitLevel);
    QCOMPARE(s.View.Scale, 3657);  // 2048000 div 3657 = 560 pixels, as high as the area
    const ScrollSetup bars = ScrollSetupFor(s.View, area, 16, 0, 0);
    QVERIFY(!bars.HVisible && !bars.VVisible);
    // Uses the positions worked out for this area. The picture is 560 wide in an area of 700, so
    // the 140 pixels left over are split into 70 on each side.
    ComputeView(s.View, bars.HPos, bars.VPos);
    QCOMPARE(PictureRect(s.View), QRect(70, 0, 560, 560));
    QImage picture(2048, 2048, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 200));
    // Scales the picture for the view as it stands, so it has to come after ComputeView().
    QVERIFY(StretchBuffer(picture, s.View, s.Buffer));
    s.Options.ShowGrid = true;
    s.Add(KindTown, 0, 0);
    s.Add(KindTown, -9000, 9000);
    const QImage img = s.Paint(Icons, viaEngine);
    const QPoint origin = WorldToScreen(s.View, 0, 0);
    // Integer division drops the fraction: 1020000 / 3657 gives 278 and 1029000 / 3657 gives 281,
    // so the origin is at (348,281).
    QCOMPARE(origin, QPoint(70 + 10200 * 100 / 3657, 10290 * 100 / 3657));
    QCOMPARE(PixelInt(img, origin.x(), origin.y()), White);
    QCOMPARE(PixelInt(img, origin.x() - 3, origin.y() - 3), Black);
    // The same conversion near the south-west corner gives 70 + 32 = 102 and 527, still inside the
    // picture.
    const QPoint south = WorldToScreen(s.View, -9000, 9000);
    QCOMPARE(PixelInt(img, south.x(), south.y()), White);
    // The surround on both sides, without grid lines; a grid line over the picture.
    for (const int x : {0, 69, 630, 699})
      for (int y = 0; y < area.height(); y += 3) QCOMPARE(PixelInt(img, x, y), SurroundColor);
    // World x 2000 falls on view x 70 + 333 = 403, clear of both marks, so the grid line has to
    // show in each row tested.
    for (int y = 0; y < 560; y += 3)
      QCOMPARE(PixelInt(img, WorldToScreen(s.View, 2000, 0).x(), y), Silver);
  }

  // The icons: 22 different pictures, transparent corners, a white pixel next to every edge
  // of a figure.
  void icons() {
    for (int k = 0; k < IconCount; ++k) {
      const QImage& img = Icons.Image(k);
      QCOMPARE(img.size(), QSize(16, 16));
      QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
      // Compares with the earlier pictures only, which covers each pair once.
      for (int j = 0; j < k; ++j) QVERIFY2(img != Icons.Image(j), qPrintable(QString::number(k)));
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const QRgb c = img.pixel(x, y);
          QVERIFY(qAlpha(c) == 0 || qAlpha(c) == 255);  // a hard mask
          if (qAlpha(c) == 0) {
            // a transparent pixel never touches a non-white figure pixel
            for (int dy = -1; dy <= 1; ++dy)
              for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                // Neighbours outside the picture are skipped, so a figure may touch the border of
                // the 16 x 16 box without white beside it there.
                if (nx < 0 || ny < 0 || nx > 15 || ny > 15) continue;
                const QRgb n = img.pixel(nx, ny);
                QVERIFY2(qAlpha(n) == 0 || n == qRgb(255, 255, 255),
                         qPrintable(QStringLiteral("icon %1 at %2,%3").arg(k).arg(x).arg(y)));
              }
          }
        }
    }
    // An index past the last icon falls back to the picture of KindOther.
    QCOMPARE(Icons.Image(99), Icons.Image(KindOther));
  }

  void kindColours() {
    // In the order of the kinds, as integers with red lowest: 255 is red, 65280 green, 65535
    // yellow and 16776960 aqua. If IconCount grows, entries left out here become 0, so the test
    // then expects black for the new kinds.
    const int expected[IconCount] = {16777215, 65280, 16776960, 0, 65535, 65535, 0, 65535,
                                     16777215, 0,     0,        0, 0,     0,     0, 0,
                                     0,        0,     0,        0, 255,   0};
    for (int k = 0; k < IconCount; ++k) QCOMPARE(KindColor(k), expected[k]);
    // 24 + 126 * 256 + 24 * 65536 = 1605144; the conversion must give the same number back.
    QCOMPARE(ColorToInt(ColorFromInt(1605144)), 1605144);
    QCOMPARE(ColorFromInt(1605144), QColor(24, 126, 24));
  }
};

REGISTER_TEST(PainterTest);
#include "PainterTest.moc"
