// Fuzz target: the input as the bytes of Places.dat, through the places reader from memory.
// Whatever the bytes, every place lies within the reader's bounds, kinds come from the table,
// new Ids count on above every database Id, and a notice means no place was kept.
#include <cstdlib>

#include "FuzzCheck.h"
#include "world/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World world(QStringLiteral("/nonexistent"));
  const FileResult r = world.ReadPlaces(InputBytes(data, size));
  FUZZ_CHECK(r.Ok && r.Error.isEmpty());
  FUZZ_CHECK(r.Notices.size() <= 1);
  if (!r.Notices.isEmpty()) FUZZ_CHECK(world.Items.IsEmpty());
  FUZZ_CHECK(world.LastId >= 5000);
  for (const Node* n : world.Items) {
    FUZZ_CHECK(std::abs(n->SrcX) <= 9999 && std::abs(n->SrcY) <= 9999);
    FUZZ_CHECK(std::abs(n->DestX) <= 9999 && std::abs(n->DestY) <= 9999);
    FUZZ_CHECK(n->Kind <= KindMarker);
    FUZZ_CHECK(n->Id <= world.LastId);
    FUZZ_CHECK(n->UserMade == 0);
    if (n->Kind != KindPortal) FUZZ_CHECK(n->DestX == 0 && n->DestY == 0);
  }
  return 0;
}
