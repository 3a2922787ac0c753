#include "editing/PlanFiles.h"

NewPlan CreateDetailFile(World& w) {
  auto plan = std::make_unique<DetailNode>();
  plan->BaseId = w.NextDetailBase;
  w.LastDetailId = w.NextDetailBase;
  NewPlan made;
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
  w.LastDetailId = plan->BaseId + plan->Items.Count();
  return true;
}
