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
    Items.Clear();
    ++Gen;
  } else if (static_cast<int>(Items.Size()) > 4 * Limit) {
    // Only the way to the sprites by item: found again by text, nothing rendered anew.
    Items.Clear();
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
  AppendOpaqueRuns(Scratch, w, h, -Pad, -Pad, runs);
}

const std::vector<MaskRun>& TextCache::Mask(const QString& text) {
  ++Asked;
  auto found = Masks.find(text);
  if (found != Masks.end()) return found->second;
  std::vector<MaskRun> runs;
  Render(text, runs);
  return Masks.emplace(text, std::move(runs)).first->second;
}

const CaptionSprite* TextCache::MadeCaption(const QString& text, Owner owner) {
  const ByItem* known = Items.Find(owner.Uid);
  if (known && known->Rev == owner.Rev) return known->Sprite;
  auto found = Captions.find(text);
  const CaptionSprite* sprite = found == Captions.end() ? nullptr : &found->second;
  if (owner.Uid != 0 && !text.isEmpty()) Items.Set(owner.Uid, {owner.Rev, sprite});
  return sprite;
}

const CaptionSprite& TextCache::Caption(const QString& text, Owner owner) {
  ++Asked;
  const ByItem* known = Items.Find(owner.Uid);
  if (known && known->Rev == owner.Rev && known->Sprite) return *known->Sprite;
  auto found = Captions.find(text);
  if (found == Captions.end())
    found = Captions.emplace(text, MakeCaptionSprite(Mask(text), CaptionBits)).first;
  if (owner.Uid != 0 && !text.isEmpty()) Items.Set(owner.Uid, {owner.Rev, &found->second});
  return found->second;
}
