// The spatial index against the walk over every item. Random worlds (world items and plans of
// every kind, shapes, portal lines, names that sort alike, items far off the picture) go
// through random changes - moves, renames, new kinds and notes, items added and taken out
// anywhere in a list, plans added, undo and redo of them, reloads - each made through the world
// document, as the program makes it, which keeps its index in step.
// After every change, on a random view: the index's answers equal a plain filter of every
// item, and the painter (keeping its pixels between paints, both paint paths), the hit test,
// the map hint, the map menu's items and the Nearby rows (a builder kept between builds) give
// through the index exactly what they give walking every item.
#include <QImage>
#include <algorithm>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "TestMain.h"
#include "TestWorld.h"
#include "mapview/HitTest.h"
#include "mapview/PanQueries.h"
#include "navigation/NearbyRows.h"

namespace {

constexpr int FrameWidth = 320;
constexpr int FrameHeight = 240;

// A world filled at random from one seed, the changes a session makes to it, and the scene
// the map shows of it.
struct Sandbox {
  TestScene Scene;
  QRandomGenerator Rng;
  std::vector<QPoint> Centres;
  // The last changes made, to take back and do again.
  std::vector<WorldDiff> Done;
  std::vector<WorldDiff> Undone;

  explicit Sandbox(quint32 seed) : Rng(seed) {}
  WorldDocument& Doc() { return *Scene.Doc; }
  const World& W() const { return Scene.Data(); }
  const SpatialIndex& Index() const { return Scene.Doc->Index(); }

  int Between(int lo, int hi) { return lo + static_cast<int>(Rng.bounded(hi - lo + 1)); }
  bool Chance(int percent) { return Between(1, 100) <= percent; }

  // Mostly near one of a few centres (dense enough for the close levels), else anywhere on
  // the picture, now and then far beyond it.
  QPoint Spot() {
    const int r = Between(0, 99);
    if (r < 70) {
      const QPoint c = Centres[Rng.bounded(static_cast<quint32>(Centres.size()))];
      const int span = std::array{15, 60, 400, 3000}[Rng.bounded(4)];
      return c + QPoint(Between(-span, span), Between(-span, span));
    }
    if (r < 96) return {Between(-10200, 10280), Between(-10290, 10190)};
    return {Between(-300000, 300000), Between(-300000, 300000)};
  }
  QString Name() {
    static const char* names[] = {"Ash", "ash", "Bree", "", "Portal to Ash", "Zed", "bree"};
    QString n = QString::fromLatin1(names[Rng.bounded(7)]);
    if (Chance(60)) n += QStringLiteral(" %1").arg(Between(0, 40));
    return n;
  }
  QString Shape(QPoint at) {
    const int r = Between(0, 9);
    if (r == 0) return {};
    if (r == 1) return QStringLiteral("Mill by the river");
    QPoint pts[6];
    const int n = Between(1, 6);
    const int span = r == 2 ? 5000 : 80;
    for (int k = 0; k < n; ++k) pts[k] = at + QPoint(Between(-span, span), Between(-span, span));
    QString text;
    FormatShape(text, pts, n);
    return text;
  }
  void Fill(Node& n, bool plan) {
    n.Kind = static_cast<uint8_t>(plan && Chance(80) ? Between(9, 19) : Between(0, 21));
    const QPoint at = Spot();
    n.SrcX = at.x();
    n.SrcY = at.y();
    n.Name = Name();
    n.DestX = n.DestY = 0;
    if ((n.Kind == KindPortal && Chance(85)) || Chance(12)) {
      const QPoint to = Chance(50) ? at + QPoint(Between(-200, 200), Between(-200, 200)) : Spot();
      n.DestX = to.x();
      n.DestY = to.y();
    }
    n.Desc = n.Kind == KindBuilding || n.Kind == KindRoad || n.Kind == KindLines || Chance(5)
                 ? Shape(at)
                 : QString();
  }
  std::unique_ptr<Node> Make(bool plan) {
    auto n = std::make_unique<Node>();
    Fill(*n, plan);
    return n;
  }
  static void AddPlan(World& w, int count, Sandbox& b) {
    DetailNode* d = w.AddDetailFile(QStringLiteral("plan%1.map").arg(w.DetailFiles.Count()));
    for (int i = 0; i < count; ++i) {
      auto n = b.Make(true);
      World::GrowBounds(d, n.get());
      d->Items.Add(std::move(n));
    }
  }
  // A new world, loaded as a whole (the document numbers its items anew).
  void Populate(int worldItems = 700) {
    auto w = std::make_unique<World>(Scene.Dir.path());
    Centres.clear();
    for (int i = 0; i < 4; ++i) Centres.push_back({Between(-9000, 9000), Between(-9000, 9000)});
    for (int i = 0; i < worldItems; ++i) w->Items.Add(Make(false));
    for (int p = 0; p < 3; ++p) AddPlan(*w, Between(0, 1) ? 150 : 1, *this);
    Done.clear();
    Undone.clear();
    Doc().Adopt(std::move(w));
  }
  const pList<Node>& SomeList() {
    if (W().DetailFiles.Count() == 0 || Chance(55)) return W().Items;
    return W().DetailFiles.Get(static_cast<int>(Rng.bounded(W().DetailFiles.Count())))->Items;
  }
  const DetailNode* PlanOf(const pList<Node>& list) const {
    for (const DetailNode* d : W().DetailFiles)
      if (&d->Items == &list) return d;
    return nullptr;
  }
};

// One random change, made through the document. Returns what it was, for the messages.
QString Change(Sandbox& b) {
  const pList<Node>& list = b.SomeList();
  const DetailNode* plan = b.PlanOf(list);
  const int count = list.Count();
  const Node* n = count ? list.Get(static_cast<int>(b.Rng.bounded(count))) : nullptr;
  const int what = b.Between(0, 14);
  auto keep = [&](WorldDiff diff) {
    if (diff.Empty()) return;
    b.Done.push_back(std::move(diff));
    b.Undone.clear();
    if (b.Done.size() > 8) b.Done.erase(b.Done.begin());
  };
  // A change of the fields of n, as a stored edit makes it.
  auto edit = [&](const QString& what, auto change) {
    ChangeScope scope{.Items = {n}};
    if (plan) scope.Plans.push_back(plan);
    keep(b.Doc().Change(scope, [&](WorldDocument::Edit& e) {
      Node& m = e.Own(n);
      change(m);
      if (plan) World::GrowBounds(&e.Own(plan), &m);
    }));
    return what;
  };
  // A change of the list's members. One that is not kept for the history frees what it took
  // out as soon as it is made, so that a later change may well put a new item at its address.
  auto members = [&](const QString& what, auto change, bool frees = false) {
    ChangeScope scope{.Lists = {&list}};
    if (plan) scope.Plans.push_back(plan);
    WorldDiff diff =
        b.Doc().Change(scope, [&](WorldDocument::Edit& e) { change(e.Own(&list), e); });
    if (frees) {
      b.Done.clear();
      b.Undone.clear();
    } else {
      keep(std::move(diff));
    }
    return what;
  };
  switch (n ? what : 6) {
    case 0:
      return edit(QStringLiteral("moved a little"), [&](Node& m) {
        m.SrcX += b.Between(-60, 60);
        m.SrcY += b.Between(-60, 60);
      });
    case 1:
      return edit(QStringLiteral("moved far"), [&](Node& m) {
        const QPoint to = b.Spot();
        m.SrcX = to.x();
        m.SrcY = to.y();
      });
    case 2:
      return edit(QStringLiteral("destination set"), [&](Node& m) {
        m.DestX = b.Chance(30) ? 0 : m.SrcX + b.Between(-3000, 3000);
        m.DestY = m.DestX == 0 ? 0 : m.SrcY + b.Between(-3000, 3000);
      });
    case 3:
      return edit(QStringLiteral("kind changed"),
                  [&](Node& m) { m.Kind = static_cast<uint8_t>(b.Between(0, 21)); });
    case 4:
      return edit(QStringLiteral("renamed"), [&](Node& m) {
        if (b.Chance(50) && !m.Name.isEmpty())
          m.Name[0] = QLatin1Char('a');
        else
          m.Name = b.Name();
      });
    case 5:
      return edit(QStringLiteral("notes changed"),
                  [&](Node& m) { m.Desc = b.Shape(QPoint(m.SrcX, m.SrcY)); });
    case 6:
    case 7:
      return members(QStringLiteral("item added"), [&](pList<Node>& l, WorldDocument::Edit& e) {
        auto made = b.Make(plan != nullptr);
        if (plan) World::GrowBounds(&e.Own(plan), made.get());
        l.Insert(b.Chance(50) ? count : static_cast<int>(b.Rng.bounded(count + 1)),
                 std::move(made));
      });
    case 8:
      return members(QStringLiteral("item taken out"), [&](pList<Node>& l, WorldDocument::Edit& e) {
        e.Taken.push_back(l.Take(static_cast<int>(b.Rng.bounded(count))));
      });
    case 9:
      return members(
          QStringLiteral("items of a kind taken out"),
          [&](pList<Node>& l, WorldDocument::Edit& e) {
            const int kind = b.Between(0, 21);
            for (int i = l.Count() - 1; i >= 0; --i)
              if (l.Get(i)->Kind == kind && b.Chance(70)) e.Taken.push_back(l.Take(i));
          },
          true);
    case 10:
      // Several items at once, as one stored change: two taken out, one put in.
      return members(
          QStringLiteral("items swapped"),
          [&](pList<Node>& l, WorldDocument::Edit& e) {
            e.Taken.push_back(l.Take(static_cast<int>(b.Rng.bounded(count))));
            if (l.Count() > 1) e.Taken.push_back(l.Take(l.Count() / 2));
            l.Insert(static_cast<int>(b.Rng.bounded(l.Count() + 1)), b.Make(plan != nullptr));
          },
          true);
    case 11: {
      // Many items at once (a download's changes): more than the grids keep loose, so they
      // are filed anew.
      ChangeScope scope;
      for (int i = 0; i < 400; ++i)
        scope.Items.push_back(list.Get(static_cast<int>(b.Rng.bounded(count))));
      if (plan) scope.Plans.push_back(plan);
      keep(b.Doc().Change(scope, [&](WorldDocument::Edit& e) {
        for (const Node* moved : scope.Items) {
          Node& m = e.Own(moved);
          const QPoint to = b.Spot();
          m.SrcX = to.x();
          m.SrcY = to.y();
          if (plan) World::GrowBounds(&e.Own(plan), &m);
        }
      }));
      return QStringLiteral("many moved");
    }
    case 12:
    case 13:
      // The history: the last change taken back, or the last one taken back done again.
      if (what == 12 && !b.Done.empty()) {
        b.Doc().Apply(b.Done.back(), false);
        b.Undone.push_back(std::move(b.Done.back()));
        b.Done.pop_back();
        return QStringLiteral("undone");
      }
      if (!b.Undone.empty()) {
        b.Doc().Apply(b.Undone.back(), true);
        b.Done.push_back(std::move(b.Undone.back()));
        b.Undone.pop_back();
        return QStringLiteral("redone");
      }
      return QStringLiteral("nothing to undo");
    default:
      if (b.Chance(50)) {
        ChangeScope scope{.PlanList = true};
        keep(b.Doc().Change(
            scope, [&](WorldDocument::Edit& e) { Sandbox::AddPlan(e.Data, b.Between(1, 40), b); }));
        return QStringLiteral("plan added");
      }
      if (b.Chance(50)) {
        b.Populate();
        return QStringLiteral("reloaded");
      }
      // Written out and loaded from the files again, as after a download.
      b.Doc().Change({}, [&](WorldDocument::Edit& e) {
        e.Data.SaveRecordFile(QStringLiteral("Updates.dat"), e.Data.Items);
        for (DetailNode* d : e.Data.DetailFiles) e.Data.SaveDetail(d);
      });
      b.Done.clear();
      b.Undone.clear();
      b.Doc().Load(true);
      return QStringLiteral("loaded from its files");
  }
}

// A view of a random map tab at a random level, centred near an item or anywhere, and random
// options, selection, route and cursor.
void RandomLook(Sandbox& b) {
  TestScene& k = b.Scene;
  k.Route.clear();
  k.SelItem = -1;
  k.Buffer = QImage();
  ViewState& v = k.View;
  v.FitLevel = 2;
  v.BoxWidth = FrameWidth;
  v.BoxHeight = FrameHeight;
  v.Zoomed = b.Chance(60);
  v.ShowDetails = v.Zoomed && b.Chance(60);
  v.ShowTerrain = b.Chance(70);
  SetZoomLevel(v, b.Between(1, MaxZoomLevel));
  const pList<Node>& list = b.SomeList();
  QPoint at = b.Spot();
  if (list.Count() && b.Chance(80)) {
    const Node* n = list.Get(static_cast<int>(b.Rng.bounded(list.Count())));
    at = QPoint(n->SrcX, n->SrcY);
  }
  const ScrollSetup s = ScrollSetupFor(v, QSize(v.BoxWidth, v.BoxHeight), 0, 0, 0);
  const QPoint pos = CenterOnTarget(v, at.x(), at.y(), ScrollRange(s));
  ComputeView(v, pos.x(), pos.y());
  DisplayOptions& o = k.Options;
  o.ShowKinds = b.Chance(40) ? 0x3fffffu : b.Rng.generate() & 0x3fffffu;
  o.ShowCaptions = b.Chance(50);
  o.ShowGrid = b.Chance(20);
  o.ShowPortalLines = b.Chance(85);
  k.Selection.CursorX = at.x();
  k.Selection.CursorY = at.y();
  k.Selection.EditPoint = b.Between(-2, 4);
  if (b.Chance(60))
    k.SelItem = b.W().RefOf(list.Get(static_cast<int>(b.Rng.bounded(list.Count() + 1))));
  k.ShowVertices = b.Chance(30);
  k.ShowRoute = b.Chance(15);
  for (int i = 0; k.ShowRoute && i < 3 && b.W().Items.Count(); ++i) {
    const Node* n = b.W().Items.Get(static_cast<int>(b.Rng.bounded(b.W().Items.Count())));
    k.Route.push_back(
        {RouteStep::Way::Walk, at.x(), at.y(), n->SrcX, n->SrcY, 0, n->Kind, i, i + 1});
  }
  if (v.ShowTerrain) {
    k.Buffer = QImage(FrameWidth - 40, FrameHeight - 30, QImage::Format_RGB32);
    k.Buffer.fill(QColor(90, 140, 60));
  }
}

// The plain answers, item by item, that the index must give.
bool InBox(const WorldRect& r, int x, int y) { return r.Contains(x, y); }

bool PickedBy(const Node& n, const WorldRect& r) {
  if (InBox(r, n.SrcX, n.SrcY)) return true;
  if ((n.DestX != 0 || n.DestY != 0) && InBox(r, n.DestX, n.DestY)) return true;
  if ((n.Kind == KindBuilding || n.Kind == KindRoad || n.Kind == KindLines) && !n.Desc.isEmpty()) {
    ShapePoints pts;
    int count = 0;
    ParseShape(n.Desc, pts, count);
    if (count == 0) return false;
    WorldRect around{pts[0].x(), pts[0].x(), pts[0].y(), pts[0].y()};
    for (int k = 1; k < count; ++k) {
      const QPoint q = pts[static_cast<size_t>(k)];
      around = WorldRect{std::min(around.MinX, q.x()), std::max(around.MaxX, q.x()),
                         std::min(around.MinY, q.y()), std::max(around.MaxY, q.y())};
    }
    return around.Meets(r);
  }
  return false;
}

// Whether segment a-b meets r, by clipping the segment's parameter range against the four
// edges with exact fractions (the index itself tests the corners against the line).
bool Clips(QPoint a, QPoint b, const WorldRect& r) {
  using Big = __int128;
  Big lowNum = 0, lowDen = 1, highNum = 1, highDen = 1;  // t in [low, high]
  auto edge = [&](Big p, Big q) {                        // p * t <= q
    if (p == 0) return q >= 0;
    if (p < 0) {  // t >= q / p
      Big num = -q, den = -p;
      if (num * lowDen > lowNum * den) lowNum = num, lowDen = den;
    } else {  // t <= q / p
      if (q * highDen < highNum * p) highNum = q, highDen = p;
    }
    return lowNum * highDen <= highNum * lowDen;
  };
  const Big dx = Big(b.x()) - a.x();
  const Big dy = Big(b.y()) - a.y();
  return edge(-dx, Big(a.x()) - r.MinX) && edge(dx, Big(r.MaxX) - a.x()) &&
         edge(-dy, Big(a.y()) - r.MinY) && edge(dy, Big(r.MaxY) - a.y());
}

QList<int> Plain(const pList<Node>& list, const std::function<bool(const Node&)>& keep) {
  QList<int> out;
  for (int i = 0; i < list.Count(); ++i)
    if (keep(*list.Get(i))) out << i;
  return out;
}

QList<int> AsList(const std::vector<int>& v) { return QList<int>(v.begin(), v.end()); }

}  // namespace

class IndexComparisonTest : public QObject {
  Q_OBJECT
  IconSet Icons;

  // Every answer of the index on box for every list, against the plain filters.
  static void CheckFind(const World& w, const SpatialIndex& index, const WorldRect& box) {
    std::vector<int> found;
    auto lists = std::vector<const pList<Node>*>{&w.Items};
    for (const DetailNode* d : w.DetailFiles) lists.push_back(&d->Items);
    for (const pList<Node>* list : lists) {
      QVERIFY(index.Find(*list, box, SpatialIndex::Reach::Located, found));
      QCOMPARE(AsList(found),
               Plain(*list, [&](const Node& n) { return InBox(box, n.SrcX, n.SrcY); }));
      QVERIFY(index.Find(*list, box, SpatialIndex::Reach::Drawn, found));
      QCOMPARE(AsList(found), Plain(*list, [&](const Node& n) {
                 return InBox(box, n.SrcX, n.SrcY) || n.Kind == KindRoad || n.Kind == KindLines;
               }));
      QVERIFY(index.Find(*list, box, SpatialIndex::Reach::Picked, found));
      QCOMPARE(AsList(found), Plain(*list, [&](const Node& n) { return PickedBy(n, box); }));
      for (int i = 0; i < list->Count(); i += 7)
        QCOMPARE(index.RefOf(list->Get(i)), w.RefOf(list->Get(i)));
    }
    QVERIFY(index.FindPortalLines(w.Items, box, found));
    QCOMPARE(AsList(found), Plain(w.Items, [&](const Node& n) {
               return n.Kind == KindPortal && (n.DestX != 0 || n.DestY != 0) &&
                      Clips({n.SrcX, n.SrcY}, {n.DestX, n.DestY}, box);
             }));
  }

 private slots:
  void indexedEqualsWalk_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("worldItems");
    for (const quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u})
      QTest::addRow("seed %u", seed) << seed << 700;
    // Crowded: at the overview levels most marks and captions lie wholly under later ones,
    // which the painter passes over without reading them.
    for (const quint32 seed : {7u, 8u}) QTest::addRow("crowded, seed %u", seed) << seed << 6000;
  }
  void indexedEqualsWalk() {
    QFETCH(quint32, seed);
    QFETCH(int, worldItems);
    Sandbox b(seed);
    b.Populate(worldItems);
    MapPainter kept(Icons);    // keeps its pixels from step to step, as the window's does
    kept.Follow(b.Doc());      // and drops only the pixels that a change reaches
    NearbyList rows(b.Doc());  // keeps its keys and order, as the window's does
    QString history;
    for (int step = 0; step < 45; ++step) {
      history += QStringLiteral("%1: %2; ").arg(step).arg(Change(b));
      const SpatialIndex& index = b.Index();
      if (b.Chance(20)) (void)rows.Prepare(b.Between(1, 300));
      RandomLook(b);
      const TestScene& k = b.Scene;
      const World& w = b.W();
      const QByteArray where = history.right(300).toUtf8();

      CheckFind(w, index, ViewRect(k.View));
      CheckFind(w, index,
                WorldRect{k.Selection.CursorX - 40, k.Selection.CursorX + 40,
                          k.Selection.CursorY - 40, k.Selection.CursorY + 40});
      if (QTest::currentTestFailed()) QFAIL(where.constData());

      MapPainter fresh(Icons);
      const QImage walked = k.Paint(fresh);
      QVERIFY2(FirstDifference(k.Paint(kept, false, &index), walked).isEmpty(), where);
      QVERIFY2(FirstDifference(k.Paint(kept, false, &index), walked).isEmpty(), where);
      MapPainter engine(Icons);
      QVERIFY2(FirstDifference(k.Paint(engine, true, &index), walked).isEmpty(), where);

      for (int probe = 0; probe < 12; ++probe) {
        const int radius = PickRadius[k.View.ZoomLevel];
        QPoint at(b.Between(k.View.ViewMinX, k.View.ViewMaxX),
                  b.Between(k.View.ViewMinY, k.View.ViewMaxY));
        const pList<Node>& list = b.SomeList();
        if (list.Count() && probe % 3) {
          const Node* n = list.Get(static_cast<int>(b.Rng.bounded(list.Count())));
          at = (probe % 3 == 1 ? QPoint(n->SrcX, n->SrcY) : QPoint(n->DestX, n->DestY)) +
               QPoint(b.Between(-radius, radius), b.Between(-radius, radius));
        }
        int walkPoint = 99;
        int indexPoint = 99;
        const int walkFound =
            FindItemAt(w, k.View, k.Options, at.x(), at.y(), radius, walkPoint, &fresh.Shapes());
        QCOMPARE(FindItemAt(w, k.View, k.Options, at.x(), at.y(), radius, indexPoint,
                            &kept.Shapes(), &index),
                 walkFound);
        QCOMPARE(indexPoint, walkPoint);
        QCOMPARE(MapHintText(w, k.View, k.Options, at.x(), at.y(), nullptr, nullptr, &index),
                 MapHintText(w, k.View, k.Options, at.x(), at.y()));
        QCOMPARE(ItemsNearPointer(w, k.View, k.Options, at.x(), at.y(), radius, &index),
                 ItemsNearPointer(w, k.View, k.Options, at.x(), at.y(), radius));
      }

      NearbyFilter f;
      f.View = ViewRect(k.View);
      f.ShowKinds = k.Options.ShowKinds;
      f.Zoomed = k.View.Zoomed;
      f.ShowDetails = k.View.ShowDetails;
      if (b.Chance(25)) f.View = WorldRect{-20000, 20000, -20000, 20000};  // most of the world
      // In the smallest slices, as the window makes a large list, now and then with a change
      // of the world between two of them (the list begins again on the changed world).
      rows.Start(f);
      for (int slice = 0; !rows.Step(1); ++slice)
        if (slice == 2 && b.Chance(30)) history += QStringLiteral("(%1) ").arg(Change(b));
      QVERIFY2(rows.Result() == WalkNearby(b.Doc(), f), history.right(300).toUtf8());
    }
  }

  // Runs of pans as a drag makes them (a few pixels at a time, now one way, now back), with
  // zooms and changes of the world between them: the painter that keeps its pixels and what
  // the index gave for the views before (asking it only for the strips a pan uncovers) paints
  // what a fresh painter paints walking every item, and what it keeps of the index's answers
  // holds all the index gives for the view.
  void pannedEqualsWalk_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("worldItems");
    for (const quint32 seed : {31u, 32u, 33u}) QTest::addRow("seed %u", seed) << seed << 700;
    for (const quint32 seed : {34u, 35u}) QTest::addRow("crowded, seed %u", seed) << seed << 6000;
  }
  void pannedEqualsWalk() {
    QFETCH(quint32, seed);
    QFETCH(int, worldItems);
    Sandbox b(seed);
    b.Populate(worldItems);
    MapPainter kept(Icons);
    kept.Follow(b.Doc());
    PanQueries queries;
    int grown = 0;
    QString history;
    RandomLook(b);
    for (int step = 0; step < 90; ++step) {
      ViewState& v = b.Scene.View;
      const int what = b.Between(1, 100);
      if (what <= 6) {
        history += QStringLiteral("%1: %2; ").arg(step).arg(Change(b));
      } else if (what <= 10) {
        RandomLook(b);
        SetZoomLevel(v, b.Between(1, 7));  // the levels painted from the topmost down
        ComputeView(v, v.HPos, v.VPos);
        history += QStringLiteral("%1: look at level %2; ").arg(step).arg(v.ZoomLevel);
      } else if (what <= 14) {
        SetZoomLevel(v, std::clamp(v.ZoomLevel + (b.Chance(50) ? 1 : -1), 1, 7));
        ComputeView(v, v.HPos * 2, v.VPos * 2);
        history += QStringLiteral("%1: zoom to %2; ").arg(step).arg(v.ZoomLevel);
      } else {
        // Mostly along one axis, as far as a fast drag goes between two paints.
        const int dx = b.Chance(80) ? b.Between(-60, 60) : 0;
        const int dy = b.Chance(50) ? b.Between(-60, 60) : 0;
        ComputeView(v, v.HPos + dx, v.VPos + dy);
        history += QStringLiteral("%1: pan %2,%3; ").arg(step).arg(dx).arg(dy);
      }
      const TestScene& k = b.Scene;
      const QByteArray where = history.right(400).toUtf8();
      MapPainter fresh(Icons);
      QVERIFY2(FirstDifference(k.Paint(kept, false, &b.Index()), k.Paint(fresh)).isEmpty(), where);

      const WorldRect view = ViewRect(v);
      std::vector<int> exact;
      for (const auto query : {PanQueries::Query::Drawn, PanQueries::Query::PortalLines}) {
        const std::vector<int>* got = queries.Find(b.Index(), b.W().Items, query, view);
        QVERIFY(got);
        QVERIFY(query == PanQueries::Query::Drawn
                    ? b.Index().Find(b.W().Items, view, SpatialIndex::Reach::Drawn, exact)
                    : b.Index().FindPortalLines(b.W().Items, view, exact));
        QVERIFY2(std::is_sorted(got->begin(), got->end()) &&
                     std::adjacent_find(got->begin(), got->end()) == got->end(),
                 where);
        QVERIFY2(std::includes(got->begin(), got->end(), exact.begin(), exact.end()), where);
        if (got->size() > exact.size()) ++grown;
      }
    }
    // The pans were answered from what was kept, not asked afresh each time.
    QVERIFY(grown > 10);
  }

  // The texts and the order of all world items prepared in small steps, while the world
  // changes during the first of them: a build listing the whole world then gives the rows of
  // the walk, with nothing left to prepare.
  void preparedInStepsEqualsWalk_data() {
    QTest::addColumn<int>("budget");
    QTest::newRow("steps of 1") << 1;
    QTest::newRow("steps of 37") << 37;
    QTest::newRow("steps of 5000") << 5000;
  }
  void preparedInStepsEqualsWalk() {
    QFETCH(int, budget);
    Sandbox b(21);
    b.Populate();
    NearbyList rows(b.Doc());
    int steps = 0;
    while (!rows.Prepare(budget)) {
      if (++steps % 97 == 0 && steps < 2000) (void)Change(b);
      QVERIFY(steps < 100000);
    }
    QVERIFY(rows.Prepare(budget));
    NearbyFilter all;
    all.View = WorldRect{-400000, 400000, -400000, 400000};
    all.Zoomed = true;
    all.ShowDetails = true;
    const NearbyItems built = rows.Build(all);
    const NearbyItems walked = WalkNearby(b.Doc(), all);
    QCOMPARE(
        built.Nearby.size(), static_cast<size_t>(b.W().Items.Count()) + [&] {
          size_t plans = 0;
          for (const DetailNode* d : b.W().DetailFiles)
            plans += static_cast<size_t>(d->Items.Count());
          return plans;
        }());
    QVERIFY(built.Nearby == walked.Nearby);
    QVERIFY(built.RouteChoices == walked.RouteChoices);
  }

  // A list the index does not hold (the records of User.dat, which are never drawn) is not
  // answered from anything the index keeps: the caller must walk it.
  void listTheIndexDoesNotHoldIsRefused() {
    Sandbox b(11);
    b.Populate();
    b.Doc().Change({.Lists = {&b.W().Changes}},
                   [&](WorldDocument::Edit& e) { e.Data.Changes.Add(b.Make(false)); });
    std::vector<int> found{7};
    QVERIFY(!b.Index().Find(b.W().Changes, WorldRect{-400000, 400000, -400000, 400000},
                            SpatialIndex::Reach::Located, found));
    QVERIFY(found.empty());
    QVERIFY(b.Index().Find(b.W().Items, WorldRect{-400000, 400000, -400000, 400000},
                           SpatialIndex::Reach::Located, found));
  }
};

REGISTER_TEST(IndexComparisonTest);
#include "IndexComparisonTest.moc"
