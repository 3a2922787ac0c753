#include "mapview/MapPainter.h"

#include <QPaintDevice>
#include <algorithm>

#include "mapview/Colors.h"
#include "world/Node.h"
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
    : Icons(icons), Font(font), Metrics(font) {
  CaptionHalfHeight = Metrics.height() / 2;
  LabelHalfHeight = Metrics.height() / 2;
  Poly.reserve(MaxShapePoints);
  Lines.reserve(4096);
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

  if (QImage* img = DirectTarget(p)) Canvas.emplace(*img);
  DeviceWidth = p.device() ? p.device()->width() : v.BoxWidth;
  DeviceHeight = p.device() ? p.device()->height() : v.BoxHeight;
  InPaint = true;

  p.setRenderHint(QPainter::Antialiasing, false);
  p.setFont(Font);
  p.setBrush(Qt::NoBrush);

  // Terrain.
  if (v.ShowTerrain && !s.Buffer.isNull()) {
    const int w = std::min(v.BoxWidth, s.Buffer.width());
    const int h = std::min(v.BoxHeight, s.Buffer.height());
    if (w > 0 && h > 0) p.drawImage(QPoint(0, 0), s.Buffer, QRect(0, 0, w, h));
  }

  if (s.Options.ShowGrid) DrawGrid(p, s);

  const bool routeShown = s.ShowRoute && !s.Route.empty();
  if (s.Options.ShowPortalLines && (KindShown(s.Options.ShowKinds, KindPortal) || v.Zoomed) &&
      !routeShown)
    DrawPortalLines(p, s);
  if (routeShown) DrawRoute(p, s);

  const Node* sel = s.SelItem >= 0 ? s.Data.ItemByRef(s.SelItem, true) : nullptr;
  if (sel && sel->Kind == KindPortal && (sel->DestX != 0 || sel->DestY != 0))
    DrawLine(p, s, sel->SrcX, sel->SrcY, sel->DestX, sel->DestY, ColorRed);

  // At the overview levels the items are only marks, icons and captions, which the pixel
  // path draws from the topmost down, each pixel once: with thousands of overlapping captions
  // that skips most of the hidden work. Elsewhere plan shapes go through the engine, which
  // must see the items in their own order.
  Reverse = Canvas && v.ZoomLevel <= 2;
  if (Reverse) Canvas->StartCoverage(Coverage);
  DrawItems(p, s, sel);
  if (Reverse) Canvas->StopCoverage();
  Reverse = false;

  DrawCursor(p, s);
  Canvas.reset();
  InPaint = false;
}

void MapPainter::DrawPortalLines(QPainter& p, const MapScene& s) {
  const ViewState& v = s.View;
  const bool allPortals = KindShown(s.Options.ShowKinds, KindPortal);
  const WorldRect view = ViewRect(v);
  const Node* sel = s.SelItem >= 0 ? s.Data.ItemByRef(s.SelItem, true) : nullptr;
  // Every portal line is white and one pixel wide, so they go out as one batch.
  Lines.clear();
  for (const Node* n : s.Data.Items) {
    if (n->Kind != KindPortal || n == sel) continue;
    if (!allPortals && !view.Contains(n->DestX, n->DestY) && !view.Contains(n->SrcX, n->SrcY))
      continue;
    if (n->DestX == 0 && n->DestY == 0) continue;
    const QPoint a = WorldToScreen(v, n->SrcX, n->SrcY);
    const QPoint b = WorldToScreen(v, n->DestX, n->DestY);
    if (!SegmentMayShow(a, b, DeviceWidthOr(p), DeviceHeightOr(p), 1)) continue;
    Lines.append(QLine(a, b));
  }
  if (Lines.isEmpty()) return;
  if (!Canvas) {
    p.setPen(ThinPen(ColorWhite));
    p.drawLines(Lines);
    return;
  }
  // Repaints of an unchanged view draw the very same lines: keep the pixels the engine made
  // of them and put those down again.
  const QSize size(Canvas->Width(), Canvas->Height());
  if (Lines != PortalLines.Lines || size != PortalLines.Size) {
    PortalLines.Lines = Lines;
    PortalLines.Size = size;
    PortalLines.Runs.clear();
    if (PortalLines.Scratch.size() != size)
      PortalLines.Scratch = QImage(size, QImage::Format_ARGB32_Premultiplied);
    PortalLines.Scratch.fill(Qt::transparent);
    QPainter sp(&PortalLines.Scratch);
    sp.setRenderHint(QPainter::Antialiasing, false);
    sp.setPen(ThinPen(ColorWhite));
    sp.drawLines(Lines);
    sp.end();
    for (int y = 0; y < size.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(PortalLines.Scratch.constScanLine(y));
      for (int x = 0; x < size.width();) {
        if (!qAlpha(line[x])) {
          ++x;
          continue;
        }
        const int start = x;
        while (x < size.width() && qAlpha(line[x])) ++x;
        PortalLines.Runs.push_back(
            {static_cast<int16_t>(y), static_cast<int16_t>(start), static_cast<int16_t>(x)});
      }
    }
  }
  Canvas->FillRuns(PortalLines.Runs, 0, 0, Rgb(ColorWhite));
}

void MapPainter::DrawRoute(QPainter& p, const MapScene& s) {
  bool haveExit = false;
  int exitX = 0;
  int exitY = 0;
  for (const ItemRow& leg : s.Route) {
    const int row = leg.Ref;
    // A row names a world item; anything else (no item, a plan item) is skipped.
    const Node* n = s.Data.ItemByRef(row, false);
    if (!n) continue;
    if (haveExit) DrawLine(p, s, exitX, exitY, n->SrcX, n->SrcY, ColorAqua);
    DrawIcon(p, s, n->SrcX, n->SrcY, false, n->Kind);
    exitX = n->SrcX;
    exitY = n->SrcY;
    if (n->Kind == KindPortal && (n->DestX != 0 || n->DestY != 0)) {
      DrawLine(p, s, n->SrcX, n->SrcY, n->DestX, n->DestY, ColorWhite);
      exitX = n->DestX;
      exitY = n->DestY;
    }
    haveExit = true;
  }
}

void MapPainter::DrawItems(QPainter& p, const MapScene& s, const Node* sel) {
  const ViewState& v = s.View;
  const uint32_t kinds = s.Options.ShowKinds;
  const bool allKinds = v.Zoomed;
  const WorldRect view = ViewRect(v);
  auto visit = [&](const Node* n) {
    if (n == sel) return;
    if (!allKinds && !KindShown(kinds, n->Kind)) return;
    if (n->Kind != KindRoad && n->Kind != KindLines && !view.Contains(n->SrcX, n->SrcY)) return;
    DrawItem(p, s, *n, false);
  };
  auto planShown = [&](const DetailNode* d) {
    return v.ShowDetails && PlanRect(d->MinX, d->MaxX, d->MinY, d->MaxY).Meets(view);
  };
  if (Reverse) {
    // Topmost first: the selected item, then the plans and the world items backwards.
    if (sel) DrawItem(p, s, *sel, true);
    for (int f = s.Data.DetailFiles.Count() - 1; f >= 0; --f) {
      const DetailNode* d = s.Data.DetailFiles.Get(f);
      if (!planShown(d)) continue;
      for (int i = d->Items.Count() - 1; i >= 0; --i) visit(d->Items.Get(i));
    }
    for (int i = s.Data.Items.Count() - 1; i >= 0; --i) visit(s.Data.Items.Get(i));
    return;
  }
  for (const Node* n : s.Data.Items) visit(n);
  for (const DetailNode* d : s.Data.DetailFiles)
    if (planShown(d))
      for (const Node* n : d->Items) visit(n);
  if (sel) DrawItem(p, s, *sel, true);
}

void MapPainter::DrawItem(QPainter& p, const MapScene& s, const Node& item, bool selected) {
  const ViewState& v = s.View;
  const int kind = item.Kind;
  if (Reverse) DrawItemCaption(p, s, item);  // the caption lies over the body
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

  if (!Reverse) DrawItemCaption(p, s, item);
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
    p.drawImage(QPoint(px - h, py - h), Icons.Image(index));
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
  if (py - t + Metrics.height() + 1 < 0 || py - t - 1 > DeviceHeightOr(p) ||
      px > DeviceWidthOr(p) + 1)
    return;
  if (Canvas) {
    const CaptionSprite& sprite = CaptionOf(text);
    Canvas->Caption(sprite, CaptionBits.data(), px - 1, py - t);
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
  if (top > DeviceHeightOr(p) || top + Metrics.height() < 0 || pt.x() > DeviceWidthOr(p)) return;
  Text(p, pt.x(), top, item.Name, selected ? ColorRed : ColorBlack);
}

void MapPainter::DrawGrid(QPainter& p, const MapScene& s) {
  const ViewState& v = s.View;
  const int step = GridSpacing[std::clamp(v.ZoomLevel, 1, MaxZoomLevel)];
  Lines.clear();
  for (int x = step * (v.ViewMinX / step - 1); x < v.ViewMaxX; x += step)
    Lines.append(QLine(WorldToScreen(v, x, v.ViewMinY), WorldToScreen(v, x, v.ViewMaxY)));
  for (int y = step * (v.ViewMinY / step - 1); y < v.ViewMaxY; y += step)
    Lines.append(QLine(WorldToScreen(v, v.ViewMinX, y), WorldToScreen(v, v.ViewMaxX, y)));
  p.setPen(ThinPen(ColorSilver));
  p.drawLines(Lines);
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
    Canvas->FillRuns(TextMaskOf(text), x, y, Rgb(colour));
    return;
  }
  p.setPen(ThinPen(colour));
  p.drawText(QPoint(x, y + Metrics.ascent()), text);
}

const CaptionSprite& MapPainter::CaptionOf(const QString& text) {
  // First by the text's buffer: the entry keeps a reference to it, so the same address and
  // length mean the same, unchanged text, found without hashing its characters.
  auto byBuffer = CaptionsByBuffer.find(text.constData());
  if (byBuffer != CaptionsByBuffer.end() && byBuffer->second.Text.size() == text.size())
    return *byBuffer->second.Sprite;
  if (Captions.size() > 50000 || CaptionsByBuffer.size() > 200000) {
    CaptionsByBuffer.clear();  // bounded: names come and go
    Captions.clear();
    CaptionBits.clear();
  }
  auto found = Captions.find(text);
  if (found == Captions.end())
    found = Captions.emplace(text, MakeCaptionSprite(TextMaskOf(text), CaptionBits)).first;
  CaptionsByBuffer[text.constData()] = {text, &found->second};
  return found->second;
}

const std::vector<MaskRun>& MapPainter::TextMaskOf(const QString& text) {
  auto found = TextMasks.find(text);
  if (found != TextMasks.end()) return found->second;
  if (TextMasks.size() > 50000) TextMasks.clear();  // bounded: names come and go

  // Draw the text once, as the painter would, and keep its pixels as runs.
  const int pad = 4;
  const int w = std::min(Metrics.horizontalAdvance(text) + 2 * pad + Metrics.maxWidth(), 4096);
  const int h = Metrics.height() + 2 * pad;
  QImage mask(w, h, QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  {
    QPainter mp(&mask);
    mp.setFont(Font);
    mp.setPen(Qt::black);
    mp.drawText(QPoint(pad, pad + Metrics.ascent()), text);
  }
  std::vector<MaskRun> runs;
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    int x = 0;
    while (x < w) {
      while (x < w && qAlpha(line[x]) < 128) ++x;
      const int start = x;
      while (x < w && qAlpha(line[x]) >= 128) ++x;
      if (x > start)
        runs.push_back({static_cast<int16_t>(y - pad), static_cast<int16_t>(start - pad),
                        static_cast<int16_t>(x - pad)});
    }
  }
  return TextMasks.emplace(text, std::move(runs)).first->second;
}
