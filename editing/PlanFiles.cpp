/*
 * Adds an empty plan or selects a loaded one, in both cases setting LastDetailId, the counter from
 * which Ids of plan items continue.
 */
#include "editing/PlanFiles.h"

#include <limits>

NewPlan CreateDetailFile(World& w) {
  NewPlan made;
  // Each plan takes the next 10,000 Ids; past the largest integer there are none to take.
  if (w.NextDetailBase > std::numeric_limits<int>::max() - ItemRefBase) {
    made.Saved.Fail(QStringLiteral("There is no room for the Ids of another plan: no plan was made."));
    return made;
  }
  auto plan = std::make_unique<DetailNode>();
  plan->BaseId = w.NextDetailBase;
  w.LastDetailId = w.NextDetailBase;
  made.Saved = w.SaveDetail(plan.get());
  if (plan->FileName.isEmpty() || !made.Saved.Ok) return made;
  w.DetailFiles.Add(std::move(plan));
  w.NextDetailBase += ItemRefBase;
  made.Index = w.DetailFiles.Count() - 1;
  return made;
}

bool ChooseDetailFile(World& w, int index) {
  const DetailNode* plan = w.DetailFiles.Get(index);
  if (!plan) return false;
  // A plan with BaseId 20000 and 5 items gives 20005; NextDetailId raises this when the plan holds
  // a higher Id.
  w.LastDetailId = plan->BaseId + plan->Items.Count();
  return true;
}
