// Fuzz target: the number, coordinate and location readers on the input as Latin-1 text and as
// UTF-16 text. Every reader stays within its bounds, the byte and the QString forms of a reader
// agree, and the pair scanner's rest is the end of its text.
#include <cstdlib>

#include "FuzzCheck.h"
#include "world/CoordReaders.h"
#include "world/Coords.h"

namespace {

void Check(const QString& text) {
  bool ok = true;
  const int i = ParseInt(text, &ok);
  if (!ok) FUZZ_CHECK(i == 0);
  ParseHex(text);
  FUZZ_CHECK(std::abs(ParseCoord(text)) <= CoordLimit);
  FUZZ_CHECK(std::abs(ParseCoordNumber(text)) <= CoordLimit);
  FUZZ_CHECK(std::abs(ParseCoordExact(text)) <= CoordLimitExact);
  const CoordPair at = ParseLocation(text, &ok);
  if (!ok) FUZZ_CHECK(at == CoordPair{});
  // Two code characters read as -17 .. 255 (letters beyond F and a "-" count as -1), the cell
  // adds -2 .. 31 blocks of ten east-west and -7 .. 7 north-south, the offset 0 .. 9.
  FUZZ_CHECK(at.X >= -11570 && at.X <= 10529 && at.Y >= -10280 && at.Y <= 11629);
  const ScanResult scan = ScanCoordPair(text);
  FUZZ_CHECK(std::abs(scan.X) <= CoordLimit && std::abs(scan.Y) <= CoordLimit);
  FUZZ_CHECK(text.endsWith(scan.Rest));
  const CoordPair dest = FindDestination(text);
  FUZZ_CHECK(std::abs(dest.X) <= CoordLimit && std::abs(dest.Y) <= CoordLimit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = InputBytes(data, size);
  const QString latin1 = QString::fromLatin1(bytes);
  Check(latin1);
  Check(InputUtf16(data, size));
  const ByteView view(bytes.constData(), static_cast<size_t>(bytes.size()));
  bool okBytes = true, okText = true;
  FUZZ_CHECK(ReadInt(view, &okBytes) == ParseInt(latin1, &okText) && okBytes == okText);
  FUZZ_CHECK(ReadCoord(view, CoordLimit) == ParseCoord(latin1));
  FUZZ_CHECK(ReadCoord(view, CoordLimitExact) == ParseCoordExact(latin1));
  FUZZ_CHECK(ReadCoordNumber(view, CoordLimit) == ParseCoordNumber(latin1));
  return 0;
}
