#include "mapview/MapPainter.h"

#include <QPaintDevice>
#include <algorithm>
#include <cmath>

#include "mapview/Colors.h"
#include "mapview/ItemGeometry.h"
#include "mapview/RouteDrawing.h"
#include "world/Node.h"
#include "world/SpatialIndex.h"
#include "world/World.h"
#include "world/WorldDocument.h"

namespace {

inline QRgb Rgb(int c) { return 0xff000000u | qRgb(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

// One-pixel lines leave out their last point (FlatCap), as the map's line model wants.
QPen ThinPen(int colour) {
  QPen pen(ColorFromInt(colour), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setCosmetic(true);
  return pen;
}

QPen WidePen(int colour, int width) {
  if (width <= 1) return ThinPen(colour);
  return QPen(ColorFromInt(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Whether a segment's bounding box, grown by margin, can touch the device at all.
inline bool SegmentMayShow(QPoint a, QPoint b, int w, int h, int margin) {
  return std::max(a.x(), b.x()) >= -margin && std::min(a.x(), b.x()) < w + margin &&
         std::max(a.y(), b.y()) >= -margin && std::min(a.y(), b.y()) < h + margin;
}

}  // namespace

MapPainter::MapPainter(const IconSet& icons, const QFont& font)
    : Icons(icons), Font(font), Texts(font) {
  Layers.reserve(MaxKeptLayers);  // LastPut stays valid
  Poly.reserve(MaxShapePoints);
  Lines.reserve(4096);
  GridLines.reserve(256);
}

MapPainter::~MapPainter() = default;

WorldRect MapPainter::ReachOf(const ViewState& v, QSize device) {
  // Captions start at their item and run right, a few thousand pixels at the most (a text's
  // mask is cut at 4096); marks, icons and the ends of lines reach a few pixels around.
  constexpr int Around = 64;
  constexpr int CaptionRun = 4096 + 2 * Around;
  return WorldRect{ScreenToX(v, v.HPos - CaptionRun),
                   ScreenToX(v, v.HPos + device.width() + Around), ScreenToY(v, v.VPos - Around),
                   ScreenToY(v, v.VPos + device.height() + Around)};
}

void MapPainter::Follow(const WorldDocument& doc) {
  Following = std::make_unique<QObject>();
  QObject::connect(
      &doc, &WorldDocument::Changed, Following.get(), [this, &doc](const WorldChange& change) {
        Prep.reset();  // what it found may be gone
        const uint64_t now = doc.Index().Version();
        for (KeptLayer& l : Layers) {
          if (!l.Valid) continue;
          const bool reached = std::any_of(change.Areas.begin(), change.Areas.end(),
                                           [&](const WorldRect& a) { return a.Meets(l.Reach); });
          if (reached)
            l.Valid = false;
          else if (l.Key.Index == &doc.Index())
            l.Key.IndexVersion = now;  // nothing it shows changed
        }
      });
  QObject::connect(&doc, &WorldDocument::Reloaded, Following.get(), [this] {
    Prep.reset();
    Queries.Clear();
    DropKeptLayer();
  });
}

// ---------------------------------------------------------------------------------------------
// Direct pixel access: when the painter paints on a plain 32-bit QImage without transform or
// clipping, the drawing goes straight into its pixels (see PixelCanvas).

QImage* MapPainter::DirectTarget(QPainter& p) {
  QPaintDevice* dev = p.device();
  if (!dev || dev->devType() != QInternal::Image) return nullptr;
  auto* img = static_cast<QImage*>(dev);
  const QImage::Format f = img->format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32_Premultiplied &&
      f != QImage::Format_ARGB32)
    return nullptr;
  if (img->devicePixelRatio() != 1.0 || !p.transform().isIdentity() || p.hasClipping())
    return nullptr;
  return img;
}

void MapPainter::FillBox(const Target& t, const QRect& r, int colour) {
  if (t.Canvas)
    t.Canvas->Fill(r, Rgb(colour));
  else
    t.P.fillRect(r, ColorFromInt(colour));
}

// ---------------------------------------------------------------------------------------------

void MapPainter::OverlayPaint(QPainter& p, const MapScene& s) {
  const ViewState& v = s.View;
  if (!v.BufferReady) return;

  QImage* img = DirectTarget(p);
  // The device in view pixels (on a screen of a higher density it has more pixels of its own).
  const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const QSize device = p.device() ? QSize(static_cast<int>(std::ceil(p.device()->width() / ratio)),
                                          static_cast<int>(std::ceil(p.device()->height() / ratio)))
                                  : QSize(v.BoxWidth, v.BoxHeight);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setFont(Font);
  p.setBrush(Qt::NoBrush);
  Texts.StartPaint();

  const Node* sel = s.SelItem >= 0 ? s.Data.ItemByRef(s.SelItem, true) : nullptr;
  LastPut = nullptr;
  if (img)
    PaintKept(p, *img, s);
  else
    PaintThroughEngine(Target{p, nullptr, device}, s, sel);

  // The route over the items, the selected item over everything, the marks of avoided
  // portals, then the cursor mark.
  if (s.ShowRoute) DrawRouteSteps(p, v, s.Route, s.RouteRow, Icons, Font);
  if (sel) {
    std::optional<PixelCanvas> canvas;
    if (img) canvas.emplace(*img);
    DrawItem(Target{p, canvas ? &*canvas : nullptr, device}, s, *sel, true);
  }
  DrawAvoided(p, s);
  DrawCursor(p, s);
  Texts.EndPaint();
  // What this view would show with captions, made ready while nobody waits for it; a view
  // painted with captions needs none.
  if (img && !s.Options.ShowCaptions)
    PrepareCaptions(s, img->size());
  else if (s.Options.ShowCaptions)
    Prep.reset();
}

void MapPainter::PaintThroughEngine(const Target& t, const MapScene& s, const Node* sel) {
  DrawTerrain(t.P, s);
  Collect(s, t.Device, sel, nullptr);
  DrawLayer(t, s, sel, Steps);
}

namespace {

// Whether the selected picture of an item fails to cover its ordinary one, so that a layer
// kept for any selection must leave the item out: a portal's line turns red and lies under
// the items, and a road wider than one pixel is one red pixel wide when selected. Every
// other kind covers, when selected, exactly the pixels it would cover unselected.
bool SelectedLooksApart(const Node& n, const ViewState& v) {
  if (n.Kind == KindPortal) return n.DestX != 0 || n.DestY != 0;
  return n.Kind == KindRoad && v.ZoomLevel > 2 && 300 / v.Scale > 1;
}

}  // namespace

LayerKey MapPainter::KeyFor(const MapScene& s, QSize device, bool& liveTerrain) {
  const ViewState& v = s.View;
  const DisplayOptions& o = s.Options;
  LayerKey key;
  key.DeviceWidth = device.width();
  key.DeviceHeight = device.height();
  key.ZoomLevel = v.ZoomLevel;
  key.Scale = v.Scale;
  key.HPos = v.HPos;
  key.VPos = v.VPos;
  key.ViewMinX = v.ViewMinX;
  key.ViewMaxX = v.ViewMaxX;
  key.ViewMinY = v.ViewMinY;
  key.ViewMaxY = v.ViewMaxY;
  key.Zoomed = v.Zoomed;
  key.ShowDetails = v.ShowDetails;
  key.ShowKinds = o.ShowKinds;
  key.ShowGrid = o.ShowGrid;
  key.PortalLinesShown = PortalLinesShown(s);
  key.ShowCaptions = o.ShowCaptions;
  key.BuildingColor = o.BuildingColor;
  // A picture with transparency mixes with what lies under it and is drawn anew each time.
  liveTerrain = false;
  if (v.ShowTerrain && !s.Buffer.isNull()) {
    const int w = std::min({v.BoxWidth, s.Buffer.width(), device.width()});
    const int h = std::min({v.BoxHeight, s.Buffer.height(), device.height()});
    if (w > 0 && h > 0) {
      liveTerrain = s.Buffer.hasAlphaChannel();
      if (!liveTerrain) {
        key.Terrain = s.Buffer.cacheKey();
        key.TerrainRect = QRect(0, 0, w, h);
      }
    }
  }
  if (s.Index) {
    key.Index = s.Index;
    key.IndexVersion = s.Index->Version();
  }
  return key;
}

const Node* MapPainter::LeftOut(const MapScene& s) {
  // The kept layer serves any selection: the selected item is drawn over it afterwards, over
  // its own ordinary picture, which it covers, except in the cases left out here.
  const Node* sel = s.SelItem >= 0 ? s.Data.ItemByRef(s.SelItem, true) : nullptr;
  return sel && SelectedLooksApart(*sel, s.View) ? sel : nullptr;
}

void MapPainter::PaintKept(QPainter& p, QImage& img, const MapScene& s) {
  const Node* left = LeftOut(s);
  const QSize device = img.size();
  bool liveTerrain = false;
  const LayerKey key = KeyFor(s, device, liveTerrain);
  const DrawnItem leftStep = left ? DrawnItem::Of(*left, ItemPart::Whole) : DrawnItem{};
  // The layer being prepared for this very paint is finished now and serves it.
  if (Prep && Prep->Key == key && Prep->LeftStep == leftStep) FinishPreparing();
  bool sameKey = false;
  KeptLayer& kept = LayerFor(key, leftStep, s.Buffer, sameKey);
  kept.LastUse = ++Uses;
  // Through an index at the version the layer was drawn at, nothing the layer shows can have
  // changed, and no item needs to be looked at. After a change the items found are compared
  // with the kept ones, so that a change outside the view redraws nothing - unless the layer
  // is drawn top-down, which costs less than that comparison.
  if (sameKey && s.Index && key.IndexVersion == kept.Key.IndexVersion) {
    // kept as it is
  } else if (FindTopDown(s, device, left, Pass)) {
    PassKey = key;
    PassLeft = leftStep;
    Redraw(kept, key, s, left, leftStep, true);
  } else if (Collect(s, device, left, sameKey && !kept.ByVersion ? &kept : nullptr)) {
    kept.Key = key;
  } else {
    Redraw(kept, key, s, left, leftStep, false);
  }
  if (liveTerrain) DrawTerrain(p, s);
  kept.PutOn(img);
  LastPut = &kept;
}

KeptLayer& MapPainter::LayerFor(const LayerKey& key, const DrawnItem& left, const QImage& terrain,
                                bool& same) {
  same = false;
  auto fits = [&](const KeptLayer& l) { return l.Valid && l.Left == left; };
  for (KeptLayer& l : Layers) {
    if (!fits(l)) continue;
    LayerKey other = key;
    other.IndexVersion = l.Key.IndexVersion;
    if (other == l.Key) {
      same = true;
      return l;
    }
    // A picture made anew (a view left and taken again) whose pixels are the same.
    other.Terrain = l.Key.Terrain;
    if (other == l.Key && l.SameTerrain(terrain)) {
      l.Key.Terrain = key.Terrain;
      same = true;
      return l;
    }
  }
  for (KeptLayer& l : Layers)
    if (l.Valid && l.Key.ZoomLevel == key.ZoomLevel) return l;
  for (KeptLayer& l : Layers)
    if (!l.Valid) return l;
  if (Layers.size() < MaxKeptLayers) return Layers.emplace_back();
  return *std::min_element(
      Layers.begin(), Layers.end(),
      [](const KeptLayer& a, const KeptLayer& b) { return a.LastUse < b.LastUse; });
}

void MapPainter::BeginLayer(KeptLayer& kept, const LayerKey& key, const MapScene& s, QPainter& lp) {
  const QSize size(key.DeviceWidth, key.DeviceHeight);
  if (kept.Pixels.size() != size) kept.Pixels = QImage(size, QImage::Format_ARGB32_Premultiplied);
  kept.Pixels.fill(Qt::transparent);
  lp.begin(&kept.Pixels);
  lp.setRenderHint(QPainter::Antialiasing, false);
  lp.setFont(Font);
  lp.setBrush(Qt::NoBrush);
  if (!key.TerrainRect.isEmpty()) lp.drawImage(QPoint(0, 0), s.Buffer, key.TerrainRect);
  kept.Valid = false;
  kept.Key = key;
  kept.Reach = ReachOf(s.View, size);
  kept.KeepTerrain(s.Buffer);
}

void MapPainter::Redraw(KeptLayer& kept, const LayerKey& key, const MapScene& s, const Node* left,
                        const DrawnItem& leftStep, bool topDown) {
  QPainter lp;
  BeginLayer(kept, key, s, lp);
  PixelCanvas canvas(kept.Pixels);
  const Target t{lp, &canvas, kept.Pixels.size()};
  if (topDown)
    DrawTopDown(t, s, left, Pass, Clock::time_point::max());
  else
    DrawLayer(t, s, left, SameItems ? kept.Items : Steps);
  lp.end();
  kept.Left = leftStep;
  kept.ByVersion = topDown;
  if (topDown) {
    kept.Portals.clear();
    kept.PortalLines.clear();
    kept.Items.clear();
  } else {
    if (!SamePortals) {
      kept.Portals.swap(PortalSteps);
      kept.PortalLines = Lines;
    }
    if (!SameItems) kept.Items.swap(Steps);
  }
  kept.Seal();
}

// ---------------------------------------------------------------------------------------------
// Captions made ready before they are switched on: the layer of the last view painted without
// them, drawn with them in steps from the event loop.

MapScene MapPainter::Preparation::Scene() const {
  return MapScene{.View = View,
                  .Options = Options,
                  .Selection = Selection,
                  .Data = *Data,
                  .Buffer = Buffer,
                  .SelItem = SelItem,
                  .ShowRoute = ShowRoute,
                  .Route = Route,
                  .Index = Index};
}

namespace {

// Whether two layers differ in their captions alone, if at all.
bool SameButCaptions(LayerKey a, const LayerKey& b) {
  a.ShowCaptions = b.ShowCaptions;
  return a == b;
}

}  // namespace

void MapPainter::PrepareCaptions(const MapScene& s, QSize device) {
  if (!s.Index || s.Options.ShowCaptions || PrepareDelayMs < 0) return;
  auto next = std::make_unique<Preparation>();
  next->View = s.View;
  next->Options = s.Options;
  next->Selection = s.Selection;
  next->Buffer = s.Buffer;
  next->SelItem = s.SelItem;
  next->ShowRoute = s.ShowRoute;
  next->Route.assign(s.Route.begin(), s.Route.end());
  next->Data = &s.Data;
  next->Index = s.Index;
  next->Options.ShowCaptions = true;
  const MapScene scene = next->Scene();
  bool liveTerrain = false;
  next->Key = KeyFor(scene, device, liveTerrain);
  next->Left = LeftOut(scene);
  next->LeftStep = next->Left ? DrawnItem::Of(*next->Left, ItemPart::Whole) : DrawnItem{};
  // Nothing to do when that layer is kept already, or on its way.
  for (const KeptLayer& l : Layers)
    if (l.Valid && l.Key == next->Key && l.Left == next->LeftStep) return;
  if (SpritesMadeFor && *SpritesMadeFor == next->Key) return;
  if (!Prep || !(Prep->Key == next->Key && Prep->LeftStep == next->LeftStep)) {
    // What the paint just found of the same view serves: the items it drew from the topmost
    // down, or the steps of the layer it put down.
    Preparation& j = *next;
    if (SameButCaptions(PassKey, j.Key) && PassLeft == j.LeftStep) {
      j.Found = j.TopDown = true;
      j.Pass.Lists = Pass.Lists;
      j.Pass.Found = Pass.Found;
      j.Pass.Lines = Pass.Lines;
    } else if (LastPut && LastPut->Valid && !LastPut->ByVersion &&
               SameButCaptions(LastPut->Key, j.Key) && LastPut->Left == j.LeftStep) {
      j.Found = true;
      NameSteps(LastPut->Items, j.Named);
    }
    Prep = std::move(next);
  }
  if (!PrepTimer) {
    PrepTimer = std::make_unique<QTimer>();
    PrepTimer->setSingleShot(true);
    QObject::connect(PrepTimer.get(), &QTimer::timeout, [this] { PrepareStep(); });
  }
  PrepTimer->start(PrepareDelayMs);
}

void MapPainter::NameSteps(const std::vector<DrawnItem>& steps, std::vector<const Node*>& named) {
  // With captions every item drawn shows its caption, a plan's in a step of its own (which a
  // paint without captions leaves out).
  for (const DrawnItem& d : steps)
    if (!d.Item->Name.isEmpty()) named.push_back(d.Item);
}

bool MapPainter::PrepareSome(Clock::time_point until) {
  Preparation& j = *Prep;
  const MapScene s = j.Scene();
  const QSize size(j.Key.DeviceWidth, j.Key.DeviceHeight);
  const bool timed = until != Clock::time_point::max();
  if (!j.Found) {
    // A view drawn from the topmost down gets its layer; any other, drawn with the items in
    // their order, shows the caption of every item it draws: those are made.
    j.Found = true;
    j.TopDown = FindTopDown(s, size, j.Left, j.Pass);
    if (!j.TopDown) {
      Collect(s, size, j.Left, nullptr);
      NameSteps(Steps, j.Named);
    }
    if (timed) return false;  // a step of its own
  }
  if (!j.TopDown) {
    const TextMeasures& m = Texts.Measures();
    auto screen = [&](int x, int y) { return WorldToScreen(j.View, x, y); };
    for (unsigned round = 0; j.NextNamed < j.Named.size(); ++round) {
      if (timed && round % 16 == 15 && Clock::now() >= until) {
        Texts.EndPaint();
        return false;
      }
      const Node& n = *j.Named[j.NextNamed++];
      QPoint corner;
      if (CaptionPlace(m, screen, n, size, corner)) (void)Texts.Caption(n.Name, {n.Uid(), n.Rev()});
    }
    Texts.EndPaint();
    SpritesMadeFor = j.Key;
    Prep.reset();
    return true;
  }
  if (!j.Painter) {
    j.Painter.emplace();
    BeginLayer(j.Layer, j.Key, s, *j.Painter);
    j.Canvas.emplace(j.Layer.Pixels);
  }
  const Target t{*j.Painter, &*j.Canvas, size};
  const bool done = DrawTopDown(t, s, j.Left, j.Pass, until);
  Texts.EndPaint();  // the scratch painter closed between the steps
  if (!done) return false;
  j.Painter->end();
  j.Layer.Left = j.LeftStep;
  j.Layer.ByVersion = true;
  j.Layer.Seal();
  // Into the place of a layer no longer valid, a new one, or the one put down longest ago.
  KeptLayer* place = nullptr;
  for (KeptLayer& l : Layers)
    if (!l.Valid) place = &l;
  if (!place && Layers.size() < MaxKeptLayers) place = &Layers.emplace_back();
  if (!place)
    place = &*std::min_element(
        Layers.begin(), Layers.end(),
        [](const KeptLayer& a, const KeptLayer& b) { return a.LastUse < b.LastUse; });
  *place = std::move(j.Layer);
  place->LastUse = ++Uses;
  Prep.reset();
  return true;
}

void MapPainter::PrepareStep() {
  if (!Prep) return;
  if (Prep->Index->Version() != Prep->Key.IndexVersion) {  // what it found may be gone
    Prep.reset();
    return;
  }
  if (!PrepareSome(Clock::now() + std::chrono::microseconds(PrepareStepUs))) PrepTimer->start(0);
}

void MapPainter::FinishPreparing() {
  if (!Prep) return;
  if (PrepTimer) PrepTimer->stop();
  if (Prep->Index->Version() != Prep->Key.IndexVersion) {
    Prep.reset();
    return;
  }
  PrepareSome(Clock::time_point::max());
}

void MapPainter::DrawTerrain(QPainter& p, const MapScene& s) {
  const ViewState& v = s.View;
  if (!v.ShowTerrain || s.Buffer.isNull()) return;
  const int w = std::min(v.BoxWidth, s.Buffer.width());
  const int h = std::min(v.BoxHeight, s.Buffer.height());
  if (w > 0 && h > 0) p.drawImage(QPoint(0, 0), s.Buffer, QRect(0, 0, w, h));
}

bool MapPainter::PortalLinesShown(const MapScene& s) {
  const bool routeShown = s.ShowRoute && !s.Route.empty();
  return s.Options.ShowPortalLines &&
         (KindShown(s.Options.ShowKinds, KindPortal) || s.View.Zoomed) && !routeShown;
}

namespace {

// Calls f for each item of list. The items lie wherever loading put them: asking for them a
// few ahead turns one wait for memory per item into many at once.
template <class F>
void EachItem(const pList<Node>& list, F f) {
  const int count = list.Count();
  for (int i = 0; i < count; ++i) {
    if (i + 16 < count) {
      const char* ahead = reinterpret_cast<const char*>(list.Get(i + 16));
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
    }
    f(list.Get(i));
  }
}

}  // namespace

bool MapPainter::Collect(const MapScene& s, QSize device, const Node* left, const KeptLayer* kept) {
  const ViewState& v = s.View;
  const uint32_t kinds = s.Options.ShowKinds;
  const WorldRect view = ViewRect(v);
  const bool linesShown = PortalLinesShown(s);
  StepCollector portals(kept ? &kept->Portals : nullptr, PortalSteps);
  StepCollector items(kept ? &kept->Items : nullptr, Steps);
  auto shown = [&](const Node* n) {
    return n != left && KindDrawn(v, s.Options, n->Kind) && LocatedForDrawing(view, *n);
  };
  // The items of a list that may be drawn, in list order: through the index those in view
  // and the roads and lines, else every one.
  auto eachDrawn = [&](const pList<Node>& list, auto f) {
    if (s.Index && s.Index->Find(list, view, SpatialIndex::Reach::Drawn, Found)) {
      for (const int pos : Found) f(list.Get(pos));
    } else {
      EachItem(list, f);
    }
  };
  // The portal lines that can reach the device: through the index only those that cross it
  // (with the margin of the view rectangle), else every portal.
  const WorldRect reach{
      ScreenToX(v, v.HPos - ViewMargin), ScreenToX(v, v.HPos + device.width() + ViewMargin),
      ScreenToY(v, v.VPos - ViewMargin), ScreenToY(v, v.VPos + device.height() + ViewMargin)};
  const bool indexedLines =
      linesShown && s.Index && s.Index->FindPortalLines(s.Data.Items, reach, Found);
  if (indexedLines)
    for (const int pos : Found)
      if (const Node* n = s.Data.Items.Get(pos); n != left) portals.Add(*n, ItemPart::Whole);
  auto world = [&](const Node* n) {
    if (linesShown && !indexedLines && n->Kind == KindPortal && n != left)
      portals.Add(*n, ItemPart::Whole);
    if (shown(n)) items.Add(*n, ItemPart::Whole);
  };
  if (linesShown && !indexedLines)
    EachItem(s.Data.Items, world);
  else
    eachDrawn(s.Data.Items, world);
  if (v.ShowDetails) {
    // Every shape of the plans in view first, then their names over them.
    Names.clear();
    for (const DetailNode* d : s.Data.DetailFiles) {
      if (!PlanRect(d->MinX, d->MaxX, d->MinY, d->MaxY).Meets(view)) continue;
      eachDrawn(d->Items, [&](const Node* n) {
        if (!shown(n)) return;
        if (n->Kind != KindLabel) items.Add(*n, ItemPart::Body);
        if (n->Kind == KindLabel || s.Options.ShowCaptions) Names.push_back(n);
      });
    }
    for (const Node* n : Names) items.Add(*n, ItemPart::Names);
  }
  SameItems = items.Finish();
  SamePortals = portals.Finish();
  if (SamePortals) {
    Lines = kept->PortalLines;
    return SameItems;
  }
  // The portal lines, with the portals hidden (only while Zoomed) only those with an end
  // in the view, and only those that can reach the device.
  Lines.clear();
  const bool allPortals = KindShown(kinds, KindPortal);
  for (const DrawnItem& d : PortalSteps) {
    if (d.DestX == 0 && d.DestY == 0) continue;
    if (!allPortals && !view.Contains(d.DestX, d.DestY) && !view.Contains(d.SrcX, d.SrcY)) continue;
    const QPoint a = WorldToScreen(v, d.SrcX, d.SrcY);
    const QPoint b = WorldToScreen(v, d.DestX, d.DestY);
    if (SegmentMayShow(a, b, device.width(), device.height(), 1)) Lines.append(QLine(a, b));
  }
  return false;
}

bool MapPainter::FindTopDown(const MapScene& s, QSize device, const Node* left,
                             TopDownPaint& pass) {
  const ViewState& v = s.View;
  if (!s.Index) return false;
  const uint32_t kinds = s.Options.ShowKinds;
  // Above the overview levels roads and lines are shapes drawn through the engine, and from
  // level 8 on buildings as well.
  const bool pathsShown = KindDrawn(v, s.Options, KindRoad) || KindDrawn(v, s.Options, KindLines);
  if (v.ZoomLevel > 2 && v.Scale < 100) return false;
  const WorldRect view = ViewRect(v);
  pass.Lists.clear();
  pass.Found.clear();
  pass.Lines.clear();
  pass.Stage = 0;
  auto add = [&](const pList<Node>& list) {
    TopDownList l;
    l.List = &list;
    // A superset of what the index gives for the view: the drawing tests each item anyway.
    const std::vector<int>* found = nullptr;
    if (!s.Index->SpotsOf(list, l.Spots) ||
        !(found = Queries.Find(*s.Index, list, PanQueries::Query::Drawn, view)))
      return false;
    if (v.ZoomLevel > 2 && pathsShown && s.Index->PathCount(list) > 0) return false;
    if (found->size() == static_cast<size_t>(list.Count())) {
      l.All = true;  // every position, as for a view over the whole world: none copied
    } else {
      l.First = pass.Found.size();
      pass.Found.insert(pass.Found.end(), found->begin(), found->end());
      l.End = pass.Found.size();
    }
    pass.Lists.push_back(l);
    return true;
  };
  if (!add(s.Data.Items)) return false;
  if (v.ShowDetails)
    for (const DetailNode* d : s.Data.DetailFiles)
      if (PlanRect(d->MinX, d->MaxX, d->MinY, d->MaxY).Meets(view) && !add(d->Items)) return false;

  // The portal lines, as Collect finds them.
  if (!PortalLinesShown(s)) return true;
  const WorldRect reach{
      ScreenToX(v, v.HPos - ViewMargin), ScreenToX(v, v.HPos + device.width() + ViewMargin),
      ScreenToY(v, v.VPos - ViewMargin), ScreenToY(v, v.VPos + device.height() + ViewMargin)};
  // A superset of the lines that meet reach as well: a line is walked only where it crosses
  // the device, which lies inside reach, so one more changes no pixel.
  const std::vector<int>* lines =
      Queries.Find(*s.Index, s.Data.Items, PanQueries::Query::PortalLines, reach);
  if (!lines) return false;
  if (Queries.LastStamp() != LineEndsStamp) {
    // The lines' ends side by side, read in one sweep at each step of a pan instead of
    // item by item from the spots.
    const SpatialIndex::Spots& spots = pass.Lists[0].Spots;
    LineEnds.clear();
    for (const int pos : *lines) {
      const SpatialIndex::Spot& d = spots.At(pos);
      if (d.DestX != 0 || d.DestY != 0) LineEnds.push_back({pos, d.SrcX, d.SrcY, d.DestX, d.DestY});
    }
    LineEndsStamp = Queries.LastStamp();
  }
  const bool allPortals = KindShown(kinds, KindPortal);
  const ScreenMapping screen(v);
  for (const LineEnd& d : LineEnds) {
    if (left && s.Data.Items.Get(d.Pos) == left) continue;
    if (!allPortals && !view.Contains(d.DestX, d.DestY) && !view.Contains(d.SrcX, d.SrcY)) continue;
    const QPoint a = screen(d.SrcX, d.SrcY);
    const QPoint b = screen(d.DestX, d.DestY);
    if (SegmentMayShow(a, b, device.width(), device.height(), 1)) pass.Lines.append(QLine(a, b));
  }
  return true;
}

bool MapPainter::DrawTopDown(const Target& t, const MapScene& s, const Node* left,
                             TopDownPaint& pass, Clock::time_point until) {
  // The selected portal's line lies over the portal lines and under the items, and goes
  // through the engine, which knows nothing of coverage: with it the lines come first. Else
  // they come last, where coverage leaves out what the items cover.
  const bool leftLine = left && left->Kind == KindPortal && (left->DestX != 0 || left->DestY != 0);
  auto startList = [&](size_t k) {
    const TopDownList& l = pass.Lists[k];
    pass.List = k;
    pass.Next = l.All ? static_cast<size_t>(l.List->Count()) : l.End;
  };
  if (pass.Stage == 0) {
    if (s.Options.ShowGrid) DrawGrid(t.P, s);
    if (leftLine) {
      DrawPortalLines(t, pass.Lines);
      DrawLine(t, s, left->SrcX, left->SrcY, left->DestX, left->DestY, ColorRed);
    }
    t.Canvas->StartCoverage(pass.Coverage);
    pass.Stage = 1;
    pass.Drawn = 0;
    startList(pass.Lists.size() - 1);
  }
  // The steps of Collect from the last: the plans' names (stage 1), the plans' bodies (2), the
  // world (3).
  Target down = t;
  down.TopDown = true;
  while (pass.Stage < 4) {
    if (pass.Stage < 3 && pass.List == 0) {  // no plan left in this stage
      ++pass.Stage;
      startList(pass.Stage < 3 ? pass.Lists.size() - 1 : 0);
      continue;
    }
    const ItemPart part = pass.Stage == 1   ? ItemPart::Names
                          : pass.Stage == 2 ? ItemPart::Body
                                            : ItemPart::Whole;
    if (!DrawTopDownPass(down, s, left, pass, part, until)) return false;
    if (pass.Stage == 3) {
      pass.Stage = 4;
      pass.NextLine = 0;
      pass.LineDir = 0;
      t.Canvas->FindFullTiles();
    } else if (--pass.List > 0) {
      startList(pass.List);
    }
  }
  // Then the portal lines (stage 4), a batch at a time, where coverage leaves them out.
  if (!leftLine) {
    constexpr qsizetype Batch = 4096;
    const bool timed = until != Clock::time_point::max();
    while (pass.NextLine < pass.Lines.size()) {
      if (timed && pass.NextLine > 0 && Clock::now() >= until) return false;
      const qsizetype n = timed ? std::min(Batch, pass.Lines.size() - pass.NextLine)
                                : pass.Lines.size() - pass.NextLine;
      t.Canvas->ThinLines(
          std::span<const QLine>(pass.Lines.constData() + pass.NextLine, static_cast<size_t>(n)),
          Rgb(ColorWhite), pass.LineDir);
      pass.NextLine += n;
    }
  }
  pass.Stage = 5;
  t.Canvas->StopCoverage();
  return true;
}

bool MapPainter::DrawTopDownPass(const Target& t, const MapScene& s, const Node* left,
                                 TopDownPaint& pass, ItemPart part, Clock::time_point until) {
  const ViewState& v = s.View;
  const WorldRect view = ViewRect(v);
  const bool captions = s.Options.ShowCaptions;
  const TextMeasures& m = Texts.Measures();
  const TopDownList& l = pass.Lists[pass.List];
  const ScreenMapping screen(v);
  PixelCanvas& canvas = *t.Canvas;
  CaptionMemo* memo = captions ? &Memos[MemoFor(*s.Index, *l.List)] : nullptr;
  const bool timed = until != Clock::time_point::max();
  const size_t first = l.All ? 0 : l.First;
  for (unsigned round = 0; pass.Next > first; ++round) {
    if (timed && round % 64 == 63 && Clock::now() >= until) return false;
    const size_t i = --pass.Next;
    const int pos = l.All ? static_cast<int>(i) : pass.Found[i];
    const SpatialIndex::Spot& sp = l.Spots.At(pos);
    if (!KindDrawn(v, s.Options, sp.Kind) || !LocatedForDrawing(view, sp)) continue;
    // A plan's labels are drawn with the names, its other items' captions too (when shown).
    if (part == ItemPart::Body && sp.Kind == KindLabel) continue;
    if (part == ItemPart::Names && sp.Kind != KindLabel && !captions) continue;
    // What may show of the item: its caption (over the body, so drawn first) and its body - a
    // mark or an icon, drawn from the spot alone, else a shape or a text. A part that the
    // coverage hides wholly would write no pixel: passing it over changes nothing.
    const bool label = part == ItemPart::Names && sp.Kind == KindLabel;
    const bool named = part != ItemPart::Body && !label && captions && sp.NameLength > 0;
    const bool mark = part != ItemPart::Names && IsMark(BodyFormOf(v, sp.Kind));
    const bool shape = part != ItemPart::Names && !mark;
    // The caption, with the sprite drawn for the item before when its name is the same: then
    // the very pixels it would claim are tested, and it is drawn without reading the item.
    const QPoint src = screen(sp.SrcX, sp.SrcY);
    const QRect markRect = mark ? MarkRect(v, sp.Kind, sp.SrcX, sp.SrcY, src) : QRect();
    const size_t slot = static_cast<size_t>(l.Spots.Id(pos));
    const CaptionBoxMemo box = named ? memo->Boxes[slot] : CaptionBoxMemo{};
    const CaptionSprite* sprite = Texts.Numbered(box.Sprite);
    QPoint at;
    const bool placed = named && CaptionPlace(m, screen, sp, t.Device, at);
    QRect captionRect;  // holds every pixel of the caption; empty when none shows
    if (placed) {
      // The sprite's own box kept beside it, or for one not made the box PutCaption tested,
      // else a box for any name of its length.
      if (box.Width)
        captionRect = box.Box(at);
      else if (NameMeasuredAlone(sp))
        captionRect = m.CaptionReach(sp.NameLength, at);
    }
    const bool unsure = shape || label || (placed && captionRect.isEmpty());
    // Mostly, in a crowded view, both lie where everything is claimed already.
    if (!unsure && canvas.InFullTiles(markRect | captionRect)) continue;
    const bool body =
        shape || (!markRect.isEmpty() && !canvas.InFullTiles(markRect) && !canvas.Hidden(markRect));
    bool caption = placed;
    if (placed && !captionRect.isEmpty()) {
      if (canvas.InFullTiles(captionRect)) {
        caption = false;
      } else if (sprite) {
        Texts.NoteUse();
        caption = canvas.CaptionShows(*sprite, Texts.Bits(), at.x(), at.y());
      } else {
        caption = !canvas.Hidden(captionRect);
      }
    }
    if (!caption && !body && !label) continue;
    const Node* n = l.List->Get(pos);
    if (n == left) continue;
    if (++pass.Drawn % 256 == 0) canvas.FindFullTiles();
    if (label) {
      DrawItem(t, s, *n, false);
      continue;
    }
    if (caption && sprite) {
      canvas.Caption(*sprite, Texts.Bits(), at.x(), at.y());
    } else if (caption) {
      const CaptionSprite* made = DrawItemCaption(t, s, *n);
      // A caption not made because it is covered: its box, for the next paint to test.
      memo->Boxes[slot] = made ? CaptionBoxMemo::Of(made->Number, QRect(made->Left, made->Top,
                                                                        made->Width, made->Rows))
                               : CaptionBoxMemo::Of(0, m.CaptionBox(n->Name, QPoint(0, 0)));
    }
    if (mark && body)
      DrawMark(t, s, sp.Kind, sp.SrcX, sp.SrcY, false);
    else if (body)
      DrawBody(t, s, *n, false);
  }
  return true;
}

MapPainter::CaptionBoxMemo MapPainter::CaptionBoxMemo::Of(uint32_t sprite, const QRect& box) {
  static_assert(sizeof(CaptionBoxMemo) == 8);
  CaptionBoxMemo memo;
  memo.Sprite = sprite;
  const int left = box.left() + BoxBias;
  const int top = box.top() + BoxBias;
  if (left < 0 || left >= 64 || top < 0 || top >= 64 || box.height() >= 128 || box.width() >= 8192)
    return memo;  // kept without a box: found again by reading the item
  memo.Left = static_cast<uint32_t>(left);
  memo.Top = static_cast<uint32_t>(top);
  memo.Rows = static_cast<uint32_t>(box.height());
  memo.Width = static_cast<uint32_t>(box.width());
  return memo;
}

size_t MapPainter::MemoFor(const SpatialIndex& index, const pList<Node>& list) {
  auto m = std::find_if(Memos.begin(), Memos.end(),
                        [&](const CaptionMemo& c) { return c.List == &list; });
  if (m == Memos.end()) {
    // One for each list seen, as long as they are few (plans come and go).
    if (Memos.size() >= 64) Memos.clear();
    m = Memos.insert(Memos.end(), CaptionMemo{});
  }
  KeepCaptionsInStep(*m, index, list);
  return static_cast<size_t>(m - Memos.begin());
}

void MapPainter::KeepCaptionsInStep(CaptionMemo& m, const SpatialIndex& index,
                                    const pList<Node>& list) {
  const bool afresh =
      m.Index != &index || m.Generation != Texts.Generation() ||
      (m.Version != index.Version() && !index.ChangedSince(list, m.Version, ChangedIds));
  const auto ids = static_cast<size_t>(index.IdCount(list));
  if (afresh) {
    m.Boxes.assign(ids, CaptionBoxMemo{});
  } else if (m.Version != index.Version()) {
    for (const int id : ChangedIds)
      if (static_cast<size_t>(id) < m.Boxes.size()) m.Boxes[static_cast<size_t>(id)] = {};
  }
  m.Boxes.resize(ids, CaptionBoxMemo{});
  m.Index = &index;
  m.List = &list;
  m.Version = index.Version();
  m.Generation = Texts.Generation();
}

bool MapPainter::ThroughEngine(const ViewState& v, const DrawnItem& step) {
  // What DrawBody hands to the engine: roads, lines, and buildings with notes from level 8 on
  // (their shapes, when the notes hold points).
  if (step.Part == ItemPart::Names) return false;
  switch (BodyFormOf(v, step.Kind)) {
    case BodyForm::Road:
    case BodyForm::Lines:
      return true;
    case BodyForm::Building:
      return step.NotesSize > 0;
    default:
      return false;
  }
}

void MapPainter::DrawLayer(const Target& t, const MapScene& s, const Node* left,
                           const std::vector<DrawnItem>& steps) {
  if (s.Options.ShowGrid) DrawGrid(t.P, s);
  DrawPortalLines(t, Lines);
  if (left && left->Kind == KindPortal && (left->DestX != 0 || left->DestY != 0))
    DrawLine(t, s, left->SrcX, left->SrcY, left->DestX, left->DestY, ColorRed);

  // Items that are only marks, icons, labels and captions (at the overview levels all are)
  // the pixel path draws from the topmost down, each pixel once: with thousands of
  // overlapping captions that skips most of the hidden work (without captions the marks and
  // icons alone are cheaper drawn as they come). Shapes go through the engine, which must see
  // the items in their own order.
  const bool topDown = t.Canvas && s.Options.ShowCaptions &&
                       std::none_of(steps.begin(), steps.end(),
                                    [&](const DrawnItem& d) { return ThroughEngine(s.View, d); });
  if (topDown) {
    t.Canvas->StartCoverage(Coverage);
    Target down = t;
    down.TopDown = true;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) DrawStep(down, s, *it);
    t.Canvas->StopCoverage();
    return;
  }
  for (const DrawnItem& step : steps) DrawStep(t, s, step);
}

void MapPainter::DrawPortalLines(const Target& t, const QList<QLine>& lines) {
  if (lines.isEmpty()) return;
  // Every portal line is white and one pixel wide, so they go out as one batch: on the pixel
  // path walked straight into the image, each only as far as it shows.
  if (t.Canvas) {
    t.Canvas->ThinLines(lines, Rgb(ColorWhite));
    return;
  }
  t.P.setPen(ThinPen(ColorWhite));
  t.P.drawLines(lines);
}

void MapPainter::DrawStep(const Target& t, const MapScene& s, const DrawnItem& step) {
  DrawPart(t, s, *step.Item, step.Part);
}

void MapPainter::DrawPart(const Target& t, const MapScene& s, const Node& n, ItemPart part) {
  switch (part) {
    case ItemPart::Whole:
      DrawItem(t, s, n, false);
      break;
    case ItemPart::Body:
      DrawBody(t, s, n, false);
      break;
    case ItemPart::Names:
      if (n.Kind == KindLabel)
        DrawItem(t, s, n, false);
      else
        DrawItemCaption(t, s, n);
      break;
  }
}

void MapPainter::DrawItem(const Target& t, const MapScene& s, const Node& item, bool selected) {
  // Drawing from the topmost down, the caption (which lies over the body) comes first.
  if (t.TopDown) DrawItemCaption(t, s, item);
  DrawBody(t, s, item, selected);
  if (!t.TopDown) DrawItemCaption(t, s, item);
}

void MapPainter::DrawMark(const Target& t, const MapScene& s, int kind, int x, int y,
                          bool selected) {
  if (BodyFormOf(s.View, kind) == BodyForm::Dot)
    DrawDot(t, s, x, y, selected ? ColorRed : KindColor(kind));
  else
    DrawIcon(t, s, x, y, selected, kind);
}

void MapPainter::DrawBody(const Target& t, const MapScene& s, const Node& item, bool selected) {
  switch (BodyFormOf(s.View, item.Kind)) {
    case BodyForm::Dot:
    case BodyForm::Icon:
      DrawMark(t, s, item.Kind, item.SrcX, item.SrcY, selected);
      break;
    case BodyForm::Road:
      DrawShape(t, s, item, selected, true, false);
      break;
    case BodyForm::Lines:
      DrawShape(t, s, item, selected, false, false);
      break;
    case BodyForm::Label:
      DrawLabel(t, s, item, selected);
      break;
    case BodyForm::Building:
      DrawShape(t, s, item, selected, false, true);
      break;
  }
}

template <class Text>
const CaptionSprite* MapPainter::PutCaption(const Target& t, const MapScene& s, int x, int y,
                                            const Text& text, bool shift, TextCache::Owner owner) {
  if (text.isEmpty()) return nullptr;
  const TextMeasures& m = Texts.Measures();
  const QPoint at = m.CaptionCorner(WorldToScreen(s.View, x, y), shift);
  if (!m.CaptionMayShow(at, t.Device)) return nullptr;
  if (t.Canvas) {
    // Drawing from the topmost down, a caption whose place is covered already would write no
    // pixel, and one not made yet need not be made at all: most captions of a crowded
    // overview lie under others. The box is known from the text alone, before any look-up.
    // An item's caption made before is found by the item, without its text.
    if (t.Canvas->Covering() && t.Canvas->Hidden(m.CaptionBox(text, at))) return nullptr;
    const CaptionSprite* sprite = Texts.CaptionOf(owner);
    if (!sprite) sprite = &Texts.Caption(text, owner);
    t.Canvas->Caption(*sprite, Texts.Bits(), at.x(), at.y());
    return sprite;
  }
  const QString shown = text;
  DrawText(t, at.x() + 1, at.y() + 1, shown, ColorWhite);
  DrawText(t, at.x(), at.y(), shown, ColorBlack);
  return nullptr;
}

const CaptionSprite* MapPainter::DrawItemCaption(const Target& t, const MapScene& s,
                                                 const Node& item) {
  if (!s.Options.ShowCaptions) return nullptr;
  const CaptionAnchor a = CaptionAnchorOf(item);
  return PutCaption(t, s, a.X, a.Y, item.Name, a.Shift, {item.Uid(), item.Rev()});
}

void MapPainter::DrawDot(const Target& t, const MapScene& s, int x, int y, int colour) {
  const ViewState& v = s.View;
  if (!ViewRect(v).Contains(x, y)) return;
  const DotShape dot = DotAt(v.ZoomLevel, WorldToScreen(v, x, y));
  const int back = DotBack(colour);
  if (t.Canvas) {
    t.Canvas->Mark(dot.Back, dot.Front, Rgb(back), Rgb(colour));
    return;
  }
  FillBox(t, dot.Back, back);
  for (const QRect& f : dot.Front)
    if (!f.isEmpty()) FillBox(t, f, colour);
}

void MapPainter::DrawIcon(const Target& t, const MapScene& s, int x, int y, bool selected,
                          int index) {
  const QPoint at = WorldToScreen(s.View, x, y);
  const QRect square = IconRect(at);
  if (!square.intersects(QRect(QPoint(0, 0), t.Device))) return;  // nothing would show
  auto frame = [&] {
    const QRect f = IconFrame(at);
    FillBox(t, QRect(f.left(), f.top(), f.width(), 1), ColorRed);
    FillBox(t, QRect(f.left(), f.bottom(), f.width(), 1), ColorRed);
    FillBox(t, QRect(f.left(), f.top(), 1, f.height()), ColorRed);
    FillBox(t, QRect(f.right(), f.top(), 1, f.height()), ColorRed);
  };
  if (selected && !t.TopDown) frame();
  if (s.View.ShowDetails && index == KindTown) index = KindDone;
  if (t.Canvas)
    t.Canvas->Blit(Icons.Image(index), Icons.Runs(index), square.left(), square.top());
  else
    t.P.drawImage(square.topLeft(), Icons.Image(index, DeviceScale(t.P)));
  if (selected && t.TopDown) frame();  // the frame lies under the icon
}

void MapPainter::DrawCaption(const Target& t, const MapScene& s, int x, int y, const QString& text,
                             bool shift) {
  (void)PutCaption(t, s, x, y, text, shift);
}

void MapPainter::DrawLine(const Target& t, const MapScene& s, int x1, int y1, int x2, int y2,
                          int colour) {
  const QPoint a = WorldToScreen(s.View, x1, y1);
  const QPoint b = WorldToScreen(s.View, x2, y2);
  if (!SegmentMayShow(a, b, t.Device.width(), t.Device.height(), 1)) return;
  t.P.setPen(ThinPen(colour));
  t.P.drawLine(a, b);
}

void MapPainter::DrawShape(const Target& t, const MapScene& s, const Node& item, bool selected,
                           bool widen, bool fill) {
  const ViewState& v = s.View;
  const std::vector<QPoint>& shape = Cache.WorldPoints(item);
  if (shape.empty()) {
    DrawIcon(t, s, item.SrcX, item.SrcY, selected, item.Kind);
    return;
  }
  Poly.resize(0);
  Poly.append(WorldToScreen(v, item.SrcX, item.SrcY));
  QRect box(Poly[0], Poly[0]);
  // The item's own location takes the first place of the list, so 99 shape points fit.
  const size_t count = std::min(shape.size(), static_cast<size_t>(MaxShapePoints - 1));
  for (size_t k = 0; k < count; ++k) {
    const QPoint q = WorldToScreen(v, shape[k].x(), shape[k].y());
    Poly.append(q);
    box.setLeft(std::min(box.left(), q.x()));
    box.setRight(std::max(box.right(), q.x()));
    box.setTop(std::min(box.top(), q.y()));
    box.setBottom(std::max(box.bottom(), q.y()));
  }
  const int width = widen && !selected ? std::max(1, 300 / v.Scale) : 1;
  const int margin = std::max(width, 4);
  if (box.right() < -margin || box.bottom() < -margin || box.left() > t.Device.width() + margin ||
      box.top() > t.Device.height() + margin)
    return;  // the whole shape, vertices included, lies off the device

  // Lines and polygons always go through the paint engine, also on the direct pixel path, so
  // that both paths rasterise them alike; on the pixel path a wide line's pixels are those the
  // engine set for it before, moved (see StrokeCache).
  const int colour = selected ? ColorRed : ColorBlack;
  const QPen pen = WidePen(colour, width);
  const std::vector<MaskRun>* kept =
      t.Canvas && !fill && width > 1 ? Strokes.Runs(item.Uid(), Poly, box, pen) : nullptr;
  if (kept) {
    t.Canvas->FillRuns(*kept, Poly[0].x(), Poly[0].y(), Rgb(colour));
  } else if (fill) {
    t.P.setPen(pen);
    t.P.setBrush(ColorFromInt(s.Options.BuildingColor));
    t.P.drawPolygon(Poly);
    t.P.setBrush(Qt::NoBrush);
  } else {
    t.P.setPen(pen);
    t.P.drawPolyline(Poly);
  }

  if (selected && s.ShowVertices) {
    const int editPoint = s.Selection.EditPoint;
    for (int i = 1; i <= Poly.size(); ++i) {  // vertex i is Poly[i - 1]
      const QPoint q = Poly[i - 1];
      if (i > 1 && q == Poly[0]) continue;  // a closing point that repeats the first
      const bool lit = i == editPoint || (i == 1 && editPoint < 0);
      FillBox(t, QRect(q.x() - 2, q.y() - 2, 5, 5), lit ? ColorRed : ColorBlack);
    }
  }
}

void MapPainter::DrawLabel(const Target& t, const MapScene& s, const Node& item, bool selected) {
  if (item.Name.isEmpty()) {
    DrawIcon(t, s, item.SrcX, item.SrcY, selected, item.Kind);
    return;
  }
  const TextMeasures& m = Texts.Measures();
  const QPoint at = m.LabelCorner(WorldToScreen(s.View, item.SrcX, item.SrcY));
  if (!m.LabelMayShow(at, t.Device)) return;
  DrawText(t, at.x(), at.y(), item.Name, selected ? ColorRed : ColorBlack);
}

void MapPainter::DrawGrid(QPainter& p, const MapScene& s) {
  const ViewState& v = s.View;
  const int step = GridSpacingAt(v);
  // Over the picture only: the surround of a whole world in a wider area has no grid.
  const WorldRect world = PictureWorldRect(v);
  const int minX = std::max(v.ViewMinX, world.MinX);
  const int maxX = std::min(v.ViewMaxX, world.MaxX);
  const int minY = std::max(v.ViewMinY, world.MinY);
  const int maxY = std::min(v.ViewMaxY, world.MaxY);
  GridLines.clear();
  for (int x = step * (minX / step); x <= maxX; x += step)
    if (x >= minX) GridLines.append(QLine(WorldToScreen(v, x, minY), WorldToScreen(v, x, maxY)));
  for (int y = step * (minY / step); y <= maxY; y += step)
    if (y >= minY) GridLines.append(QLine(WorldToScreen(v, minX, y), WorldToScreen(v, maxX, y)));
  p.setPen(ThinPen(ColorSilver));
  p.drawLines(GridLines);
}

void MapPainter::DrawAvoided(QPainter& p, const MapScene& s) {
  if (s.Avoided.empty()) return;
  if (!KindDrawn(s.View, s.Options, KindPortal)) return;
  const WorldRect view = ViewRect(s.View);
  const int h = IconSize / 2 - 2;
  p.setPen(QPen(ColorFromInt(ColorRed), 2, Qt::SolidLine, Qt::FlatCap));
  p.setBrush(Qt::NoBrush);
  for (const int ref : s.Avoided) {
    const Node* n = s.Data.ItemByRef(ref, false);
    if (!n || n->Kind != KindPortal || !view.Contains(n->SrcX, n->SrcY)) continue;
    const QPoint c = WorldToScreen(s.View, n->SrcX, n->SrcY);
    p.drawLine(c + QPoint(-h, -h), c + QPoint(h, h));
  }
}

int MapPainter::DeviceScale(QPainter& p) {
  const QPaintDevice* dev = p.device();
  return dev ? std::max(1, static_cast<int>(std::ceil(dev->devicePixelRatioF()))) : 1;
}

void MapPainter::DrawCursor(QPainter& p, const MapScene& s) {
  const QPoint c = WorldToScreen(s.View, s.Selection.CursorX, s.Selection.CursorY);
  p.setBrush(Qt::NoBrush);
  // An ellipse inside (x1,y1)-(x2,y2), right and bottom exclusive: Qt's outline of a w x h
  // rectangle covers w + 1 pixels, so 11 gives the 12 pixels wanted.
  p.setPen(ThinPen(ColorPurple));
  p.drawEllipse(QRect(c.x() - 5, c.y() - 5, 11, 11));
  p.setPen(ThinPen(ColorFuchsia));
  p.drawEllipse(QRect(c.x() - 4, c.y() - 4, 11, 11));
}

// ---------------------------------------------------------------------------------------------

void MapPainter::DrawText(const Target& t, int x, int y, const QString& text, int colour) {
  if (t.Canvas) {
    t.Canvas->FillRuns(Texts.Mask(text), x, y, Rgb(colour));
    return;
  }
  t.P.setPen(ThinPen(colour));
  t.P.drawText(QPoint(x, y + Texts.Measures().Ascent()), text);
}
