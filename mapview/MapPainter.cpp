#include "mapview/MapPainter.h"

#include <QPaintDevice>
#include <algorithm>
#include <cmath>

#include "mapview/Colors.h"
#include "world/Node.h"
#include "world/SpatialIndex.h"
#include "world/World.h"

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

  // The selected item over everything, the marks of avoided portals, then the cursor mark.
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
  CollectRoute(s);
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
  CollectRoute(s);
  const DrawnItem leftStep = left ? DrawnItem::Of(*left, ItemPart::Whole) : DrawnItem{};
  LayerKey anyVersion = key;
  anyVersion.IndexVersion = Kept.Key.IndexVersion;
  const bool sameKey =
      Kept.Valid && anyVersion == Kept.Key && leftStep == Kept.Left && RouteLegs == Kept.Route;
  // Through an index at the version the layer was drawn at, nothing the layer shows can have
  // changed, and no item needs to be looked at. After a change the items found are compared
  // with the kept ones, so that a change outside the view redraws nothing.
  if (sameKey && s.Index && key.IndexVersion == Kept.Key.IndexVersion) {
    // kept as it is
  } else if (Collect(s, left, sameKey ? &Kept : nullptr)) {
    Kept.Key = key;
  } else {
    if (Kept.Pixels.size() != img.size())
      Kept.Pixels = QImage(img.size(), QImage::Format_ARGB32_Premultiplied);
    Kept.Pixels.fill(Qt::transparent);
    QPainter lp(&Kept.Pixels);
    lp.setRenderHint(QPainter::Antialiasing, false);
    lp.setFont(Font);
    lp.setBrush(Qt::NoBrush);
    if (!key.TerrainRect.isEmpty()) lp.drawImage(QPoint(0, 0), s.Buffer, key.TerrainRect);
    Canvas.emplace(Kept.Pixels);
    DrawLayer(lp, s, left, SameItems ? Kept.Items : Steps);
    Canvas.reset();
    lp.end();
    Kept.Key = key;
    Kept.Left = leftStep;
    if (!SamePortals) {
      Kept.Portals.swap(PortalSteps);
      Kept.PortalLines = Lines;
    }
    Kept.Route = RouteLegs;
    if (!SameItems) Kept.Items.swap(Steps);
    Kept.Seal();
  }
  if (liveTerrain) DrawTerrain(p, s);
  Kept.PutOn(img);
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

void MapPainter::CollectRoute(const MapScene& s) {
  RouteLegs.clear();
  if (!s.ShowRoute) return;
  // A row names a world item; anything else (no item, a plan item) is skipped.
  for (const ItemRow& leg : s.Route)
    if (const Node* n = s.Data.ItemByRef(leg.Ref, false))
      RouteLegs.push_back(DrawnItem::Of(*n, ItemPart::Whole));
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
  if (s.ShowRoute) DrawRoute(p, s);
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

void MapPainter::DrawRoute(QPainter& p, const MapScene& s) {
  bool haveExit = false;
  int exitX = 0;
  int exitY = 0;
  for (const DrawnItem& leg : RouteLegs) {
    const Node& n = *leg.Item;
    if (haveExit) DrawLine(p, s, exitX, exitY, n.SrcX, n.SrcY, ColorAqua);
    DrawIcon(p, s, n.SrcX, n.SrcY, false, n.Kind);
    exitX = n.SrcX;
    exitY = n.SrcY;
    if (n.Kind == KindPortal && (n.DestX != 0 || n.DestY != 0)) {
      DrawLine(p, s, n.SrcX, n.SrcY, n.DestX, n.DestY, ColorWhite);
      exitX = n.DestX;
      exitY = n.DestY;
    }
    haveExit = true;
  }
}

void MapPainter::DrawStep(QPainter& p, const MapScene& s, const DrawnItem& step) {
  const Node& n = *step.Item;
  switch (step.Part) {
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

void MapPainter::DrawBody(QPainter& p, const MapScene& s, const Node& item, bool selected) {
  const ViewState& v = s.View;
  const int kind = item.Kind;
  if (kind == KindMarker) {
    DrawIcon(p, s, item.SrcX, item.SrcY, selected, KindMarker);
  } else if (v.ZoomLevel <= 2) {
    DrawDot(p, s, item.SrcX, item.SrcY, selected ? ColorRed : KindColor(kind));
  } else if (kind == KindRoad) {
    DrawShape(p, s, item, selected, true, false);
  } else if (kind == KindLines) {
    DrawShape(p, s, item, selected, false, false);
  } else if (kind == KindLabel) {
    DrawLabel(p, s, item, selected);
  } else if (kind == KindBuilding && v.Scale < 100) {
    DrawShape(p, s, item, selected, false, true);
  } else {
    DrawIcon(p, s, item.SrcX, item.SrcY, selected, kind);
  }
}

void MapPainter::DrawItemCaption(QPainter& p, const MapScene& s, const Node& item) {
  if (!s.Options.ShowCaptions) return;
  // A portal's destination is its far end; for other kinds it is the caption's position.
  if (item.Kind == KindPortal || (item.DestX == 0 && item.DestY == 0))
    DrawCaption(p, s, item.SrcX, item.SrcY, item.Name, true);
  else
    DrawCaption(p, s, item.DestX, item.DestY, item.Name, false);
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
  if (text.isEmpty()) return;
  const QPoint pt = WorldToScreen(s.View, x, y);
  const int px = pt.x() + (shift ? IconSize / 2 : 0);
  const int py = pt.y();
  const int t = CaptionHalfHeight;
  // Skip captions that cannot reach the device (a caption is at most a few hundred pixels).
  if (py - t + TextHeight + 1 < 0 || py - t - 1 > DeviceHeightOr(p) || px > DeviceWidthOr(p) + 1)
    return;
  if (Canvas) {
    const CaptionSprite* sprite = Texts.MadeCaption(text);
    // Drawing from the topmost down, a caption not made yet whose place is covered already
    // need not be made at all: most captions of a crowded overview lie under others.
    if (!sprite && Canvas->Covering() && Canvas->Hidden(Texts.CaptionBounds(text, px - 1, py - t)))
      return;
    if (!sprite) sprite = &Texts.Caption(text);
    Canvas->Caption(*sprite, Texts.Bits(), px - 1, py - t);
    return;
  }
  Text(p, px, py - t + 1, text, ColorWhite);
  Text(p, px - 1, py - t, text, ColorBlack);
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
  // that both paths rasterise them alike.
  p.setPen(WidePen(selected ? ColorRed : ColorBlack, width));
  if (fill) {
    p.setBrush(ColorFromInt(s.Options.BuildingColor));
    p.drawPolygon(Poly);
    p.setBrush(Qt::NoBrush);
  } else {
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
  const int step = GridSpacing[std::clamp(v.ZoomLevel, 1, MaxZoomLevel)];
  GridLines.clear();
  for (int x = step * (v.ViewMinX / step - 1); x < v.ViewMaxX; x += step)
    GridLines.append(QLine(WorldToScreen(v, x, v.ViewMinY), WorldToScreen(v, x, v.ViewMaxY)));
  for (int y = step * (v.ViewMinY / step - 1); y < v.ViewMaxY; y += step)
    GridLines.append(QLine(WorldToScreen(v, v.ViewMinX, y), WorldToScreen(v, v.ViewMaxX, y)));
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
