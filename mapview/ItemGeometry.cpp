#include "mapview/ItemGeometry.h"

#include <algorithm>

TextMeasures::TextMeasures(const QFont& font)
    : Metrics(font), H(Metrics.height()), A(Metrics.ascent()), MaxWidth(Metrics.maxWidth()) {
  for (int c = 0; c < 256; ++c) {
    Advance[static_cast<size_t>(c)] = Metrics.horizontalAdvance(QChar(c));
    if (MeasuredAlone(static_cast<char16_t>(c)))
      MaxAdvance = std::max(MaxAdvance, Advance[static_cast<size_t>(c)]);
  }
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

QRect TextMeasures::CaptionReach(int length, QPoint corner) const {
  // As MaskWidth, each character taken as wide as the widest.
  const long long width = static_cast<long long>(length) * (MaxAdvance + 1) + 2 * Pad + MaxWidth;
  return CaptionBox(static_cast<int>(std::min<long long>(width, MaxMaskWidth)) + 1, corner);
}
