#include "mapview/TextCache.h"

#include <algorithm>
#include <cstring>

TextCache::TextCache(const QFont& font, int keep)
    : Font(font), Measure(font), Keep(keep), Limit(keep) {}

void TextCache::StartPaint() {
  // Between paints only: what one paint draws is always there to the end of it.
  if (static_cast<int>(Captions.size()) > Limit || static_cast<int>(Masks.size()) > Limit) {
    Masks.clear();
    Captions.clear();
    CaptionBits.clear();
    Sprites.clear();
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

int TextCache::Draw(const QString& text) {
  ++RenderCount;
  constexpr int Pad = TextMeasures::Pad;
  const int h = Measure.MaskHeight();
  const int w = Measure.MaskWidth(text);
  // Just as wide as the texts need: rows of a wide image lie so far apart in memory that the
  // few of one mask crowd each other out of the cache - above all when they lie a power of two
  // apart, which puts them all in the same few places of the cache: a line more avoids that.
  if (Scratch.width() < w) {
    ScratchPainter.reset();
    Scratch = QImage(std::max({w, 2 * (Scratch.width() - 16), 512}) + 16, h,
                     QImage::Format_ARGB32_Premultiplied);
    Scratch.fill(Qt::transparent);
    ScratchDirty = 0;
  }
  if (!ScratchPainter) {
    ScratchPainter.emplace(&Scratch);
    ScratchPainter->setFont(Font);
    ScratchPainter->setPen(Qt::black);
  }
  if (ScratchDirty > 0) {
    const qsizetype stride = Scratch.bytesPerLine();
    uchar* bits = Scratch.bits();
    for (int y = 0; y < h; ++y)
      std::memset(bits + y * stride, 0, static_cast<size_t>(ScratchDirty) * sizeof(QRgb));
    ScratchDirty = 0;
  }
  // Drawn once, as the painter would.
  ScratchPainter->drawText(QPoint(Pad, Pad + Measure.Ascent()), text);
  return w;
}

void TextCache::Read(int width) {
  // A text cut at the widest mask may have drawn beyond it.
  if (width >= TextMeasures::MaxMaskWidth) ScratchDirty = Scratch.width();
}

const std::vector<MaskRun>& TextCache::Mask(const QString& text) {
  ++Asked;
  auto found = Masks.find(text);
  if (found != Masks.end()) return found->second;
  constexpr int Pad = TextMeasures::Pad;
  const int w = Draw(text);
  std::vector<MaskRun> runs;
  AppendOpaqueRuns(Scratch, w, Measure.MaskHeight(), -Pad, -Pad, runs);
  ScratchDirty = std::max(ScratchDirty, w);
  Read(w);
  return Masks.emplace(text, std::move(runs)).first->second;
}

const CaptionSprite& TextCache::Caption(const QString& text, Owner owner) {
  ++Asked;
  const ByItem* known = Items.Find(owner.Uid);
  if (known && known->Rev == owner.Rev && known->Sprite) return *known->Sprite;
  auto found = Captions.find(text);
  if (found == Captions.end()) {
    constexpr int Pad = TextMeasures::Pad;
    const int w = Draw(text);
    found = Captions
                .emplace(text, TakeCaptionSprite(Scratch, w, Measure.MaskHeight(), -Pad, -Pad,
                                                 CaptionBits, ScratchRows))
                .first;
    Read(w);
    Sprites.push_back(&found->second);
    found->second.Number = static_cast<uint32_t>(Sprites.size());
  }
  if (owner.Uid != 0 && !text.isEmpty()) Items.Set(owner.Uid, {owner.Rev, &found->second});
  return found->second;
}
