// The pixels of the texts the map draws on the pixel path - captions and labels - rendered once
// per text in the map's font and kept between paints. A paint never loses what it rendered:
// the caches are trimmed only when a paint starts, and only when they hold several times what
// the last paint asked for (so they grow with what the views need, not with the world). While
// a paint runs, texts are rendered through one painter kept open on one scratch image.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

#include "mapview/ItemGeometry.h"
#include "mapview/PixelCanvas.h"
#include "world/IdMap.h"

// The item a caption's text is the name of, by its number and revision (both 0: none): the
// item's caption is found again by them without hashing the text, as long as the item has not
// changed.
struct TextOwner {
  uint32_t Uid = 0;
  uint32_t Rev = 0;
};

class TextCache {
 public:
  // keep: the entries kept between paints at the least.
  explicit TextCache(const QFont& font, int keep = 65536);

  // Around each paint: StartPaint trims the caches when they outgrew what the last paint
  // needed; EndPaint closes the scratch painter.
  void StartPaint();
  void EndPaint();

  using Owner = TextOwner;
  // The pixels of text in the font, relative to its top-left corner.
  const std::vector<MaskRun>& Mask(const QString& text);
  // The caption picture of text (black over its white shadow); its bit rows are in Bits().
  const CaptionSprite& Caption(const QString& text, Owner owner = {});
  // The caption made for the owner at its revision, found without its text; null when none is
  // known (or the owner is none).
  const CaptionSprite* CaptionOf(Owner owner) const {
    if (owner.Uid == 0) return nullptr;
    const ByItem* known = Items.Find(owner.Uid);
    return known && known->Rev == owner.Rev ? known->Sprite : nullptr;
  }
  const uint64_t* Bits() const { return CaptionBits.data(); }
  // The caption of a number its sprite has (CaptionSprite::Number), null for 0; valid while
  // the generation it was made in lasts.
  const CaptionSprite* Numbered(uint32_t number) const {
    return number ? Sprites[number - 1] : nullptr;
  }
  // The measures of the font the texts are rendered in: where a caption's pixels can lie
  // (TextMeasures::CaptionBox) is known from them without rendering the text.
  const TextMeasures& Measures() const { return Measure; }
  // Texts rendered since the cache was made.
  int Rendered() const { return RenderCount; }
  // A caption drawn or tested from a sprite the caller kept (see Generation): counted as asked
  // for, so that the caches keep room for it.
  void NoteUse() { ++Asked; }
  // Goes up whenever the caches let go of their sprites: a sprite kept by a caller is valid
  // while the generation it was made in lasts.
  uint64_t Generation() const { return Gen; }

 private:
  // Draws text into the scratch image with its mask's top-left corner at (0,0) (the text's
  // at (Pad, Pad)) and gives the mask's width; the reader takes the pixels and leaves the
  // columns it read clean (Read).
  int Draw(const QString& text);
  void Read(int width);

  QFont Font;
  TextMeasures Measure;
  int Asked = 0;  // captions and masks asked for since StartPaint
  int Keep = 0;   // entries kept between paints at the least
  int Limit = 0;  // entries kept at most between paints
  int RenderCount = 0;
  uint64_t Gen = 0;

  std::unordered_map<QString, std::vector<MaskRun>> Masks;
  std::unordered_map<QString, CaptionSprite> Captions;
  std::vector<uint64_t> CaptionBits;          // the store of the sprites' bit rows
  std::vector<const CaptionSprite*> Sprites;  // by number
  // Captions by the item whose name they show, while its revision is the one noted.
  struct ByItem {
    uint32_t Rev = 0;
    const CaptionSprite* Sprite = nullptr;
  };
  IdMap<ByItem> Items;

  QImage Scratch;
  std::optional<QPainter> ScratchPainter;
  int ScratchDirty = 0;               // columns that may hold ink of an earlier text
  std::vector<uint64_t> ScratchRows;  // the bits of a text's rows while it becomes a sprite
};
