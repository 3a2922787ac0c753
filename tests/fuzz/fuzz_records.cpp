// Fuzz target: the input as the bytes of a record file, read from memory as User.dat (merged
// into a small database) and as a plan (marker mode differs only in its filing, which the
// round trip target reaches). Then every plan item written the
// way the saves write it must read back as the writer fitted it, field for field.
#include <cstdlib>

#include "FuzzCheck.h"
#include "world/Records.h"
#include "world/World.h"

namespace {

const QByteArray kDatabase =
    "header\r\n!1,Mill,Town,1N 1E\r\n!2,Gate,Portal,2N 2E,,a,b,c,To (1.0N, 1.0E)\r\n"
    "!5001,High,Shop,3N 3E\r\n!2,Twin,Town,4S 4W\r\n";

bool SameFields(const Node& a, const Node& b) {
  return a.Name == b.Name && a.Kind == b.Kind && a.SrcX == b.SrcX && a.SrcY == b.SrcY &&
         a.DestX == b.DestX && a.DestY == b.DestY && a.Desc == b.Desc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = InputBytes(data, size);
  World world(QStringLiteral("/nonexistent"));
  world.ReadPlaces(kDatabase);
  world.ResetChanges();  // the database, as after Updates.dat (which reads as User.dat does)
  FUZZ_CHECK(world.ReadRecords(bytes, QStringLiteral("User.dat")).Ok);
  DetailNode* plan = world.AddDetailFile(QStringLiteral("plan.map"));
  FUZZ_CHECK(world.ReadRecords(bytes, plan->FileName, &plan->Items, plan).Ok);

  for (const Node* n : world.Items) {
    FUZZ_CHECK(n->Kind <= KindMarker);
    FUZZ_CHECK(std::abs(n->SrcX) <= 99999 && std::abs(n->SrcY) <= 99999);
    FUZZ_CHECK(std::abs(n->DestX) <= 99999 && std::abs(n->DestY) <= 99999);
    FUZZ_CHECK(n->Id > 0 && n->Id <= world.LastId);
    if (n->UserMade) FUZZ_CHECK(World::FindById(&world.Changes, n) != nullptr);
  }
  for (const Node* c : world.Changes) FUZZ_CHECK(c->Id > 0 && c->Id <= world.LastId);

  // The plan: numbered in file order, its extent holds every item.
  QByteArray written;
  for (int i = 0; i < plan->Items.Count(); ++i) {
    const Node* n = plan->Items.Get(i);
    FUZZ_CHECK(n->Id == plan->BaseId + i + 1);
    FUZZ_CHECK(plan->MinX <= n->SrcX && n->SrcX <= plan->MaxX);
    FUZZ_CHECK(plan->MinY <= n->SrcY && n->SrcY <= plan->MaxY);
    if (i < 2) {  // the QString forms and the own mark, on the first two
      Node fitted;
      fitted.Assign(*n);
      FitToRecord(fitted);
      bool own = false;
      const std::unique_ptr<Node> back = ReadRecordFields(FormatRecord(*n, i == 1), &own);
      FUZZ_CHECK(back && SameFields(*back, fitted) && back->Id == n->Id && own == (i == 1));
    }
    AppendRecord(written, *n);
    written += "\r\n";
  }
  // The same through the file format: what a save writes reads back as it was fitted.
  DetailNode* again = world.AddDetailFile(QStringLiteral("again.map"));
  world.ReadRecords(written, again->FileName, &again->Items, again);
  FUZZ_CHECK(again->Items.Count() == plan->Items.Count());
  for (int i = 0; i < plan->Items.Count(); ++i) {
    Node fitted;
    fitted.Assign(*plan->Items.Get(i));
    FitToRecord(fitted);
    FUZZ_CHECK(SameFields(*again->Items.Get(i), fitted));
  }
  return 0;
}
