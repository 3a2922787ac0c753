#include "mapview/TextCache.h"

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Room around a text's mask for the parts of glyphs that reach beyond the text's advance.
constexpr int Pad = 4;
// The widest mask: longer texts are cut there (as by any image of that width).
constexpr int MaxMaskWidth = 4096;

// Bit i set when the top bit of pixels[i] is, for i below n (at most 64).
uint64_t TopBits(const QRgb* pixels, int n) {
  uint64_t bits = 0;
  int i = 0;
#ifdef __SSE2__
  // Four pixels a step: their top bits are the sign bits of four floats.
  for (; i + 4 <= n; i += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
    bits |= static_cast<uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(four))) << i;
  }
#endif
  for (; i < n; ++i) bits |= static_cast<uint64_t>(pixels[i] >> 31) << i;
  return bits;
}

}  // namespace

TextCache::TextCache(const QFont& font, int keep)
    : Font(font),
      Metrics(font),
      Height(Metrics.height()),
      Ascent(Metrics.ascent()),
      MaxWidth(Metrics.maxWidth()),
      Keep(keep),
      Limit(keep) {
  for (int c = 0; c < 256; ++c) {
    Advance[static_cast<size_t>(c)] = Metrics.horizontalAdvance(QChar(c));
    if ((c >= 32 && c < 127) || c >= 160)
      MaxAdvance = std::max(MaxAdvance, Advance[static_cast<size_t>(c)]);
  }
}

void TextCache::StartPaint() {
  // Between paints only: what one paint draws is always there to the end of it.
  if (static_cast<int>(Captions.size()) > Limit || static_cast<int>(Masks.size()) > Limit) {
    Masks.clear();
    Captions.clear();
    CaptionBits.clear();
    Buffers.clear();
    BufferSlot.Clear();
    ++Gen;
  } else if (static_cast<int>(Buffers.size()) > 4 * Limit) {
    // Only the way to the sprites by text buffer: found again by text, nothing rendered anew.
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

int TextCache::CaptionWidth(const QString& text) const {
  return MaskWidth(text) + 1;  // with the shadow's extra column
}

QRect TextCache::CaptionBox(int width, int x, int y) const {
  // The mask's rectangle with the shadow's extra row.
  return QRect(x - Pad, y - Pad, width, Height + 2 * Pad + 1);
}

QRect TextCache::CaptionReach(int length, int x, int y) const {
  // As MaskWidth, each character taken as wide as the widest.
  const long long width = static_cast<long long>(length) * (MaxAdvance + 1) + 2 * Pad + MaxWidth;
  return CaptionBox(static_cast<int>(std::min<long long>(width, MaxMaskWidth)) + 1, x, y);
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
    // An alpha of 128 or more is the top bit of the pixel: each 64 pixels become one word
    // of those bits, and the runs are read from the words.
    int start = -1;  // the first column of the run going on, -1: none
    auto add = [&](int end) {
      runs.push_back({static_cast<int16_t>(y - Pad), static_cast<int16_t>(start - Pad),
                      static_cast<int16_t>(end - Pad)});
      start = -1;
    };
    for (int x0 = 0; x0 < w; x0 += 64) {
      const int n = std::min(64, w - x0);
      const uint64_t set = TopBits(line + x0, n);
      int at = 0;  // bits below at are read
      while (at < 64) {
        if (start < 0) {
          const uint64_t ahead = set >> at;
          if (!ahead) break;
          at += std::countr_zero(ahead);
          start = x0 + at;
        } else {
          // Bits beyond n are clear: a run that reaches the row's end ends there.
          const uint64_t ahead = ~set >> at;
          if (!ahead) break;  // on into the next word
          at += std::countr_zero(ahead);
          add(x0 + at);
        }
      }
    }
    if (start >= 0) add(w);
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
