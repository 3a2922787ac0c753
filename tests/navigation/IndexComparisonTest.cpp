// The spatial index against the walk over every item. Random worlds (world items and plans of
// every kind, shapes, portal lines, names that sort alike, items far off the picture) go
// through random changes - moves, renames, new kinds and notes, items added and taken out
// anywhere in a list, plans added, reloads - each told to the index as the window tells it.
// After every change, on a random view: the index's answers equal a plain filter of every
// item, and the painter (keeping its pixels between paints, both paint paths), the hit test,
// the map hint, the map menu's items and the Nearby rows (a builder kept between builds) give
// through the index exactly what they give walking every item.
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "TestMain.h"
#include "TestWorld.h"
#include "mapview/HitTest.h"
#include "navigation/NearbyRows.h"

namespace {

constexpr int FrameWidth = 320;
constexpr int FrameHeight = 240;

// A world filled at random from one seed, the changes a session makes to it, and the scene
// the map shows of it.
struct Sandbox {
  TestScene Scene;
  std::unique_ptr<World>& Data = Scene.Data;
  QRandomGenerator Rng;
  std::vector<QPoint> Centres;

  explicit Sandbox(quint32 seed) : Rng(seed) {}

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
  DetailNode* AddPlan(int count) {
    DetailNode* d =
        Data->AddDetailFile(QStringLiteral("plan%1.map").arg(Data->DetailFiles.Count()));
    for (int i = 0; i < count; ++i) {
      auto n = Make(true);
      World::GrowBounds(d, n.get());
      d->Items.Add(std::move(n));
    }
    return d;
  }
  void Populate(int worldItems = 700) {
    Data->Items.Clear();
    Data->DetailFiles.Clear();
    Data->NextDetailBase = ItemRefBase;
    Centres.clear();
    for (int i = 0; i < 4; ++i) Centres.push_back({Between(-9000, 9000), Between(-9000, 9000)});
    for (int i = 0; i < worldItems; ++i) Data->Items.Add(Make(false));
    for (int p = 0; p < 3; ++p) AddPlan(Between(0, 1) ? 150 : 1);
  }
  pList<Node>& SomeList() {
    if (Data->DetailFiles.Count() == 0 || Chance(55)) return Data->Items;
    return Data->DetailFiles.Get(static_cast<int>(Rng.bounded(Data->DetailFiles.Count())))->Items;
  }
  DetailNode* PlanOf(const pList<Node>& list) {
    for (DetailNode* d : Data->DetailFiles)
      if (&d->Items == &list) return d;
    return nullptr;
  }
};

// One random change, made and told to the index. Returns what it was, for the messages.
QString Change(Sandbox& b, SpatialIndex& index) {
  pList<Node>& list = b.SomeList();
  const int count = list.Count();
  Node* n = count ? list.Get(static_cast<int>(b.Rng.bounded(count))) : nullptr;
  const int what = b.Between(0, 12);
  auto told = [&](Node* changed) {
    if (DetailNode* d = b.PlanOf(list)) World::GrowBounds(d, changed);
    index.ItemsChanged(changed);
  };
  switch (n ? what : 6) {
    case 0: {
      n->SrcX += b.Between(-60, 60);
      n->SrcY += b.Between(-60, 60);
      told(n);
      return QStringLiteral("moved a little");
    }
    case 1: {
      const QPoint to = b.Spot();
      n->SrcX = to.x();
      n->SrcY = to.y();
      told(n);
      return QStringLiteral("moved far");
    }
    case 2:
      n->DestX = b.Chance(30) ? 0 : n->SrcX + b.Between(-3000, 3000);
      n->DestY = n->DestX == 0 ? 0 : n->SrcY + b.Between(-3000, 3000);
      told(n);
      return QStringLiteral("destination set");
    case 3:
      n->Kind = static_cast<uint8_t>(b.Between(0, 21));
      told(n);
      return QStringLiteral("kind changed");
    case 4:
      if (b.Chance(50) && !n->Name.isEmpty())
        n->Name[0] = QLatin1Char('a');
      else
        n->Name = b.Name();
      told(n);
      return QStringLiteral("renamed");
    case 5:
      n->Desc = b.Shape(QPoint(n->SrcX, n->SrcY));
      told(n);
      return QStringLiteral("notes changed");
    case 6:
    case 7: {
      auto made = b.Make(b.PlanOf(list) != nullptr);
      if (DetailNode* d = b.PlanOf(list)) World::GrowBounds(d, made.get());
      list.Insert(b.Chance(50) ? count : static_cast<int>(b.Rng.bounded(count + 1)),
                  std::move(made));
      index.ListChanged(list);
      return QStringLiteral("item added");
    }
    case 8:
      list.Delete(static_cast<int>(b.Rng.bounded(count)));
      index.ListChanged(list);
      return QStringLiteral("item taken out");
    case 9: {
      const int kind = b.Between(0, 21);
      list.DeleteIf([&](const Node* m) { return m->Kind == kind && b.Chance(70); });
      index.ListChanged(list);
      return QStringLiteral("items of a kind taken out");
    }
    case 10: {
      // Several items at once, as one stored change: two taken out, one put in - which may
      // well get the address of one just freed. The change tells the index which they were.
      std::vector<const Node*> touched{list.Get(static_cast<int>(b.Rng.bounded(count)))};
      list.Delete(list.IndexOf(touched[0]));
      if (list.Count() > 1) {
        touched.push_back(list.Get(list.Count() / 2));
        list.Delete(list.Count() / 2);
      }
      auto made = b.Make(b.PlanOf(list) != nullptr);
      touched.push_back(made.get());
      list.Insert(static_cast<int>(b.Rng.bounded(list.Count() + 1)), std::move(made));
      index.ListChanged(list, touched);
      return QStringLiteral("items swapped");
    }
    case 11: {
      // Many items at once (a download's changes): more than the grids keep loose, so they
      // are filed anew.
      std::vector<Node*> moved;
      for (int i = 0; i < 400; ++i) {
        Node* m = list.Get(static_cast<int>(b.Rng.bounded(count)));
        const QPoint to = b.Spot();
        m->SrcX = to.x();
        m->SrcY = to.y();
        if (DetailNode* d = b.PlanOf(list)) World::GrowBounds(d, m);
        moved.push_back(m);
      }
      index.ItemsChanged(moved);
      return QStringLiteral("many moved");
    }
    default:
      if (b.Chance(50)) {
        DetailNode* d = b.AddPlan(b.Between(1, 40));
        index.ListChanged(d->Items);
        return QStringLiteral("plan added");
      }
      b.Populate();
      index.Rebuild(*b.Data);
      return QStringLiteral("reloaded");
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
    k.SelItem = b.Data->RefOf(list.Get(static_cast<int>(b.Rng.bounded(list.Count() + 1))));
  k.ShowVertices = b.Chance(30);
  k.ShowRoute = b.Chance(15);
  for (int i = 0; k.ShowRoute && i < 3 && b.Data->Items.Count(); ++i)
    k.Route.push_back({QString(), static_cast<int>(b.Rng.bounded(b.Data->Items.Count()))});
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
    SpatialIndex index;
    index.Rebuild(*b.Data);
    MapPainter kept(Icons);  // keeps its pixels from step to step, as the window's does
    NearbyRowBuilder rows;   // keeps its texts and order, as the window's does
    QString history;
    for (int step = 0; step < 45; ++step) {
      history += QStringLiteral("%1: %2; ").arg(step).arg(Change(b, index));
      if (b.Chance(20)) (void)rows.Prepare(b.Data->Items, index, b.Between(1, 300));
      RandomLook(b);
      const TestScene& k = b.Scene;
      const World& w = *b.Data;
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
      const NearbyRows walkRows = BuildNearbyRows(w.Items, w.DetailFiles, f);
      const NearbyRows indexRows = rows.Build(w.Items, w.DetailFiles, f, &index);
      QVERIFY2(indexRows.Nearby == walkRows.Nearby, where);
      QVERIFY2(indexRows.RouteChoices == walkRows.RouteChoices, where);
    }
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
    SpatialIndex index;
    index.Rebuild(*b.Data);
    NearbyRowBuilder rows;
    int steps = 0;
    while (!rows.Prepare(b.Data->Items, index, budget)) {
      if (++steps % 97 == 0 && steps < 2000) (void)Change(b, index);
      QVERIFY(steps < 100000);
    }
    QVERIFY(rows.Prepare(b.Data->Items, index, budget));
    NearbyFilter all;
    all.View = WorldRect{-400000, 400000, -400000, 400000};
    all.Zoomed = true;
    all.ShowDetails = true;
    const NearbyRows built = rows.Build(b.Data->Items, b.Data->DetailFiles, all, &index);
    const NearbyRows walked = BuildNearbyRows(b.Data->Items, b.Data->DetailFiles, all);
    QCOMPARE(
        built.Nearby.size(), static_cast<size_t>(b.Data->Items.Count()) + [&] {
          size_t plans = 0;
          for (const DetailNode* d : b.Data->DetailFiles)
            plans += static_cast<size_t>(d->Items.Count());
          return plans;
        }());
    QVERIFY(built.Nearby == walked.Nearby);
    QVERIFY(built.RouteChoices == walked.RouteChoices);
  }

  // Items put into a list without telling the index: it does not answer for that list, and
  // the painter, the hit test and the rows walk it instead of missing the new items.
  void untoldListIsWalked() {
    Sandbox b(11);
    b.Populate();
    SpatialIndex index;
    index.Rebuild(*b.Data);
    RandomLook(b);
    TestScene& k = b.Scene;
    k.View.Zoomed = true;
    k.Options.ShowKinds = 0x3fffffu;
    auto added = std::make_unique<Node>();
    added->Kind = KindTown;
    added->Name = QStringLiteral("Untold");
    added->SrcX = (k.View.ViewMinX + k.View.ViewMaxX) / 2;
    added->SrcY = (k.View.ViewMinY + k.View.ViewMaxY) / 2;
    const Node* late = added.get();
    b.Data->Items.Add(std::move(added));
    std::vector<int> found;
    QVERIFY(!index.Find(b.Data->Items, ViewRect(k.View), SpatialIndex::Reach::Located, found));
    MapPainter painter(Icons);
    MapPainter fresh(Icons);
    QCOMPARE(FirstDifference(k.Paint(painter, false, &index), k.Paint(fresh)), QString());
    int point = 0;
    QCOMPARE(
        FindItemAt(*b.Data, k.View, k.Options, late->SrcX, late->SrcY, 1, point, nullptr, &index),
        b.Data->RefOf(late));
    NearbyFilter f;
    f.View = ViewRect(k.View);
    f.Zoomed = true;
    NearbyRowBuilder builder;
    const NearbyRows rows = builder.Build(b.Data->Items, b.Data->DetailFiles, f, &index);
    QVERIFY(RowOfRef(rows.Nearby, b.Data->RefOf(late)) >= 0);
  }
};

REGISTER_TEST(IndexComparisonTest);
#include "IndexComparisonTest.moc"
