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

#include "mapview/PixelCanvas.h"
#include "world/PointerMap.h"

class TextCache {
 public:
  // keep: the entries kept between paints at the least.
  explicit TextCache(const QFont& font, int keep = 65536);

  // Around each paint: StartPaint trims the caches when they outgrew what the last paint
  // needed; EndPaint closes the scratch painter.
  void StartPaint();
  void EndPaint();

  // The pixels of text in the font, relative to its top-left corner.
  const std::vector<MaskRun>& Mask(const QString& text);
  // The caption picture of text (black over its white shadow); its bit rows are in Bits().
  const CaptionSprite& Caption(const QString& text);
  // The same when it is made already, else null (nothing is rendered; the text is noted, so
  // that asking again for a caption that is not made costs no hashing of its characters).
  const CaptionSprite* MadeCaption(const QString& text);
  const uint64_t* Bits() const { return CaptionBits.data(); }
  // A rectangle (right and bottom exclusive) that holds every pixel of text's caption drawn
  // with its black text's top-left corner at (x, y), worked out without rendering the text.
  QRect CaptionBounds(const QString& text, int x, int y) const;
  // Texts rendered since the cache was made.
  int Rendered() const { return RenderCount; }

 private:
  // An upper bound of the columns the text's pixels reach from the left of its mask.
  int MaskWidth(const QString& text) const;
  void Render(const QString& text, std::vector<MaskRun>& runs);

  QFont Font;
  QFontMetrics Metrics;
  // The font's measures, asked once (each question takes a lock in Qt).
  int Height = 0;
  int Ascent = 0;
  int MaxWidth = 0;
  std::array<int, 256> Advance{};  // of the Latin-1 characters
  int Asked = 0;                   // captions and masks asked for since StartPaint
  int Keep = 0;                    // entries kept between paints at the least
  int Limit = 0;                   // entries kept at most between paints
  int RenderCount = 0;

  std::unordered_map<QString, std::vector<MaskRun>> Masks;
  std::unordered_map<QString, CaptionSprite> Captions;
  std::vector<uint64_t> CaptionBits;  // the store of the sprites' bit rows
  // Captions by text buffer: the entry keeps the text, so the same address and length mean the
  // same, unchanged text, found without hashing its characters. Sprite null: not made yet.
  struct ByBuffer {
    QString Text;
    const CaptionSprite* Sprite = nullptr;
  };
  std::vector<ByBuffer> Buffers;
  PointerMap<int> BufferSlot;  // text buffer -> place in Buffers

  QImage Scratch;
  std::optional<QPainter> ScratchPainter;
  int ScratchDirty = 0;  // columns that may hold ink of an earlier text
};
