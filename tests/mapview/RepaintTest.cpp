// One painter paints a scene, the scene changes, the same painter paints again: the second
// picture must be the one a fresh painter paints of the changed scene, whatever the painter
// kept of its first paint (it keeps the pixels of everything but the selection and the
// cursor while nothing they were drawn from changes).
#include <QTest>
#include <functional>

#include "TestMain.h"
#include "TestWorld.h"

namespace {

// The busy scene of a level with a few known items on top: a town (selected), a tower, a
// portal with a destination, a road and a building with shapes, and a label in a plan.
struct Known {
  const Node* Town = nullptr;
  const Node* Tower = nullptr;
  const Node* Portal = nullptr;
  const Node* Road = nullptr;
  const Node* Building = nullptr;
  const Node* Label = nullptr;
  // Positions in the world's main item list, the form SelItem and the route take. The label has
  // none because it lies in a plan's own list. They are not renumbered when an item is taken out.
  int TownRef = -1, TowerRef = -1, PortalRef = -1, RoadRef = -1, BuildingRef = -1;
};

// Level and Captions go to Build and fix the scene of the first paint. Apply then alters that
// scene, and the second paint follows.
struct Change {
  const char* Name;
  int Level;
  bool Captions;
  std::function<void(TestScene&, Known&)> Apply;
};

// Turns a distance in view pixels into world units at the current zoom, so one layout serves every
// level. With a Scale of 1000, 30 pixels become 300 units. The division drops any remainder
// towards zero.
int Px(const TestScene& s, int pixels) { return pixels * s.View.Scale / 100; }

Known Build(TestScene& s, int level, bool captions) {
  s.SetLevel(level);
  FillBusyScene(s, level, 300);
  s.View.Zoomed = true;
  s.View.ShowDetails = level >= 7;
  s.Options.ShowCaptions = captions;
  s.Selection.CursorX = 0;
  s.Selection.CursorY = 0;
  if (level != 10) {
    s.Buffer = QImage(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) s.Buffer.setPixel(x, y, qRgb(x, y, (x * y) & 255));
  }
  Known k;
  auto ref = [&](const Node* n) { return s.Data().Items.IndexOf(n); };
  QPoint square[] = {{Px(s, 30), 0}, {Px(s, 30), Px(s, 30)}, {0, Px(s, 30)}, {0, 0}};
  QString squareText;
  FormatShape(squareText, square, 4);
  QPoint bend[] = {{Px(s, 40), Px(s, 10)}, {Px(s, 70), Px(s, -20)}};
  QString roadText;
  FormatShape(roadText, bend, 2);
  k.Town = s.Add(KindTown, 0, 0, QStringLiteral("Oakvale"));
  k.Tower = s.Add(KindTower, Px(s, 12), Px(s, 5), QStringLiteral("Watch"));
  k.Portal =
      s.Add(KindPortal, Px(s, -30), Px(s, 10), QStringLiteral("Gate"), Px(s, 40), Px(s, -35));
  k.Road = s.Add(KindRoad, Px(s, -20), Px(s, 20), QStringLiteral("High Street"), 0, 0, roadText);
  k.Building =
      s.Add(KindBuilding, Px(s, -40), Px(s, -40), QStringLiteral("Hall"), 0, 0, squareText);
  k.Label = s.AddTo(s.Plan(), KindLabel, Px(s, 5), Px(s, -10), QStringLiteral("Square"));
  k.TownRef = ref(k.Town);
  k.TowerRef = ref(k.Tower);
  k.PortalRef = ref(k.Portal);
  k.RoadRef = ref(k.Road);
  k.BuildingRef = ref(k.Building);
  s.SelItem = k.TownRef;
  return k;
}

std::vector<Change> Changes() {
  return {
      {"nothing", 5, true, [](TestScene&, Known&) {}},
      {"nothing, overview level with captions", 2, true, [](TestScene&, Known&) {}},
      {"another item selected", 5, true, [](TestScene& s, Known& k) { s.SelItem = k.TowerRef; }},
      {"the selection cleared", 5, false, [](TestScene& s, Known&) { s.SelItem = -1; }},
      {"a portal selected", 5, false, [](TestScene& s, Known& k) { s.SelItem = k.PortalRef; }},
      {"a thin road selected", 5, false, [](TestScene& s, Known& k) { s.SelItem = k.RoadRef; }},
      {"a wide road selected", 10, false, [](TestScene& s, Known& k) { s.SelItem = k.RoadRef; }},
      {"from a wide road to a town", 10, false,
       [](TestScene& s, Known& k) {
         s.SelItem = k.RoadRef;
         s.SelItem = k.TownRef;
       }},
      {"a building selected with its vertices", 8, false,
       [](TestScene& s, Known& k) {
         s.SelItem = k.BuildingRef;
         s.ShowVertices = true;
         s.Selection.EditPoint = 3;
       }},
      {"an item moved", 5, true,
       [](TestScene& s, Known& k) { s.Change(k.Tower, [&](Node& n) { n.SrcX += Px(s, 20); }); }},
      {"a caption moved", 5, true,
       [](TestScene& s, Known& k) { s.Change(k.Tower, [&](Node& n) { n.DestY = Px(s, 30); }); }},
      {"a name changed in place", 5, true,
       [](TestScene& s, Known& k) {
         s.Change(k.Tower, [&](Node& n) { n.Name[0] = QLatin1Char('Z'); });
       }},
      {"a name given anew", 5, true,
       [](TestScene& s, Known& k) {
         s.Change(k.Tower, [&](Node& n) { n.Name = QStringLiteral("Lookout"); });
       }},
      {"a plan label renamed in place", 8, false,
       [](TestScene& s, Known& k) {
         s.Change(k.Label, [&](Node& n) { n.Name[1] = QLatin1Char('W'); });
       }},
      {"a plan label moved", 8, true,
       [](TestScene& s, Known& k) { s.Change(k.Label, [&](Node& n) { n.SrcY += Px(s, 9); }); }},
      {"a building's shape changed", 8, false,
       [](TestScene& s, Known& k) {
         QPoint tri[] = {{Px(s, 50), 0}, {0, Px(s, 50)}};
         s.Change(k.Building, [&](Node& n) { FormatShape(n.Desc, tri, 2); });
       }},
      {"a road's notes changed in place", 10, false,
       [](TestScene& s, Known& k) {
         const qsizetype at = k.Road->Desc.indexOf(QLatin1Char('.'));
         s.Change(k.Road, [&](Node& n) { n.Desc[at + 1] = QLatin1Char('9'); });
       }},
      {"a kind changed", 5, false,
       [](TestScene& s, Known& k) { s.Change(k.Tower, [&](Node& n) { n.Kind = KindWindmill; }); }},
      {"an item added", 5, true,
       [](TestScene& s, Known&) { s.Add(KindFountain, Px(s, 25), Px(s, 25), "Well"); }},
      {"an item removed", 5, true,
       [](TestScene& s, Known& k) {
         s.Remove(k.Tower);
         if (s.SelItem > k.TowerRef) --s.SelItem;
       }},
      {"a portal's far end moved", 5, false,
       [](TestScene& s, Known& k) { s.Change(k.Portal, [&](Node& n) { n.DestX += Px(s, 25); }); }},
      {"the view scrolled", 7, true,
       [](TestScene& s, Known&) { ComputeView(s.View, s.View.HPos + 7, s.View.VPos + 3); }},
      {"zoomed in", 4, false, [](TestScene& s, Known&) { s.SetLevel(5); }},
      {"captions switched on", 7, false,
       [](TestScene& s, Known&) { s.Options.ShowCaptions = true; }},
      {"kinds hidden on the Full tab", 5, false,
       [](TestScene& s, Known&) {
         s.View.Zoomed = false;
         s.Options.ShowKinds = 1u << KindTown;
       }},
      {"the grid switched on", 5, false, [](TestScene& s, Known&) { s.Options.ShowGrid = true; }},
      {"portal lines switched off", 5, false,
       [](TestScene& s, Known&) { s.Options.ShowPortalLines = false; }},
      {"the building colour changed", 8, false,
       [](TestScene& s, Known&) { s.Options.BuildingColor = ColorAqua; }},
      {"details hidden", 8, false, [](TestScene& s, Known&) { s.View.ShowDetails = false; }},
      {"the picture changed in place", 5, false,
       [](TestScene& s, Known&) { s.Buffer.fill(QColor(9, 8, 7)); }},
      {"the picture switched off", 5, false,
       [](TestScene& s, Known&) { s.View.ShowTerrain = false; }},
      {"the route shown", 5, false,
       [](TestScene& s, Known& k) {
         s.ShowRoute = true;
         s.Route = {{RouteStep::Way::Walk, 0, 0, Px(s, 40), Px(s, 40), k.TownRef, 0, 0, 1}};
       }},
      {"the cursor moved", 5, false,
       [](TestScene& s, Known&) { s.Selection.CursorX = s.Selection.CursorY = Px(s, 33); }},
  };
}

}  // namespace

class RepaintTest : public QObject {
  Q_OBJECT
  IconSet Icons;

 private slots:
  // Through a spatial index the painter keeps its pixels while the index's version stays the
  // same; the index is told of every change as the window tells it.
  // With prepared, the painter has prepared the captions of its first paint (when it painted
  // without them) before the change.
  void repaintShowsTheChange_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("indexed");
    QTest::addColumn<bool>("prepared");
    const std::vector<Change> changes = Changes();
    for (const bool indexed : {false, true})
      for (const bool prepared : {false, true})
        for (int i = 0; i < static_cast<int>(changes.size()); ++i) {
          if (prepared && (!indexed || changes[static_cast<size_t>(i)].Captions)) continue;
          QTest::addRow("%s%s%s", changes[static_cast<size_t>(i)].Name,
                        indexed ? " (spatial index)" : "", prepared ? " (captions prepared)" : "")
              << i << indexed << prepared;
        }
  }
  void repaintShowsTheChange() {
    QFETCH(int, index);
    QFETCH(bool, indexed);
    QFETCH(bool, prepared);
    const Change c = Changes()[static_cast<size_t>(index)];
    TestScene s;
    Known k = Build(s, c.Level, c.Captions);
    // The document keeps its index in step with every change.
    const SpatialIndex* through = indexed ? &s.Doc->Index() : nullptr;
    MapPainter painter(Icons);
    if (indexed) painter.Follow(*s.Doc);  // as the window's painter follows its document
    const QImage before = s.Paint(painter, false, through);
    QCOMPARE(FirstDifference(before, s.Paint(Icons)), QString());
    if (prepared) painter.FinishPreparing();
    c.Apply(s, k);
    const QImage after = s.Paint(painter, false, through);
    QCOMPARE(FirstDifference(after, s.Paint(Icons)), QString());
    QCOMPARE(FirstDifference(after, s.Paint(Icons, true)), QString());  // and as the engine
    // A third paint of the same scene again gives the same picture.
    QCOMPARE(FirstDifference(s.Paint(painter, false, through), after), QString());
  }
};

// The class is declared in a source file, so moc's output is included below to supply the code
// that Q_OBJECT needs.
REGISTER_TEST(RepaintTest);
#include "RepaintTest.moc"
