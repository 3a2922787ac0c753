// Which plan (detail file) receives new items: creating a new, empty plan and choosing one of
// the loaded plans. The plan at position k of DetailFiles always has BaseId 10000 * (k + 1),
// which the item references rely on; so a plan joins DetailFiles only once it is named and
// written.
#pragma once

#include "world/World.h"

struct NewPlan {
  int Index = -1;  // its position in DetailFiles, -1 when none was made
  FileResult Saved;
};
// An empty plan with the next BaseId, named through the world's prompt by SaveDetail and
// written with no records. A name that some file of the folder or another plan already has is
// refused by SaveDetail, so an existing file is never replaced; then, as after Cancel or a
// failed write, no plan is made and the next one takes the same BaseId.
NewPlan CreateDetailFile(World& w);
// Makes the plan at index the one new items go to: LastDetailId := its BaseId + its item count.
// false when there is no such plan.
bool ChooseDetailFile(World& w, int index);
