#pragma once
// Hands the load sequence's progress to the splash window (while it exists) and ends it
// with the splash's minimum-time wait. On the interface thread only: the loads on workers
// reach it through RunOffThread.

#include "world/LoadObserver.h"

class SplashLoadObserver : public LoadObserver {
 public:
  void ShowProgress(int percent) override;
  void ShowLoadStep(const QString& text) override;
  void FinishLoad() override;
};
