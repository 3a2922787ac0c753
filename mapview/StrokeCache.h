// The pixels of wide lines as the paint engine strokes them (round caps and joins cost it
// arcs and angles at every point), kept per item and pen width as runs relative to the line's
// first point. A later paint of the same line at the same level, wherever the view has moved
// it, writes the runs instead of stroking again: the engine's pixels of a line moved by whole
// pixels are the same pixels moved.
// Entries are kept by the item's document number (Node::Uid) and serve only while the line's
// points relative to the first are the very same, so an item that changed is stroked anew. Lines
// whose box exceeds MaxBox pixels either way are not kept (the caller strokes them through the
// engine); the runs kept are at most MaxRuns (about 6 bytes each): beyond, the cache starts afresh.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QRect>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

#include "mapview/PixelCanvas.h"

class StrokeCache {
 public:
  static constexpr int MaxBox = 1024;
  static constexpr size_t MaxRuns = size_t{1} << 21;

  // The runs of the pixels that drawPolyline(line) with pen (opaque, not cosmetic, no
  // antialiasing) sets, relative to line[0]; box holds every point of line. Null when the
  // line is not kept.
  const std::vector<MaskRun>* Runs(uint32_t item, const QPolygon& line, const QRect& box,
                                   const QPen& pen);
  void Clear();

 private:
  struct Key {
    uint32_t Item = 0;
    int Width = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return (static_cast<size_t>(k.Item) * 0x9e3779b97f4a7c15ULL) ^ static_cast<size_t>(k.Width);
    }
  };
  struct Entry {
    QPolygon Relative;  // the line's points less its first
    std::vector<MaskRun> Runs;
  };
  std::unordered_map<Key, Entry, KeyHash> Entries;
  size_t KeptRuns = 0;
  QImage Scratch;  // Format_Alpha8, clear but for what one stroke sets while it is read
  std::optional<QPainter> Painter;
  QPolygon Moved;  // scratch: the line moved into Scratch
};
