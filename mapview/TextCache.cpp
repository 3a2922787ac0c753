#include "mapview/TextCache.h"

#include <algorithm>
#include <cstring>

namespace {

// Room around a text's mask for the parts of glyphs that reach beyond the text's advance.
constexpr int Pad = 4;
// The widest mask: longer texts are cut there (as by any image of that width).
constexpr int MaxMaskWidth = 4096;

}  // namespace

TextCache::TextCache(const QFont& font, int keep)
    : Font(font),
      Metrics(font),
      Height(Metrics.height()),
      Ascent(Metrics.ascent()),
      MaxWidth(Metrics.maxWidth()),
      Keep(keep),
      Limit(keep) {
  for (int c = 0; c < 256; ++c)
    Advance[static_cast<size_t>(c)] = Metrics.horizontalAdvance(QChar(c));
}

void TextCache::StartPaint() {
  // Between paints only: what one paint draws is always there to the end of it.
  if (static_cast<int>(Captions.size()) > Limit || static_cast<int>(Masks.size()) > Limit ||
      static_cast<int>(Buffers.size()) > 4 * Limit) {
    Masks.clear();
    Captions.clear();
    CaptionBits.clear();
    Buffers.clear();
    BufferSlot.Clear();
  }
  Asked = 0;
}

void TextCache::EndPaint() {
  ScratchPainter.reset();
  // The next paint keeps room for four times what this one needed.
  Limit = std::max(Keep, 4 * Asked);
}

int TextCache::MaskWidth(const QString& text) const {
  // The advances of its characters one by one, a pixel more for each pair the font may kern
  // apart, and the widest glyph for what the last one reaches beyond its advance: never less
  // than the text's own advance plus that, and no font shaping needed.
  // Characters beyond Latin-1 and control characters (a tab reaches to the next tab stop) are
  // measured with the text.
  int width = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u > 255 || u < 32 || (u >= 127 && u < 160)) {
      width = Metrics.horizontalAdvance(text);
      break;
    }
    width += Advance[u] + 1;
  }
  return std::min(width + 2 * Pad + MaxWidth, MaxMaskWidth);
}

QRect TextCache::CaptionBounds(const QString& text, int x, int y) const {
  // The mask's rectangle with the shadow's extra column and row.
  return QRect(x - Pad, y - Pad, MaskWidth(text) + 1, Height + 2 * Pad + 1);
}

void TextCache::Render(const QString& text, std::vector<MaskRun>& runs) {
  ++RenderCount;
  const int h = Height + 2 * Pad;
  const int w = MaskWidth(text);
  // Just as wide as the texts need: rows of a wide image lie so far apart in memory that the
  // few of one mask crowd each other out of the cache.
  if (Scratch.width() < w) {
    ScratchPainter.reset();
    Scratch =
        QImage(std::max({w, 2 * Scratch.width(), 512}), h, QImage::Format_ARGB32_Premultiplied);
    Scratch.fill(Qt::transparent);
    ScratchDirty = 0;
  }
  if (!ScratchPainter) {
    ScratchPainter.emplace(&Scratch);
    ScratchPainter->setFont(Font);
    ScratchPainter->setPen(Qt::black);
  }
  const qsizetype stride = Scratch.bytesPerLine();
  uchar* bits = Scratch.bits();
  const int clear = std::max(w, ScratchDirty);
  for (int y = 0; y < h; ++y) std::memset(bits + y * stride, 0, static_cast<size_t>(clear) * 4);
  ScratchDirty = w;
  // Drawn once, as the painter would, and kept as runs.
  ScratchPainter->drawText(QPoint(Pad, Pad + Ascent), text);
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(bits + y * stride);
    int x = 0;
    while (x < w) {
      // Most of a mask is empty: passed over eight pixels at a time.
      while (x + 8 <= w && !((line[x] | line[x + 1] | line[x + 2] | line[x + 3]) |
                             (line[x + 4] | line[x + 5] | line[x + 6] | line[x + 7])))
        x += 8;
      while (x < w && qAlpha(line[x]) < 128) ++x;
      const int start = x;
      while (x < w && qAlpha(line[x]) >= 128) ++x;
      if (x > start)
        runs.push_back({static_cast<int16_t>(y - Pad), static_cast<int16_t>(start - Pad),
                        static_cast<int16_t>(x - Pad)});
    }
  }
}

const std::vector<MaskRun>& TextCache::Mask(const QString& text) {
  ++Asked;
  auto found = Masks.find(text);
  if (found != Masks.end()) return found->second;
  std::vector<MaskRun> runs;
  Render(text, runs);
  return Masks.emplace(text, std::move(runs)).first->second;
}

const CaptionSprite* TextCache::MadeCaption(const QString& text) {
  const int* slot = BufferSlot.Find(text.constData());
  if (slot && Buffers[static_cast<size_t>(*slot)].Text.size() == text.size())
    return Buffers[static_cast<size_t>(*slot)].Sprite;
  auto found = Captions.find(text);
  const CaptionSprite* sprite = found == Captions.end() ? nullptr : &found->second;
  if (slot) {
    Buffers[static_cast<size_t>(*slot)] = {text, sprite};
  } else if (!text.isEmpty()) {
    BufferSlot.Set(text.constData(), static_cast<int>(Buffers.size()));
    Buffers.push_back({text, sprite});
  }
  return sprite;
}

const CaptionSprite& TextCache::Caption(const QString& text) {
  ++Asked;
  const int* slot = BufferSlot.Find(text.constData());
  if (slot && Buffers[static_cast<size_t>(*slot)].Text.size() == text.size() &&
      Buffers[static_cast<size_t>(*slot)].Sprite)
    return *Buffers[static_cast<size_t>(*slot)].Sprite;
  auto found = Captions.find(text);
  if (found == Captions.end())
    found = Captions.emplace(text, MakeCaptionSprite(Mask(text), CaptionBits)).first;
  if (slot) {
    Buffers[static_cast<size_t>(*slot)] = {text, &found->second};
  } else if (!text.isEmpty()) {
    BufferSlot.Set(text.constData(), static_cast<int>(Buffers.size()));
    Buffers.push_back({text, &found->second});
  }
  return found->second;
}
