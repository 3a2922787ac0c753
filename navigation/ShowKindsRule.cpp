/*
 * Treats the shown kinds as a bit mask and edits it by menu tag.
 */
#include "navigation/ShowKindsRule.h"

namespace {
constexpr uint32_t WorldKinds = 0x1FFu;  // kinds 0 to 8
}

uint32_t ApplyShowEntry(uint32_t kinds, int tag, bool shift) {
  if (tag == ShowAllTag) return kinds | WorldKinds;
  if (tag == ShowNoneTag) return kinds & ~WorldKinds;
  // Shifting a 32-bit value by a count outside 0..31 is undefined.
  if (tag < 0 || tag > 31) return kinds;
  if (!shift) kinds = 0;
  return kinds ^ (1u << tag);
}
