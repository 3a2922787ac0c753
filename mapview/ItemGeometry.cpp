#include "mapview/ItemGeometry.h"

#include <algorithm>

TextMeasures::TextMeasures(const QFont& font)
    : Metrics(font), H(Metrics.height()), A(Metrics.ascent()), MaxWidth(Metrics.maxWidth()) {
  int left = 0;
  int over = 0;
  int top = 0;
  int bottom = H - 1;
  for (int c = 0; c < 256; ++c) {
    const int advance = Metrics.horizontalAdvance(QChar(c));
    Advance[static_cast<size_t>(c)] = advance;
    if (!MeasuredAlone(static_cast<char16_t>(c))) continue;
    MaxAdvance = std::max(MaxAdvance, advance);
    // The glyph's pixels around its pen position on the baseline.
    const QRect ink = Metrics.boundingRect(QChar(c));
    if (ink.isEmpty()) continue;
    left = std::min(left, ink.left());
    over = std::max(over, ink.left() + ink.width() - advance);
    top = std::min(top, A + ink.top());
    bottom = std::max(bottom, A + ink.bottom());
  }
  InkLeft = left - 1;
  InkRight = over + 1;
  InkTop = top - 1;
  InkBottom = bottom + 2;
}

template <class Ch>
int TextMeasures::MaskWidth(TextView<Ch> text) const {
  // The advances of its characters one by one, a pixel more for each pair the font may kern
  // apart, and the widest glyph for what the last one reaches beyond its advance: never less
  // than the text's own advance plus that, and no font shaping needed. A text with a character
  // not measured alone is measured whole.
  int width = 0;
  for (const Ch c : text) {
    const unsigned u = Code(c);
    if (!MeasuredAlone(static_cast<char16_t>(u))) {
      width = Metrics.horizontalAdvance(ToQString(text));
      break;
    }
    width += Advance[u] + 1;
  }
  return std::min(width + 2 * Pad + MaxWidth, MaxMaskWidth);
}
template int TextMeasures::MaskWidth(TextView<char>) const;
template int TextMeasures::MaskWidth(TextView<char16_t>) const;

QRect TextMeasures::InkBox(long long advance, QPoint corner) const {
  // Within the mask (what lies beyond it is cut), from the pen's start: the glyphs' pixels
  // never reach beyond the advances of the characters before them (each a pixel more for
  // what the font may kern apart) and their own reach.
  const int maskLeft = corner.x() - Pad;
  const int maskTop = corner.y() - Pad;
  const long long maskRight = static_cast<long long>(maskLeft) + MaxMaskWidth;
  const int x0 = std::max(maskLeft, corner.x() + InkLeft);
  const int x1 = static_cast<int>(std::min<long long>(maskRight, corner.x() + advance + InkRight));
  const int y0 = std::max(maskTop, corner.y() + InkTop);
  const int y1 = std::min(maskTop + MaskHeight(), corner.y() + InkBottom);
  return QRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);  // and the shadow's column and row
}

template <class Ch>
QRect TextMeasures::CaptionBox(TextView<Ch> text, QPoint corner) const {
  long long advance = 0;
  for (const Ch c : text) {
    const unsigned u = Code(c);
    if (!MeasuredAlone(static_cast<char16_t>(u)))  // the mask's box
      return QRect(corner.x() - Pad, corner.y() - Pad, MaskWidth(text) + 1, H + 2 * Pad + 1);
    advance += Advance[u] + 1;
  }
  return InkBox(advance, corner);
}
template QRect TextMeasures::CaptionBox(TextView<char>, QPoint) const;
template QRect TextMeasures::CaptionBox(TextView<char16_t>, QPoint) const;

QRect TextMeasures::CaptionReach(int length, QPoint corner) const {
  // As CaptionBox, each character taken as wide as the widest.
  return InkBox(static_cast<long long>(length) * (MaxAdvance + 1), corner);
}
