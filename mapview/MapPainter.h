// Paints the map area: picture buffer, grid, portal lines, route, items, captions, the
// selected item in red and the cursor mark. Reads the state through MapScene and changes
// none of it; the painter object only keeps reusable scratch memory, font metrics, caches
// of shapes and rendered texts, and the pixels of its last paints for the next ones: one
// layer per zoom level for the last MaxKeptLayers levels painted (each the device's size in
// 32-bit pixels twice over, and the steps of its items), so that a wheel step back to a level
// just left puts its pixels down again; and, while a view painted without captions rests, the
// layer it would show with captions, made in steps from the event loop (see SetPrepareDelay).
// Where an item's pixels go is ItemGeometry's to say.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLine>
#include <QList>
#include <QPainter>
#include <QPolygon>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "mapview/DisplayOptions.h"
#include "mapview/Icons.h"
#include "mapview/KeptLayer.h"
#include "mapview/MapFonts.h"
#include "mapview/PanQueries.h"
#include "mapview/PixelCanvas.h"
#include "mapview/ShapeCache.h"
#include "mapview/StrokeCache.h"
#include "mapview/TextCache.h"
#include "mapview/ViewGeometry.h"
#include "world/RouteStep.h"
#include "world/ShapeText.h"
#include "world/SpatialIndex.h"

class QObject;
class World;
class WorldDocument;
class Node;

// What one paint reads. All references must outlive the paint.
struct MapScene {
  const ViewState& View;
  const DisplayOptions& Options;
  const SelectionState& Selection;
  const World& Data;
  const QImage& Buffer;  // the stretched picture (StretchBuffer); may be null
  int SelItem = -1;      // the selected item, drawn last and in red; -1 none
  // The route is drawn (the window shows it while the Route page is active): its steps over
  // the items (RouteDrawing), and no other portal lines. Nothing is drawn for a route without
  // steps.
  bool ShowRoute = false;
  std::span<const RouteStep> Route = {};  // the route's steps in order
  int RouteRow = -1;                      // the Route list's selected row, -1 none
  // The selected shape's vertices are marked (while the Edit page is active).
  bool ShowVertices = false;
  // Portals the routes leave out (world item refs): struck through in red over the map.
  std::span<const int> Avoided = {};
  // Where the items are (kept in step with Data by the window), or null: then every item is
  // visited. With it, a paint looks only at what meets the view, and a repaint of the same
  // view and index version puts the kept pixels down without looking at any item.
  const SpatialIndex* Index = nullptr;
};

class MapPainter {
 public:
  // icons must outlive the painter. font: Drawer's font (MapFont() by default).
  explicit MapPainter(const IconSet& icons, const QFont& font = MapFont());
  ~MapPainter();

  // Keeps the painter's pixels in step with doc: a change drops the kept layers it reaches and
  // leaves the others valid (a change outside a layer redraws nothing of it), a load drops
  // them all. Without it a layer drawn through the index serves only at the index version it
  // was drawn at.
  void Follow(const WorldDocument& doc);

  // OverlayPaint on any painter in view pixels (device pixel ratio 1). Does not fill the
  // background: the caller fills with TownColor first (or lets Box's colour show). On a
  // painter that paints on a QImage (RGB32/ARGB32[_Premultiplied], no transform, no clip)
  // marks, icons and texts are written straight into the image, which is many times faster
  // than Qt's paint engine, and everything but the selected item and the cursor is kept for
  // the next paint, which puts it down again in one copy when nothing it was drawn from has
  // changed (KeptLayer); any other painter gets the same picture through the engine.
  void OverlayPaint(QPainter& p, const MapScene& s);

  // The shapes read while painting; give it to FindItemAt and MapHintText as well.
  ShapeCache& Shapes() { return Cache; }
  // Drops the pixels kept for the next paint, which then draws everything (the rendered texts
  // and the shapes stay known). Painting never needs it: the kept pixels are renewed by
  // themselves whenever anything they were drawn from changes.
  void DropKeptLayer() {
    for (KeptLayer& l : Layers) l.Valid = false;
  }
  static constexpr size_t MaxKeptLayers = 4;

  // Captions made ready before they are switched on: after a paint without captions on the
  // pixel path through an index, the layer the same view shows with captions is drawn from the
  // topmost down (so that only captions that will show are rendered) in steps of at most
  // PrepareStepUs, run from the event loop once no paint came for the delay, and kept among the
  // layers: switching the captions on then puts it down in one copy. A paint of another view
  // begins afresh; a change of the world drops what was begun. A delay below 0 prepares
  // nothing.
  void SetPrepareDelay(int ms) { PrepareDelayMs = ms; }
  static constexpr int DefaultPrepareDelayMs = 100;
  static constexpr int PrepareStepUs = 2000;
  bool Preparing() const { return Prep != nullptr; }
  // Captions and labels rendered so far.
  int TextsRendered() const { return Texts.Rendered(); }
  // Does what is left of the preparation at once.
  void FinishPreparing();

 private:
  // Where the drawing operations draw and in what order: through P's paint engine, or straight
  // into the pixels of Canvas when there is one; the device's size in view pixels (what cannot
  // reach it is not drawn); and whether the items come from the topmost down (Canvas's
  // coverage on: what lies over a part of an item is drawn before it).
  struct Target {
    QPainter& P;
    PixelCanvas* Canvas = nullptr;
    QSize Device;
    bool TopDown = false;
  };

  // The drawing operations, world locations in hundredths. Each sets the pen and brush it
  // needs.
  void DrawItem(const Target& t, const MapScene& s, const Node& item, bool selected);
  void DrawDot(const Target& t, const MapScene& s, int x, int y, int colour);
  void DrawIcon(const Target& t, const MapScene& s, int x, int y, bool selected, int index);
  void DrawCaption(const Target& t, const MapScene& s, int x, int y, const QString& text,
                   bool shift);
  void DrawLine(const Target& t, const MapScene& s, int x1, int y1, int x2, int y2, int colour);
  void DrawShape(const Target& t, const MapScene& s, const Node& item, bool selected, bool widen,
                 bool fill);
  void DrawLabel(const Target& t, const MapScene& s, const Node& item, bool selected);
  void DrawGrid(QPainter& p, const MapScene& s);
  // Two circles of 12 pixels around CursorX/CursorY: purple, then fuchsia one pixel lower right.
  void DrawCursor(QPainter& p, const MapScene& s);
  // A red stroke through each of the scene's avoided portals that lies in view.
  void DrawAvoided(QPainter& p, const MapScene& s);

  using Clock = std::chrono::steady_clock;
  // The pixel path: the kept layer of the last paint, renewed when anything it was drawn from
  // differs, put down on img. The engine path draws steps 2 to 7 as they come.
  void PaintKept(QPainter& p, QImage& img, const MapScene& s);
  // What a layer of s on a device of that size depends on besides its items (liveTerrain: the
  // picture is drawn under the layer at each paint instead), and the selected item when a
  // layer must leave it out (see SelectedLooksApart).
  static LayerKey KeyFor(const MapScene& s, QSize device, bool& liveTerrain);
  static const Node* LeftOut(const MapScene& s);
  void PaintThroughEngine(const Target& t, const MapScene& s, const Node* sel);
  void DrawTerrain(QPainter& p, const MapScene& s);
  // What steps 4 and 7 draw, with left (the selected item, or null) left out: the portals
  // and their lines (PortalSteps, Lines) and the steps of the items (Steps). Given a kept
  // layer whose key fits, Collect compares with what it holds and returns whether everything
  // is the same.
  static bool PortalLinesShown(const MapScene& s);
  bool Collect(const MapScene& s, QSize device, const Node* left, const KeptLayer* kept);
  // The kept layer drawn for key with left out (same: it was), else
  // the one to draw it in: the layer of the same zoom level, a new one, or the one put down
  // longest ago.
  KeptLayer& LayerFor(const LayerKey& key, const DrawnItem& left, const QImage& terrain,
                      bool& same);
  // Draws the layer anew into kept (top-down: as DrawTopDown, else as DrawLayer with steps).
  // BeginLayer starts it: the picture, the key, with lp begun on its pixels.
  void Redraw(KeptLayer& kept, const LayerKey& key, const MapScene& s, const Node* left,
              const DrawnItem& leftStep, bool topDown);
  void BeginLayer(KeptLayer& kept, const LayerKey& key, const MapScene& s, QPainter& lp);
  // Top-down painting through the index: when nothing in view goes through the engine, the
  // items are found through the index and drawn from the topmost down, and an item whose
  // every pixel is covered already is passed over on what the index keeps of it (its spot),
  // without reading the item. FindTopDown finds the lists' items and the portal lines; false
  // when the index cannot tell or something in view needs the engine.
  // The drawing goes in steps: DrawTopDown carries on where it stopped and returns whether it
  // is done; it stops once until has passed.
  struct TopDownPaint;
  bool FindTopDown(const MapScene& s, QSize device, const Node* left, TopDownPaint& pass);
  bool DrawTopDown(const Target& t, const MapScene& s, const Node* left, TopDownPaint& pass,
                   Clock::time_point until);
  bool DrawTopDownPass(const Target& t, const MapScene& s, const Node* left, TopDownPaint& pass,
                       ItemPart part, Clock::time_point until);
  // Steps 3 to 7 from what was collected: grid, portal lines, the line of left when it is a
  // portal, and the items (from the topmost down, each pixel once, at the overview
  // levels on the pixel path).
  void DrawLayer(const Target& t, const MapScene& s, const Node* left,
                 const std::vector<DrawnItem>& steps);
  // Whether the step's body is drawn through the engine (a shape), never straight into pixels.
  static bool ThroughEngine(const ViewState& v, const DrawnItem& step);
  void DrawPortalLines(const Target& t, const QList<QLine>& lines);
  void DrawStep(const Target& t, const MapScene& s, const DrawnItem& step);
  void DrawPart(const Target& t, const MapScene& s, const Node& n, ItemPart part);
  void DrawBody(const Target& t, const MapScene& s, const Node& item, bool selected);
  // The mark (a dot or an icon) of an item of kind at (x, y).
  void DrawMark(const Target& t, const MapScene& s, int kind, int x, int y, bool selected);
  // Both give the sprite they drew on the pixel path, else null.
  const CaptionSprite* DrawItemCaption(const Target& t, const MapScene& s, const Node& item);
  // text: a QString, or an item's ItemText (made a QString only when it must be rendered).
  template <class Text>
  const CaptionSprite* PutCaption(const Target& t, const MapScene& s, int x, int y,
                                  const Text& text, bool shift, TextCache::Owner owner = {});
  // Text with its top-left corner at (x, y).
  void DrawText(const Target& t, int x, int y, const QString& text, int colour);
  static QImage* DirectTarget(QPainter& p);
  // Device pixels to a view pixel on p's device (2 on a screen of twice the density).
  static int DeviceScale(QPainter& p);
  static void FillBox(const Target& t, const QRect& r, int colour);

  const IconSet& Icons;
  QFont Font;
  QPolygon Poly;           // scratch polygon, reserved once
  QList<QLine> GridLines;  // scratch batch of grid lines
  std::vector<int> Found;  // scratch: positions the index gave
  PanQueries Queries;      // what the index gave for the views painted from the topmost down
  // The portal lines Queries gave last (LineEndsStamp), with their ends.
  struct LineEnd {
    int Pos = 0;
    int SrcX = 0;
    int SrcY = 0;
    int DestX = 0;
    int DestY = 0;
  };
  std::vector<LineEnd> LineEnds;
  uint64_t LineEndsStamp = 0;
  ShapeCache Cache;
  StrokeCache Strokes;  // the pixels of wide roads (pixel path)
  TextCache Texts;      // the rendered captions and labels, and the font's measures
  // What the paint collects before drawing (see Collect).
  std::vector<DrawnItem> PortalSteps;
  QList<QLine> Lines;
  std::vector<DrawnItem> Steps;
  std::vector<const Node*> Names;  // plan items whose names are drawn after the shapes
  // Collect found the kept steps (Steps is then not filled), the kept portals (Lines are
  // then the kept lines).
  bool SameItems = false;
  bool SamePortals = false;
  std::vector<KeptLayer> Layers;
  uint64_t Uses = 0;                   // layers put down so far
  std::unique_ptr<QObject> Following;  // the connections to the followed document
  // The world rectangle the pixels of a paint on a device of that size may come from (see
  // KeptLayer::Reach).
  static WorldRect ReachOf(const ViewState& v, QSize device);
  // What FindTopDown found: per list (the world's first, then the plans in view) its spots and
  // the range of its positions in Found.
  struct TopDownList {
    const pList<Node>* List = nullptr;
    SpatialIndex::Spots Spots;
    size_t First = 0;
    size_t End = 0;
    bool All = false;  // every position of the list, none in Found
  };
  struct TopDownPaint {
    std::vector<TopDownList> Lists;
    std::vector<int> Found;
    QList<QLine> Lines;  // the portal lines
    std::vector<uint64_t> Coverage;
    // How far the drawing got: its stage (0 not begun, 1 the plans' names, 2 their bodies, 3
    // the world, 4 the portal lines, 5 done), the list drawn, the end of its positions not
    // drawn yet (they are drawn from the last), the items drawn (the full tiles are found
    // every 256), and the next portal line with the direction of the one before.
    int Stage = 0;
    size_t List = 0;
    size_t Next = 0;
    int Drawn = 0;
    qsizetype NextLine = 0;
    int LineDir = 0;
  };
  TopDownPaint Pass;  // of the paint
  // What Pass was found for (the key may differ in ShowCaptions), and the layer the last paint
  // put down (null: none).
  LayerKey PassKey;
  DrawnItem PassLeft;
  const KeptLayer* LastPut = nullptr;
  // The sprite drawn for each item's caption, by the index's numbers of a list, so that a later
  // paint tests and draws the caption without reading the item; for a caption passed over
  // unmade because it was covered, the box it was tested with. Kept in step through the
  // index's record of changes, dropped with the texts' sprites. Eight bytes an item: the
  // sprite's number in the texts (0: none), and the box of the sprite (so that testing it
  // reads no sprite) or, for one not made, its CaptionBox, from the caption's corner, Left and
  // Top moved by BoxBias (Width 0: none known, or a box too large to keep).
  struct CaptionBoxMemo {
    uint32_t Sprite = 0;
    uint32_t Left : 6 = 0;
    uint32_t Top : 6 = 0;
    uint32_t Rows : 7 = 0;
    uint32_t Width : 13 = 0;
    static constexpr int BoxBias = 32;
    static CaptionBoxMemo Of(uint32_t sprite, const QRect& box);
    QRect Box(QPoint corner) const {
      return QRect(corner.x() + static_cast<int>(Left) - BoxBias,
                   corner.y() + static_cast<int>(Top) - BoxBias, static_cast<int>(Width),
                   static_cast<int>(Rows));
    }
  };
  struct CaptionMemo {
    const SpatialIndex* Index = nullptr;
    const pList<Node>* List = nullptr;
    uint64_t Version = 0;
    uint64_t Generation = 0;
    std::vector<CaptionBoxMemo> Boxes;
  };
  std::vector<CaptionMemo> Memos;
  std::vector<int> ChangedIds;  // scratch
  void KeepCaptionsInStep(CaptionMemo& m, const SpatialIndex& index, const pList<Node>& list);
  // The place in Memos of list's captions, kept in step.
  size_t MemoFor(const SpatialIndex& index, const pList<Node>& list);
  std::vector<uint64_t> Coverage;  // scratch of the drawing from the topmost down

  // The captions being prepared (see SetPrepareDelay): the scene (what it refers to kept
  // here, but for the world and the index, which a change makes it drop), the layer's key and
  // the selected item it leaves out, and the drawing so far.
  struct Preparation {
    ViewState View;
    DisplayOptions Options;
    SelectionState Selection;
    QImage Buffer;
    int SelItem = -1;
    bool ShowRoute = false;
    std::vector<RouteStep> Route;
    const World* Data = nullptr;
    const SpatialIndex* Index = nullptr;
    LayerKey Key;
    const Node* Left = nullptr;
    DrawnItem LeftStep;
    // Drawn from the topmost down into Layer, or else the captions of the items in Named made
    // (Found: which of the two was found out, in the first step).
    bool Found = false;
    bool TopDown = false;
    KeptLayer Layer;
    std::optional<QPainter> Painter;
    std::optional<PixelCanvas> Canvas;
    TopDownPaint Pass;
    std::vector<const Node*> Named;
    size_t NextNamed = 0;
    MapScene Scene() const;
  };
  // After a paint of s without captions on a device of that size: prepares its captions.
  void PrepareCaptions(const MapScene& s, QSize device);
  // One step, from the timer; PrepareSome draws until until and, when done, keeps the layer.
  void PrepareStep();
  bool PrepareSome(Clock::time_point until);
  // Appends the items of steps (of a paint with or without captions) whose captions show.
  static void NameSteps(const std::vector<DrawnItem>& steps, std::vector<const Node*>& named);
  std::unique_ptr<Preparation> Prep;
  std::optional<LayerKey> SpritesMadeFor;  // the last view whose captions were made alone
  int PrepareDelayMs = DefaultPrepareDelayMs;
  std::unique_ptr<QTimer> PrepTimer;
};
