#include "mapview/MapPainter.h"

#include <QPaintDevice>
#include <algorithm>
#include <cmath>

#include "mapview/Colors.h"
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
    : Icons(icons), Font(font), Metrics(font), Texts(font) {
  TextHeight = Metrics.height();
  TextAscent = Metrics.ascent();
  CaptionHalfHeight = TextHeight / 2;
  LabelHalfHeight = TextHeight / 2;
  Poly.reserve(MaxShapePoints);
  Lines.reserve(4096);
  GridLines.reserve(256);
}

MapPainter::~MapPainter() = default;

WorldRect MapPainter::ReachOf(const ViewState& v) const {
  // Captions start at their item and run right, a few thousand pixels at the most (a text's
  // mask is cut at 4096); marks, icons and the ends of lines reach a few pixels around.
  constexpr int Around = 64;
  constexpr int CaptionRun = 4096 + 2 * Around;
  return WorldRect{ScreenToX(v, v.HPos - CaptionRun), ScreenToX(v, v.HPos + DeviceWidth + Around),
                   ScreenToY(v, v.VPos - Around), ScreenToY(v, v.VPos + DeviceHeight + Around)};
}

void MapPainter::Follow(const WorldDocument& doc) {
  Following = std::make_unique<QObject>();
  QObject::connect(
      &doc, &WorldDocument::Changed, Following.get(), [this, &doc](const WorldChange& change) {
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
  QObject::connect(&doc, &WorldDocument::Reloaded, Following.get(), [this] { DropKeptLayer(); });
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

void MapPainter::FillBox(QPainter& p, int x1, int y1, int x2, int y2, int colour) {
  if (Canvas)
    Canvas->FillRect(x1, y1, x2, y2, Rgb(colour));
  else
    p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), ColorFromInt(colour));
}

// ---------------------------------------------------------------------------------------------

void MapPainter::OverlayPaint(QPainter& p, const MapScene& s) {
  const ViewState& v = s.View;
  if (!v.BufferReady) return;

  QImage* img = DirectTarget(p);
  // The device in view pixels (on a screen of a higher density it has more pixels of its own).
  const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  DeviceWidth = p.device() ? static_cast<int>(std::ceil(p.device()->width() / ratio)) : v.BoxWidth;
  DeviceHeight =
      p.device() ? static_cast<int>(std::ceil(p.device()->height() / ratio)) : v.BoxHeight;
  InPaint = true;
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setFont(Font);
  p.setBrush(Qt::NoBrush);
  Texts.StartPaint();

  const Node* sel = s.SelItem >= 0 ? s.Data.ItemByRef(s.SelItem, true) : nullptr;
  if (img)
    PaintKept(p, *img, s, sel);
  else
    PaintThroughEngine(p, s, sel);

  // The route over the items, the selected item over everything, the marks of avoided
  // portals, then the cursor mark.
  if (s.ShowRoute) DrawRouteSteps(p, v, s.Route, s.RouteRow, Icons, Font);
  if (img) Canvas.emplace(*img);
  if (sel) DrawItem(p, s, *sel, true);
  Canvas.reset();
  DrawAvoided(p, s);
  if (img) Canvas.emplace(*img);
  DrawCursor(p, s);
  Canvas.reset();
  Texts.EndPaint();
  InPaint = false;
}

void MapPainter::PaintThroughEngine(QPainter& p, const MapScene& s, const Node* sel) {
  DrawTerrain(p, s);
  Collect(s, sel, nullptr);
  DrawLayer(p, s, sel, Steps);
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

void MapPainter::PaintKept(QPainter& p, QImage& img, const MapScene& s, const Node* sel) {
  const ViewState& v = s.View;
  const DisplayOptions& o = s.Options;
  // The kept layer serves any selection: the selected item is drawn over it afterwards, over
  // its own ordinary picture, which it covers, except in the cases left out here.
  const Node* left = sel && SelectedLooksApart(*sel, v) ? sel : nullptr;

  LayerKey key;
  key.DeviceWidth = img.width();
  key.DeviceHeight = img.height();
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
  bool liveTerrain = false;
  if (v.ShowTerrain && !s.Buffer.isNull()) {
    const int w = std::min({v.BoxWidth, s.Buffer.width(), img.width()});
    const int h = std::min({v.BoxHeight, s.Buffer.height(), img.height()});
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
  const DrawnItem leftStep = left ? DrawnItem::Of(*left, ItemPart::Whole) : DrawnItem{};
  bool sameKey = false;
  KeptLayer& kept = LayerFor(key, leftStep, s.Buffer, sameKey);
  kept.LastUse = ++Uses;
  // Through an index at the version the layer was drawn at, nothing the layer shows can have
  // changed, and no item needs to be looked at. After a change the items found are compared
  // with the kept ones, so that a change outside the view redraws nothing - unless the layer
  // is drawn top-down, which costs less than that comparison.
  if (sameKey && s.Index && key.IndexVersion == kept.Key.IndexVersion) {
    // kept as it is
  } else if (FindTopDown(s, left)) {
    Redraw(kept, key, s, left, leftStep, true);
  } else if (Collect(s, left, sameKey && !kept.ByVersion ? &kept : nullptr)) {
    kept.Key = key;
  } else {
    Redraw(kept, key, s, left, leftStep, false);
  }
  if (liveTerrain) DrawTerrain(p, s);
  kept.PutOn(img);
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

void MapPainter::Redraw(KeptLayer& kept, const LayerKey& key, const MapScene& s, const Node* left,
                        const DrawnItem& leftStep, bool topDown) {
  const QSize size(key.DeviceWidth, key.DeviceHeight);
  if (kept.Pixels.size() != size) kept.Pixels = QImage(size, QImage::Format_ARGB32_Premultiplied);
  kept.Pixels.fill(Qt::transparent);
  QPainter lp(&kept.Pixels);
  lp.setRenderHint(QPainter::Antialiasing, false);
  lp.setFont(Font);
  lp.setBrush(Qt::NoBrush);
  if (!key.TerrainRect.isEmpty()) lp.drawImage(QPoint(0, 0), s.Buffer, key.TerrainRect);
  kept.Key = key;
  kept.Reach = ReachOf(s.View);
  kept.KeepTerrain(s.Buffer);
  Canvas.emplace(kept.Pixels);
  if (topDown)
    DrawTopDown(lp, s, left);
  else
    DrawLayer(lp, s, left, SameItems ? kept.Items : Steps);
  Canvas.reset();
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

bool MapPainter::Collect(const MapScene& s, const Node* left, const KeptLayer* kept) {
  const ViewState& v = s.View;
  const uint32_t kinds = s.Options.ShowKinds;
  const bool allKinds = v.Zoomed;
  const WorldRect view = ViewRect(v);
  const bool linesShown = PortalLinesShown(s);
  StepCollector portals(kept ? &kept->Portals : nullptr, PortalSteps);
  StepCollector items(kept ? &kept->Items : nullptr, Steps);
  auto shown = [&](const Node* n) {
    if (n == left) return false;
    if (!allKinds && !KindShown(kinds, n->Kind)) return false;
    // Roads and lines are drawn wherever their location is: their shapes may cross the view.
    return n->Kind == KindRoad || n->Kind == KindLines || view.Contains(n->SrcX, n->SrcY);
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
  const WorldRect device{
      ScreenToX(v, v.HPos - ViewMargin), ScreenToX(v, v.HPos + DeviceWidth + ViewMargin),
      ScreenToY(v, v.VPos - ViewMargin), ScreenToY(v, v.VPos + DeviceHeight + ViewMargin)};
  const bool indexedLines =
      linesShown && s.Index && s.Index->FindPortalLines(s.Data.Items, device, Found);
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
    if (SegmentMayShow(a, b, DeviceWidth, DeviceHeight, 1)) Lines.append(QLine(a, b));
  }
  return false;
}

bool MapPainter::FindTopDown(const MapScene& s, const Node* left) {
  const ViewState& v = s.View;
  if (!s.Index) return false;
  const bool allKinds = v.Zoomed;
  const uint32_t kinds = s.Options.ShowKinds;
  // Above the overview levels roads and lines are shapes drawn through the engine, and from
  // level 8 on buildings as well.
  const bool pathsShown = allKinds || KindShown(kinds, KindRoad) || KindShown(kinds, KindLines);
  if (v.ZoomLevel > 2 && v.Scale < 100) return false;
  const WorldRect view = ViewRect(v);
  TopLists.clear();
  TopFound.clear();
  auto add = [&](const pList<Node>& list) {
    TopDownList l;
    l.List = &list;
    if (!s.Index->SpotsOf(list, l.Spots) ||
        !s.Index->Find(list, view, SpatialIndex::Reach::Drawn, Found))
      return false;
    if (v.ZoomLevel > 2 && pathsShown && s.Index->PathCount(list) > 0) return false;
    if (Found.size() == static_cast<size_t>(list.Count())) {
      l.All = true;  // every position, as for a view over the whole world: none copied
    } else {
      l.First = TopFound.size();
      TopFound.insert(TopFound.end(), Found.begin(), Found.end());
      l.End = TopFound.size();
    }
    if (s.Options.ShowCaptions) {
      auto m = std::find_if(Memos.begin(), Memos.end(),
                            [&](const CaptionMemo& c) { return c.List == &list; });
      if (m == Memos.end()) {
        // One for each list seen, as long as they are few (plans come and go).
        if (Memos.size() >= 64) Memos.clear();
        m = Memos.insert(Memos.end(), CaptionMemo{});
      }
      KeepCaptionsInStep(*m, *s.Index, list);
      l.Memo = static_cast<size_t>(m - Memos.begin());
    }
    TopLists.push_back(l);
    return true;
  };
  if (!add(s.Data.Items)) return false;
  if (v.ShowDetails)
    for (const DetailNode* d : s.Data.DetailFiles)
      if (PlanRect(d->MinX, d->MaxX, d->MinY, d->MaxY).Meets(view) && !add(d->Items)) return false;

  // The portal lines, as Collect finds them.
  Lines.clear();
  if (!PortalLinesShown(s)) return true;
  const WorldRect device{
      ScreenToX(v, v.HPos - ViewMargin), ScreenToX(v, v.HPos + DeviceWidth + ViewMargin),
      ScreenToY(v, v.VPos - ViewMargin), ScreenToY(v, v.VPos + DeviceHeight + ViewMargin)};
  if (!s.Index->FindPortalLines(s.Data.Items, device, Found)) return false;
  const SpatialIndex::Spots& spots = TopLists[0].Spots;
  const bool allPortals = KindShown(kinds, KindPortal);
  const ScreenMapping screen(v);
  for (const int pos : Found) {
    const SpatialIndex::Spot& d = spots.At(pos);
    if (d.DestX == 0 && d.DestY == 0) continue;
    if (left && s.Data.Items.Get(pos) == left) continue;
    if (!allPortals && !view.Contains(d.DestX, d.DestY) && !view.Contains(d.SrcX, d.SrcY)) continue;
    const QPoint a = screen(d.SrcX, d.SrcY);
    const QPoint b = screen(d.DestX, d.DestY);
    if (SegmentMayShow(a, b, DeviceWidth, DeviceHeight, 1)) Lines.append(QLine(a, b));
  }
  return true;
}

void MapPainter::DrawTopDown(QPainter& p, const MapScene& s, const Node* left) {
  if (s.Options.ShowGrid) DrawGrid(p, s);
  // The selected portal's line lies over the portal lines and under the items, and goes
  // through the engine, which knows nothing of coverage: with it the lines come first. Else
  // they come last, where coverage leaves out what the items cover.
  const bool leftLine = left && left->Kind == KindPortal && (left->DestX != 0 || left->DestY != 0);
  if (leftLine) {
    DrawPortalLines(p);
    DrawLine(p, s, left->SrcX, left->SrcY, left->DestX, left->DestY, ColorRed);
  }
  Canvas->StartCoverage(Coverage);
  Reverse = true;
  // The steps of Collect from the last: the plans' names, the plans' bodies, the world.
  for (size_t k = TopLists.size(); k-- > 1;) DrawTopDownPass(p, s, left, k, ItemPart::Names);
  for (size_t k = TopLists.size(); k-- > 1;) DrawTopDownPass(p, s, left, k, ItemPart::Body);
  DrawTopDownPass(p, s, left, 0, ItemPart::Whole);
  Reverse = false;
  if (!leftLine) {
    Canvas->FindFullTiles();
    DrawPortalLines(p);
  }
  Canvas->StopCoverage();
}

void MapPainter::DrawTopDownPass(QPainter& p, const MapScene& s, const Node* left, size_t list,
                                 ItemPart part) {
  const ViewState& v = s.View;
  const WorldRect view = ViewRect(v);
  const bool allKinds = v.Zoomed;
  const uint32_t kinds = s.Options.ShowKinds;
  const bool captions = s.Options.ShowCaptions;
  const TopDownList& l = TopLists[list];
  const ScreenMapping screen(v);
  CaptionMemo* memo = captions ? &Memos[l.Memo] : nullptr;
  int drawn = 0;
  const size_t first = l.All ? 0 : l.First;
  for (size_t i = l.All ? static_cast<size_t>(l.List->Count()) : l.End; i-- > first;) {
    const int pos = l.All ? static_cast<int>(i) : TopFound[i];
    const SpatialIndex::Spot& sp = l.Spots.At(pos);
    if (!allKinds && !KindShown(kinds, sp.Kind)) continue;
    if (sp.Kind != KindRoad && sp.Kind != KindLines && !view.Contains(sp.SrcX, sp.SrcY)) continue;
    // A plan's labels are drawn with the names, its other items' captions too (when shown).
    if (part == ItemPart::Body && sp.Kind == KindLabel) continue;
    if (part == ItemPart::Names && sp.Kind != KindLabel && !captions) continue;
    // What may show of the item: its caption (over the body, so drawn first) and its body - a
    // mark or an icon, drawn from the spot alone, else a shape or a text. A part that the
    // coverage hides wholly would write no pixel: passing it over changes nothing.
    const bool label = part == ItemPart::Names && sp.Kind == KindLabel;
    const bool named = part != ItemPart::Body && !label && captions && sp.NameLength > 0;
    const bool mark = part != ItemPart::Names && DrawnAsMark(v, sp.Kind);
    const bool shape = part != ItemPart::Names && !mark;
    // The caption, with the sprite drawn for the item before when its name is the same: then
    // the very pixels it would claim are tested, and it is drawn without reading the item.
    const QPoint src = screen(sp.SrcX, sp.SrcY);
    const QRect markRect = mark ? MarkRect(v, view, src, sp) : QRect();
    const size_t slot = static_cast<size_t>(l.Spots.Id(pos));
    const CaptionSprite* sprite = named ? memo->ById[slot] : nullptr;
    QPoint at;
    const bool placed = named && CaptionPlace(screen, src, sp, at);
    QRect captionRect;  // holds every pixel of the caption; empty when none shows
    const CaptionBoxMemo& box = memo->Boxes[slot];
    if (placed && sprite)  // the sprite's own box, kept beside it
      captionRect = QRect(at.x() + box.Left, at.y() + box.Top, box.Width, box.Rows);
    else if (placed && box.Width)  // not made: the box that PutCaption tests
      captionRect = Texts.CaptionBox(box.Width, at.x(), at.y());
    else if (placed && sp.PlainName)  // a box for any name of its length
      captionRect = Texts.CaptionReach(sp.NameLength, at.x(), at.y());
    const bool unsure = shape || label || (placed && captionRect.isEmpty());
    // Mostly, in a crowded view, both lie where everything is claimed already.
    if (!unsure && Canvas->InFullTiles(markRect | captionRect)) continue;
    const bool body = shape || (!markRect.isEmpty() && !Canvas->InFullTiles(markRect) &&
                                !Canvas->Hidden(markRect));
    bool caption = placed;
    if (placed && !captionRect.isEmpty()) {
      if (Canvas->InFullTiles(captionRect)) {
        caption = false;
      } else if (sprite) {
        Texts.NoteUse();
        caption = Canvas->CaptionShows(*sprite, Texts.Bits(), at.x(), at.y());
      } else {
        caption = !Canvas->Hidden(captionRect);
      }
    }
    if (!caption && !body && !label) continue;
    const Node* n = l.List->Get(pos);
    if (n == left) continue;
    if (++drawn % 256 == 0) Canvas->FindFullTiles();
    if (label) {
      DrawItem(p, s, *n, false);
      continue;
    }
    if (caption && sprite) {
      Canvas->Caption(*sprite, Texts.Bits(), at.x(), at.y());
    } else if (caption) {
      const CaptionSprite* made = DrawItemCaption(p, s, *n);
      memo->ById[slot] = made;
      // A caption not made because it is covered: its box, for the next paint to test.
      memo->Boxes[slot] =
          made ? CaptionBoxMemo{static_cast<int16_t>(made->Left), static_cast<int16_t>(made->Top),
                                static_cast<uint16_t>(made->Width),
                                static_cast<uint16_t>(made->Rows)}
               : CaptionBoxMemo{0, 0, static_cast<uint16_t>(Texts.CaptionWidth(n->Name)), 0};
    }
    if (mark && body)
      DrawMark(p, s, sp.Kind, sp.SrcX, sp.SrcY, false);
    else if (body)
      DrawBody(p, s, *n, false);
  }
}

QRect MapPainter::MarkRect(const ViewState& v, const WorldRect& view, QPoint pt,
                           const SpatialIndex::Spot& sp) {
  if (sp.Kind != KindMarker && v.ZoomLevel <= 2) {
    if (!view.Contains(sp.SrcX, sp.SrcY)) return {};  // no mark drawn
    return v.ZoomLevel == 2 ? QRect(pt.x() - 3, pt.y() - 3, 6, 6)
                            : QRect(pt.x() - 1, pt.y() - 1, 4, 4);
  }
  const int h = IconSize / 2;
  return QRect(pt.x() - h, pt.y() - h, IconSize, IconSize);
}

bool MapPainter::CaptionPlace(const ScreenMapping& screen, QPoint src, const SpatialIndex::Spot& sp,
                              QPoint& at) const {
  // As DrawItemCaption and PutCaption place it.
  const bool atSource = sp.Kind == KindPortal || (sp.DestX == 0 && sp.DestY == 0);
  const QPoint pt = atSource ? src : screen(sp.DestX, sp.DestY);
  const int px = pt.x() + (atSource ? IconSize / 2 : 0);
  const int py = pt.y();
  const int t = CaptionHalfHeight;
  if (py - t + TextHeight + 1 < 0 || py - t - 1 > DeviceHeight || px > DeviceWidth + 1)
    return false;
  at = QPoint(px - 1, py - t);
  return true;
}

void MapPainter::KeepCaptionsInStep(CaptionMemo& m, const SpatialIndex& index,
                                    const pList<Node>& list) {
  const bool afresh =
      m.Index != &index || m.Generation != Texts.Generation() ||
      (m.Version != index.Version() && !index.ChangedSince(list, m.Version, ChangedIds));
  const auto ids = static_cast<size_t>(index.IdCount(list));
  if (afresh) {
    m.ById.assign(ids, nullptr);
    m.Boxes.assign(ids, CaptionBoxMemo{});
  } else if (m.Version != index.Version()) {
    for (const int id : ChangedIds)
      if (static_cast<size_t>(id) < m.ById.size()) {
        m.ById[static_cast<size_t>(id)] = nullptr;
        m.Boxes[static_cast<size_t>(id)] = CaptionBoxMemo{};
      }
  }
  m.ById.resize(ids, nullptr);
  m.Boxes.resize(ids, CaptionBoxMemo{});
  m.Index = &index;
  m.List = &list;
  m.Version = index.Version();
  m.Generation = Texts.Generation();
}

bool MapPainter::ThroughEngine(const ViewState& v, const DrawnItem& step) {
  // What DrawBody hands to the engine above the overview levels: roads, lines, and buildings
  // with notes from level 8 on (their shapes, when the notes hold points).
  if (step.Part == ItemPart::Names || v.ZoomLevel <= 2) return false;
  return step.Kind == KindRoad || step.Kind == KindLines ||
         (step.Kind == KindBuilding && v.Scale < 100 && step.NotesSize > 0);
}

void MapPainter::DrawLayer(QPainter& p, const MapScene& s, const Node* left,
                           const std::vector<DrawnItem>& steps) {
  if (s.Options.ShowGrid) DrawGrid(p, s);
  DrawPortalLines(p);
  if (left && left->Kind == KindPortal && (left->DestX != 0 || left->DestY != 0))
    DrawLine(p, s, left->SrcX, left->SrcY, left->DestX, left->DestY, ColorRed);

  // Items that are only marks, icons, labels and captions (at the overview levels all are)
  // the pixel path draws from the topmost down, each pixel once: with thousands of
  // overlapping captions that skips most of the hidden work (without captions the marks and
  // icons alone are cheaper drawn as they come). Shapes go through the engine, which must see
  // the items in their own order.
  Reverse =
      Canvas && s.Options.ShowCaptions &&
      (s.View.ZoomLevel <= 2 || std::none_of(steps.begin(), steps.end(), [&](const DrawnItem& d) {
         return ThroughEngine(s.View, d);
       }));
  if (Reverse) {
    Canvas->StartCoverage(Coverage);
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) DrawStep(p, s, *it);
    Canvas->StopCoverage();
    Reverse = false;
    return;
  }
  for (const DrawnItem& step : steps) DrawStep(p, s, step);
}

void MapPainter::DrawPortalLines(QPainter& p) {
  if (Lines.isEmpty()) return;
  // Every portal line is white and one pixel wide, so they go out as one batch: on the pixel
  // path walked straight into the image, each only as far as it shows.
  if (Canvas) {
    Canvas->ThinLines(Lines, Rgb(ColorWhite));
    return;
  }
  p.setPen(ThinPen(ColorWhite));
  p.drawLines(Lines);
}

void MapPainter::DrawStep(QPainter& p, const MapScene& s, const DrawnItem& step) {
  DrawPart(p, s, *step.Item, step.Part);
}

void MapPainter::DrawPart(QPainter& p, const MapScene& s, const Node& n, ItemPart part) {
  switch (part) {
    case ItemPart::Whole:
      DrawItem(p, s, n, false);
      break;
    case ItemPart::Body:
      DrawBody(p, s, n, false);
      break;
    case ItemPart::Names:
      if (n.Kind == KindLabel)
        DrawItem(p, s, n, false);
      else
        DrawItemCaption(p, s, n);
      break;
  }
}

void MapPainter::DrawItem(QPainter& p, const MapScene& s, const Node& item, bool selected) {
  // Drawing from the topmost down, the caption (which lies over the body) comes first.
  if (Reverse) DrawItemCaption(p, s, item);
  DrawBody(p, s, item, selected);
  if (!Reverse) DrawItemCaption(p, s, item);
}

bool MapPainter::DrawnAsMark(const ViewState& v, int kind) {
  return kind == KindMarker || v.ZoomLevel <= 2 ||
         !(kind == KindRoad || kind == KindLines || kind == KindLabel ||
           (kind == KindBuilding && v.Scale < 100));
}

void MapPainter::DrawMark(QPainter& p, const MapScene& s, int kind, int x, int y, bool selected) {
  if (kind != KindMarker && s.View.ZoomLevel <= 2)
    DrawDot(p, s, x, y, selected ? ColorRed : KindColor(kind));
  else
    DrawIcon(p, s, x, y, selected, kind);
}

void MapPainter::DrawBody(QPainter& p, const MapScene& s, const Node& item, bool selected) {
  const int kind = item.Kind;
  if (DrawnAsMark(s.View, kind))
    DrawMark(p, s, kind, item.SrcX, item.SrcY, selected);
  else if (kind == KindRoad)
    DrawShape(p, s, item, selected, true, false);
  else if (kind == KindLines)
    DrawShape(p, s, item, selected, false, false);
  else if (kind == KindLabel)
    DrawLabel(p, s, item, selected);
  else
    DrawShape(p, s, item, selected, false, true);
}

const CaptionSprite* MapPainter::DrawItemCaption(QPainter& p, const MapScene& s, const Node& item) {
  if (!s.Options.ShowCaptions) return nullptr;
  // A portal's destination is its far end; for other kinds it is the caption's position.
  if (item.Kind == KindPortal || (item.DestX == 0 && item.DestY == 0))
    return PutCaption(p, s, item.SrcX, item.SrcY, item.Name, true, {item.Uid(), item.Rev()});
  return PutCaption(p, s, item.DestX, item.DestY, item.Name, false, {item.Uid(), item.Rev()});
}

void MapPainter::DrawDot(QPainter& p, const MapScene& s, int x, int y, int colour) {
  const ViewState& v = s.View;
  if (!ViewRect(v).Contains(x, y)) return;
  const QPoint pt = WorldToScreen(v, x, y);
  const int px = pt.x();
  const int py = pt.y();
  const int back = colour == ColorBlack ? ColorWhite : ColorBlack;
  if (Canvas) {
    if (v.ZoomLevel == 2)
      Canvas->Mark2(px, py, Rgb(back), Rgb(colour));
    else
      Canvas->Mark1(px, py, Rgb(back), Rgb(colour));
    return;
  }
  if (v.ZoomLevel == 2) {
    FillBox(p, px - 3, py - 3, px + 3, py + 3, back);
    FillBox(p, px - 2, py - 2, px + 2, py + 2, colour);
  } else {
    FillBox(p, px - 1, py - 1, px + 3, py + 3, back);
    FillBox(p, px, py - 1, px + 1, py + 2, colour);
    FillBox(p, px - 1, py, px + 2, py + 1, colour);
  }
}

void MapPainter::DrawIcon(QPainter& p, const MapScene& s, int x, int y, bool selected, int index) {
  const QPoint pt = WorldToScreen(s.View, x, y);
  const int h = IconSize / 2;
  const int px = pt.x();
  const int py = pt.y();
  if (px + h < 0 || py + h < 0 || px - h >= DeviceWidthOr(p) || py - h >= DeviceHeightOr(p))
    return;  // wholly outside the device: nothing would show
  auto frame = [&] {
    const int x1 = px - h + 1;
    const int y1 = py - h + 1;
    const int x2 = px + h;
    const int y2 = py + h;
    FillBox(p, x1, y1, x2, y1 + 1, ColorRed);
    FillBox(p, x1, y2 - 1, x2, y2, ColorRed);
    FillBox(p, x1, y1, x1 + 1, y2, ColorRed);
    FillBox(p, x2 - 1, y1, x2, y2, ColorRed);
  };
  if (selected && !Reverse) frame();
  if (s.View.ShowDetails && index == KindTown) index = KindDone;
  if (Canvas)
    Canvas->Blit(Icons.Image(index), Icons.Runs(index), px - h, py - h);
  else
    p.drawImage(QPoint(px - h, py - h), Icons.Image(index, DeviceScale(p)));
  if (selected && Reverse) frame();  // the frame lies under the icon
}

void MapPainter::DrawCaption(QPainter& p, const MapScene& s, int x, int y, const QString& text,
                             bool shift) {
  (void)PutCaption(p, s, x, y, text, shift);
}

const CaptionSprite* MapPainter::PutCaption(QPainter& p, const MapScene& s, int x, int y,
                                            const QString& text, bool shift,
                                            TextCache::Owner owner) {
  if (text.isEmpty()) return nullptr;
  const QPoint pt = WorldToScreen(s.View, x, y);
  const int px = pt.x() + (shift ? IconSize / 2 : 0);
  const int py = pt.y();
  const int t = CaptionHalfHeight;
  // Skip captions that cannot reach the device (a caption is at most a few hundred pixels).
  if (py - t + TextHeight + 1 < 0 || py - t - 1 > DeviceHeightOr(p) || px > DeviceWidthOr(p) + 1)
    return nullptr;
  if (Canvas) {
    const CaptionSprite* sprite = Texts.MadeCaption(text, owner);
    // Drawing from the topmost down, a caption not made yet whose place is covered already
    // need not be made at all: most captions of a crowded overview lie under others.
    if (!sprite && Canvas->Covering() && Canvas->Hidden(Texts.CaptionBounds(text, px - 1, py - t)))
      return nullptr;
    if (!sprite) sprite = &Texts.Caption(text, owner);
    Canvas->Caption(*sprite, Texts.Bits(), px - 1, py - t);
    return sprite;
  }
  Text(p, px, py - t + 1, text, ColorWhite);
  Text(p, px - 1, py - t, text, ColorBlack);
  return nullptr;
}

void MapPainter::DrawLine(QPainter& p, const MapScene& s, int x1, int y1, int x2, int y2,
                          int colour) {
  const QPoint a = WorldToScreen(s.View, x1, y1);
  const QPoint b = WorldToScreen(s.View, x2, y2);
  if (!SegmentMayShow(a, b, DeviceWidthOr(p), DeviceHeightOr(p), 1)) return;
  p.setPen(ThinPen(colour));
  p.drawLine(a, b);
}

void MapPainter::DrawShape(QPainter& p, const MapScene& s, const Node& item, bool selected,
                           bool widen, bool fill) {
  const ViewState& v = s.View;
  const std::vector<QPoint>& shape = Cache.WorldPoints(item);
  if (shape.empty()) {
    DrawIcon(p, s, item.SrcX, item.SrcY, selected, item.Kind);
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
  if (box.right() < -margin || box.bottom() < -margin || box.left() > DeviceWidthOr(p) + margin ||
      box.top() > DeviceHeightOr(p) + margin)
    return;  // the whole shape, vertices included, lies off the device

  // Lines and polygons always go through the paint engine, also on the direct pixel path, so
  // that both paths rasterise them alike; on the pixel path a wide line's pixels are those the
  // engine set for it before, moved (see StrokeCache).
  const int colour = selected ? ColorRed : ColorBlack;
  const QPen pen = WidePen(colour, width);
  const std::vector<MaskRun>* kept =
      Canvas && !fill && width > 1 ? Strokes.Runs(item.Uid(), Poly, box, pen) : nullptr;
  if (kept) {
    Canvas->FillRuns(*kept, Poly[0].x(), Poly[0].y(), Rgb(colour));
  } else if (fill) {
    p.setPen(pen);
    p.setBrush(ColorFromInt(s.Options.BuildingColor));
    p.drawPolygon(Poly);
    p.setBrush(Qt::NoBrush);
  } else {
    p.setPen(pen);
    p.drawPolyline(Poly);
  }

  if (selected && s.ShowVertices) {
    const int editPoint = s.Selection.EditPoint;
    for (int i = 1; i <= Poly.size(); ++i) {  // vertex i is Poly[i - 1]
      const QPoint q = Poly[i - 1];
      if (i > 1 && q == Poly[0]) continue;  // a closing point that repeats the first
      const bool lit = i == editPoint || (i == 1 && editPoint < 0);
      FillBox(p, q.x() - 2, q.y() - 2, q.x() + 3, q.y() + 3, lit ? ColorRed : ColorBlack);
    }
  }
}

void MapPainter::DrawLabel(QPainter& p, const MapScene& s, const Node& item, bool selected) {
  if (item.Name.isEmpty()) {
    DrawIcon(p, s, item.SrcX, item.SrcY, selected, item.Kind);
    return;
  }
  const QPoint pt = WorldToScreen(s.View, item.SrcX, item.SrcY);
  const int top = pt.y() - LabelHalfHeight;
  if (top > DeviceHeightOr(p) || top + TextHeight < 0 || pt.x() > DeviceWidthOr(p)) return;
  Text(p, pt.x(), top, item.Name, selected ? ColorRed : ColorBlack);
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
  const bool portalsShown = KindShown(s.Options.ShowKinds, KindPortal) || s.View.Zoomed;
  if (!portalsShown) return;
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

void MapPainter::Text(QPainter& p, int x, int y, const QString& text, int colour) {
  if (Canvas) {
    Canvas->FillRuns(Texts.Mask(text), x, y, Rgb(colour));
    return;
  }
  p.setPen(ThinPen(colour));
  p.drawText(QPoint(x, y + TextAscent), text);
}
