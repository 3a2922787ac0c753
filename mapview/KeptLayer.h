// What the painter keeps of a paint for the next one: the pixels of grid, portal lines
// and the items in view, with the picture under them, and everything they were drawn from.
// Most repaints show the same view with another selection or cursor (a click); they put the
// kept pixels down in one copy and draw only the selected item and the cursor anew.
//
// The kept pixels are valid only while every input is the same: the view and the options
// (LayerKey), the portal lines, and each drawn item, by its document number and
// revision (DrawnItem), which every change of the item raises. An item of no document (number
// 0) is never taken as unchanged. A layer whose items were found through a spatial index
// without being looked at one by one (ByVersion) holds no steps: it is valid only at the
// index version it was drawn at, or as long as the changes since lie outside it (see
// MapPainter::Follow).
#pragma once

#include <QImage>
#include <QLine>
#include <QList>
#include <QRect>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/Node.h"
#include "world/WorldRect.h"

// Which part of an item a step of the paint draws. World items are drawn whole, one after
// the other; the items of the plans in view first without their names (every body except
// Label items), then their names (Label items and the captions), so that no road or building
// of a plan covers a street or square name.
enum class ItemPart : uint8_t { Whole, Body, Names };

// One step of the items' paint and what its pixels depend on. Item is what the step draws
// in the paint that collected it; later paints know the step by Uid and Rev only.
struct DrawnItem {
  const Node* Item = nullptr;
  uint32_t Uid = 0;
  uint32_t Rev = 0;
  qsizetype NotesSize = 0;  // for kinds drawn from a shape
  int SrcX = 0;
  int SrcY = 0;
  int DestX = 0;
  int DestY = 0;
  uint8_t Kind = 0;
  ItemPart Part = ItemPart::Whole;

  static bool FromShape(int kind) {
    return kind == KindBuilding || kind == KindRoad || kind == KindLines;
  }
  static DrawnItem Of(const Node& n, ItemPart part) {
    DrawnItem d;
    d.Item = &n;
    d.Uid = n.Uid();
    d.Rev = n.Rev();
    if (FromShape(n.Kind)) d.NotesSize = n.Desc.size();
    d.SrcX = n.SrcX;
    d.SrcY = n.SrcY;
    d.DestX = n.DestX;
    d.DestY = n.DestY;
    d.Kind = n.Kind;
    d.Part = part;
    return d;
  }
  // Whether this step is what Of(n, part) would give.
  bool Is(const Node& n, ItemPart part) const {
    return Uid != 0 && Uid == n.Uid() && Rev == n.Rev() && Part == part;
  }
  // The same step of the same item, as it was; or both no step (no item).
  friend bool operator==(const DrawnItem& a, const DrawnItem& b) {
    if (a.Uid == 0 || b.Uid == 0) return !a.Item && !b.Item;
    return a.Uid == b.Uid && a.Rev == b.Rev && a.Part == b.Part;
  }
};

// Collects a sequence of steps while comparing it with a kept one: a paint of an unchanged
// scene only reads the kept steps, and the first difference switches to collecting (with the
// steps that matched so far copied).
class StepCollector {
 public:
  // kept: the steps to compare with (null: collect all). out: where the steps go once they
  // differ; emptied here.
  StepCollector(const std::vector<DrawnItem>* kept, std::vector<DrawnItem>& out)
      : Kept(kept), Out(out), Same(kept != nullptr) {
    Out.clear();
  }
  void Add(const Node& n, ItemPart part) {
    if (Same && Matched < Kept->size() && (*Kept)[Matched].Is(n, part)) {
      ++Matched;
      return;
    }
    Collect(n, part);
  }
  // Whether the steps were the kept ones; when not, out holds them all.
  bool Finish() {
    if (Same && Matched != Kept->size()) Diverge();
    return Same;
  }

 private:
  [[gnu::noinline]] void Collect(const Node& n, ItemPart part) {
    if (Same) Diverge();
    Out.push_back(DrawnItem::Of(n, part));
  }
  void Diverge() {
    Same = false;
    Out.assign(Kept->begin(), Kept->begin() + static_cast<std::ptrdiff_t>(Matched));
  }
  const std::vector<DrawnItem>* Kept;
  std::vector<DrawnItem>& Out;
  bool Same;
  size_t Matched = 0;
};

// Everything besides the items that the kept pixels depend on.
struct LayerKey {
  int DeviceWidth = 0;
  int DeviceHeight = 0;
  int ZoomLevel = 0;
  int Scale = 0;
  int HPos = 0;
  int VPos = 0;
  int ViewMinX = 0;
  int ViewMaxX = 0;
  int ViewMinY = 0;
  int ViewMaxY = 0;
  bool Zoomed = false;
  bool ShowDetails = false;
  uint32_t ShowKinds = 0;
  bool ShowGrid = false;
  bool PortalLinesShown = false;
  bool ShowCaptions = false;
  int BuildingColor = 0;
  // The picture under the layer: its cache key and the rectangle it covers from (0,0); an
  // empty rectangle when the picture is drawn live (none, or one with transparency).
  qint64 Terrain = 0;
  QRect TerrainRect;
  // The spatial index the items were found through and its version then (null: none).
  const void* Index = nullptr;
  uint64_t IndexVersion = 0;
  friend bool operator==(const LayerKey&, const LayerKey&) = default;
};

struct KeptLayer {
  bool Valid = false;
  // The part of the world whose items may put pixels on the layer (the view, widened by what
  // reaches into it from outside: captions to the right of their items, icons, line ends).
  WorldRect Reach{1, 0, 1, 0};
  bool ByVersion = false;  // Items and Portals are not kept: only Key.IndexVersion tells
  uint64_t LastUse = 0;    // when it was last put down, for the choice of one to replace
  LayerKey Key;
  std::vector<DrawnItem> Portals;  // the portals the lines were drawn from
  QList<QLine> PortalLines;
  DrawnItem Left;                // the selected item left out of the layer (Item null: none)
  std::vector<DrawnItem> Items;  // the steps of the items' paint, in paint order
  // Device-sized, premultiplied: inside Key.TerrainRect the picture with the layer over it;
  // elsewhere the layer's pixels, transparent where it has none.
  QImage Pixels;
  // The picture's pixels inside Key.TerrainRect as they were drawn: a picture made anew with
  // the same pixels (the view left and taken again) still fits the layer.
  QImage Terrain;
  // The runs of layer pixels outside TerrainRect: row, first column, end column.
  struct Run {
    int Y = 0;
    int X0 = 0;
    int X1 = 0;
  };
  std::vector<Run> Runs;

  // Finds the Runs of Pixels.
  void Seal();
  // Keeps the pixels of picture inside Key.TerrainRect in Terrain (32-bit pictures only).
  void KeepTerrain(const QImage& picture);
  // Whether picture holds, inside Key.TerrainRect, the pixels the layer was drawn over.
  bool SameTerrain(const QImage& picture) const;
  // Puts the kept pixels on img (32 bits per pixel, the size of Pixels): the terrain
  // rectangle copied whole, then the runs of the other layer pixels.
  void PutOn(QImage& img) const;
};
