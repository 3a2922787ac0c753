/*
 * Strokes a line once into a scratch image, reads the pixels back as runs and hands out those runs
 * while the line keeps its shape. Lookup comes first; on a miss the stroke is drawn, read and then
 * wiped, so the scratch is blank for the next one. The returned pointer leads into the cache and
 * may dangle after a later Runs or Clear.
 */
#include "mapview/StrokeCache.h"

#include <algorithm>
#include <cstring>

namespace {

bool SameRelative(const QPolygon& relative, const QPolygon& line) {
  if (relative.size() != line.size()) return false;
  const QPoint first = line[0];
  for (qsizetype i = 0; i < line.size(); ++i)
    if (line[i] - first != relative[i]) return false;
  return true;
}

}  // namespace

const std::vector<MaskRun>* StrokeCache::Runs(uint32_t item, const QPolygon& line, const QRect& box,
                                              const QPen& pen) {
  if (line.isEmpty()) return nullptr;
  const int width = static_cast<int>(pen.widthF());
  // Room for the caps and joins beyond the points.
  const int margin = width + 2;
  const int w = box.width() + 2 * margin;
  const int h = box.height() + 2 * margin;
  // The margins count too: at width 3 (margin 5) a box of 1014 pixels still fits, 1015 does not.
  if (w > MaxBox || h > MaxBox) return nullptr;
  const Key key{item, width};
  auto found = Entries.find(key);
  if (found != Entries.end() && SameRelative(found->second.Relative, line))
    return &found->second.Runs;

  if (Scratch.width() < w || Scratch.height() < h) {
    // A painter must end before its image is replaced.
    Painter.reset();
    Scratch = QImage(std::max(w, std::min(2 * Scratch.width(), MaxBox)),
                     std::max(h, std::min(2 * Scratch.height(), MaxBox)), QImage::Format_Alpha8);
    Scratch.fill(0);
  }
  if (!Painter) {
    Painter.emplace(&Scratch);
    Painter->setRenderHint(QPainter::Antialiasing, false);
    Painter->setBrush(Qt::NoBrush);
  }
  // Moved by whole pixels so that the box's corner, less the margin, is the scratch's corner.
  const QPoint shift(margin - box.left(), margin - box.top());
  Moved.resize(line.size());
  for (qsizetype i = 0; i < line.size(); ++i) Moved[i] = line[i] + shift;
  Painter->setPen(pen);
  Painter->drawPolyline(Moved);

  if (KeptRuns > MaxRuns) {
    Entries.clear();
    KeptRuns = 0;
    // Clearing invalidated the iterator, which is used just below.
    found = Entries.end();
  }
  Entry& e = found != Entries.end() ? found->second : Entries[key];
  // A reshaped line replaces its old runs, so their count comes off first.
  KeptRuns -= std::min(KeptRuns, e.Runs.size());
  e.Runs.clear();
  // With margin 5, box left 100 and first point 110, shift is -95, the point lands on column 15
  // and toFirst is -15.
  const QPoint toFirst = -shift - line[0];
  AppendOpaqueRuns(Scratch, w, h, toFirst.x(), toFirst.y(), e.Runs);
  KeptRuns += e.Runs.size();
  e.Relative.resize(line.size());
  for (qsizetype i = 0; i < line.size(); ++i) e.Relative[i] = line[i] - line[0];
  // Only the stroke's own pixels are cleared again.
  for (const MaskRun& r : e.Runs) {
    uchar* row = Scratch.scanLine(r.Y - toFirst.y());
    std::memset(row + (r.X0 - toFirst.x()), 0, static_cast<size_t>(r.X1 - r.X0));
  }
  return &e.Runs;
}

void StrokeCache::Clear() {
  Entries.clear();
  KeptRuns = 0;
}
