// The number and coordinate readers on text views, shared by the QString functions of
// Coords.h and the file readers (which read fields straight from the file's bytes).
#pragma once

#include "world/TextView.h"

// What ParseCoord keeps (99.99 units) and what the record files keep (999.99 units).
constexpr int CoordLimit = 9999;
constexpr int CoordLimitExact = 99999;

// ParseInt on a view.
template <class Ch>
int ReadInt(TextView<Ch> s, bool* ok = nullptr);
// ParseCoordNumber with the given limit (CoordLimit or CoordLimitExact).
template <class Ch>
int ReadCoordNumber(TextView<Ch> s, int limit);
// ParseCoord with the given limit.
template <class Ch>
int ReadCoord(TextView<Ch> s, int limit);

// ReadCoord, with the form that the files hold nearly always - up to five digits, a point and
// up to two decimals or none, then the letter ("12.34N", "0S") - read in a few steps; any
// other text goes to ReadCoord. The loaders read four of these per record.
template <class Ch>
inline int ReadCoordQuick(TextView<Ch> s, int limit) {
  const size_t n = s.size();
  size_t i = 0;
  unsigned whole = 0;
  while (i + 1 < n && i < 6 && IsDigitChar(s[i])) whole = whole * 10 + (Code(s[i++]) - '0');
  if (i == 0 || i > 5) return ReadCoord(s, limit);
  unsigned fraction = 0;
  if (i + 1 < n) {
    // A point and at most two decimals before the letter; fewer count as written with zeros.
    const size_t decimals = n - 2 - i;
    if (Code(s[i]) != '.' || decimals > 2) return ReadCoord(s, limit);
    for (size_t k = 0; k < 2; ++k) {
      const bool given = k < decimals;
      if (given && !IsDigitChar(s[i + 1 + k])) return ReadCoord(s, limit);
      fraction = fraction * 10 + (given ? Code(s[i + 1 + k]) - '0' : 0);
    }
  }
  unsigned magnitude = whole * 100 + fraction;
  while (magnitude > static_cast<unsigned>(limit)) magnitude /= 10;
  const unsigned letter = Code(s[n - 1]);
  const int value = static_cast<int>(magnitude);
  return letter == 'N' || letter == 'n' || letter == 'W' || letter == 'w' ? -value : value;
}
