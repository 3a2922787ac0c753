// Small worlds and views for the map view tests (and the comparison of the spatial index with
// the walk over every item): a world document in a temporary folder, changed as the program
// changes it, a view at a zoom level scrolled so
// that world (0,0) sits at view pixel (100,100), and a 200x200 frame to paint into.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "mapview/DisplayOptions.h"
#include "mapview/Icons.h"
#include "mapview/MapPainter.h"
#include "mapview/ViewGeometry.h"
#include "world/Node.h"
#include "world/ShapeText.h"
#include "world/SpatialIndex.h"
#include "world/World.h"
#include "world/WorldDocument.h"

// Scroll positions (worked out by hand from the level scales) that put world (0,0) at view
// pixel (100,100).
inline QPoint OriginAt100(int level) {
  switch (level) {
    case 1:
      return {27, 28};  // map (127,128)
    case 2:
      return {155, 157};  // map (255,257)
    case 4:
      return {920, 929};  // map (1020,1029)
    case 5:
      return {1940, 1958};  // map (2040,2058)
    case 7:
      return {8060, 8132};  // map (8160,8232)
    case 8:
      return {16351, 16496};  // map (16451,16596)
    case 10:
      return {67900, 68500};  // map (68000,68600)
    default:
      return {0, 0};
  }
}

struct TestScene {
  QTemporaryDir Dir;
  // The world of the scene, changed as the program changes it: through the document.
  std::unique_ptr<WorldDocument> Doc = std::make_unique<WorldDocument>(Dir.path());
  ViewState View;
  DisplayOptions Options;
  SelectionState Selection;
  QImage Buffer;
  int SelItem = -1;
  bool ShowRoute = false;
  bool ShowVertices = false;
  std::vector<RouteStep> Route;  // the route's steps as the listing makes them
  int RouteRow = -1;
  std::vector<int> Avoided;  // portals the routes leave out

  TestScene() {
    Selection.CursorX = 90000;  // the cursor mark off the frame unless a test wants it
    Selection.CursorY = 90000;
    SetLevel(4);
  }
  const World& Data() const { return Doc->Data(); }

  // Level with world (0,0) at (100,100) in a 200x200 area.
  void SetLevel(int level) {
    View.FitLevel = 2;
    View.BoxWidth = 200;
    View.BoxHeight = 200;
    SetZoomLevel(View, level);
    const QPoint pos = OriginAt100(level);
    ComputeView(View, pos.x(), pos.y());
  }

  // A new item, for the caller to hand to the list that owns it.
  static Node* Make(int kind, int x, int y, const QString& name, int dx, int dy,
                    const QString& desc) {
    auto* n = new Node;
    n->Kind = static_cast<uint8_t>(kind);
    n->SrcX = x;
    n->SrcY = y;
    n->Name = name;
    n->DestX = dx;
    n->DestY = dy;
    n->Desc = desc;
    return n;
  }
  const Node* Add(int kind, int x, int y, const QString& name = {}, int dx = 0, int dy = 0,
                  const QString& desc = {}) {
    const Node* added = nullptr;
    Doc->Change({.Lists = {&Data().Items}}, [&](WorldDocument::Edit& e) {
      added = Make(kind, x, y, name, dx, dy, desc);
      e.Data.Items.Add(const_cast<Node*>(added));
    });
    return added;
  }
  const DetailNode* Plan() {
    const DetailNode* plan = nullptr;
    Doc->Change({.PlanList = true}, [&](WorldDocument::Edit& e) {
      plan = e.Data.AddDetailFile(QStringLiteral("plan.map"));
    });
    return plan;
  }
  const Node* AddTo(const DetailNode* d, int kind, int x, int y, const QString& name = {},
                    const QString& desc = {}) {
    const Node* added = nullptr;
    Doc->Change({.Lists = {&d->Items}, .Plans = {d}}, [&](WorldDocument::Edit& e) {
      Node* n = Make(kind, x, y, name, 0, 0, desc);
      World::GrowBounds(&e.Own(d), n);
      e.Own(d).Items.Add(n);
      added = n;
    });
    return added;
  }
  // Changes item n as change(Node&) says, as a stored change of the program would.
  template <class F>
  void Change(const Node* n, F change) {
    Doc->Change({.Items = {n}}, [&](WorldDocument::Edit& e) { change(e.Own(n)); });
  }
  // The same for every item of the world and its plans, in one change.
  template <class F>
  void ChangeAll(F change) {
    ChangeScope scope;
    for (const Node* n : Data().Items) scope.Items.push_back(n);
    for (const DetailNode* d : Data().DetailFiles)
      for (const Node* n : d->Items) scope.Items.push_back(n);
    Doc->Change(scope, [&](WorldDocument::Edit& e) {
      for (const Node* n : scope.Items) change(e.Own(n));
    });
  }
  template <class F>
  void ChangePlan(const DetailNode* d, F change) {
    Doc->Change({.Plans = {d}}, [&](WorldDocument::Edit& e) { change(e.Own(d)); });
  }
  // Takes the world item n out (and frees it).
  void Remove(const Node* n) {
    Doc->Change({.Lists = {&Data().Items}}, [&](WorldDocument::Edit& e) {
      pList<Node>& items = e.Data.Items;
      e.Taken.push_back(items.Take(items.IndexOf(n)));
    });
  }

  // viaEngine: paint through Qt's paint engine (a clip turns the direct pixel path off), as
  // on a widget. A fresh painter, which has kept nothing of an earlier paint.
  QImage Paint(const IconSet& icons, bool viaEngine = false,
               const SpatialIndex* index = nullptr) const {
    MapPainter painter(icons);
    return Paint(painter, viaEngine, index);
  }
  // The same through the document's spatial index.
  QImage PaintIndexed(const IconSet& icons, bool viaEngine = false) const {
    return Paint(icons, viaEngine, &Doc->Index());
  }
  // The same with a painter that may keep what it drew for its next paint.
  QImage Paint(MapPainter& painter, bool viaEngine = false,
               const SpatialIndex* index = nullptr) const {
    QImage frame(View.BoxWidth, View.BoxHeight, QImage::Format_RGB32);
    frame.fill(ColorFromInt(Options.TownColor));
    const MapScene scene{.View = View,
                         .Options = Options,
                         .Selection = Selection,
                         .Data = Data(),
                         .Buffer = Buffer,
                         .SelItem = SelItem,
                         .ShowRoute = ShowRoute,
                         .Route = Route,
                         .RouteRow = RouteRow,
                         .ShowVertices = ShowVertices,
                         .Avoided = Avoided,
                         .Index = index};
    QPainter p(&frame);
    if (viaEngine) p.setClipRect(frame.rect());
    painter.OverlayPaint(p, scene);
    return frame;
  }
};

// Fills s with count items of every kind, a third of them in a plan, spread over the
// 200x200 area of the level and a little beyond: names (some empty), moved captions, portal
// destinations and shapes of 1 to 5 points, all from a fixed seed.
inline void FillBusyScene(TestScene& s, int level, int count) {
  QRandomGenerator rng(17 + static_cast<quint32>(level));
  const int span = 200 * LevelScale[level] / 100;
  auto at = [&](int lo, int hi) { return lo + static_cast<int>(rng.bounded(hi - lo + 1)); };
  auto coord = [&]() { return at(-span / 2 - span / 10, span / 2 + span / 10); };
  const DetailNode* plan = s.Plan();
  for (int i = 0; i < count; ++i) {
    const int kind = static_cast<int>(rng.bounded(22));
    const int x = coord();
    const int y = coord();
    const QString name = i % 7 == 0 ? QString() : QStringLiteral("Item %1 g").arg(i);
    int dx = 0;
    int dy = 0;
    if (kind == KindPortal || rng.bounded(5) == 0) {
      dx = coord();
      dy = coord();
    }
    QString desc;
    if (kind == KindBuilding || kind == KindRoad || kind == KindLines) {
      QPoint pts[5];
      const int n = 1 + static_cast<int>(rng.bounded(5));
      for (int k = 0; k < n; ++k) pts[k] = QPoint(coord(), coord());
      FormatShape(desc, pts, n);
    }
    if (i % 3 == 0)
      s.AddTo(plan, kind, x, y, name, desc);
    else
      s.Add(kind, x, y, name, dx, dy, desc);
  }
}

inline int PixelInt(const QImage& img, int x, int y) { return ColorToInt(QColor(img.pixel(x, y))); }

// "" when the images are alike, else where they first differ and the colours there.
inline QString FirstDifference(const QImage& a, const QImage& b) {
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return QStringLiteral("pixel %1,%2: %3 against %4")
            .arg(x)
            .arg(y)
            .arg(PixelInt(a, x, y))
            .arg(PixelInt(b, x, y));
  return {};
}
