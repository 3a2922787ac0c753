// How the load sequence and the saves reach the window without knowing it: progress and load
// step texts for the splash, the final splash wait, and the text prompt for a detail file name.
// A world calls its observer on the thread that loads; a load on a worker is given one that
// hands the reports to the waiting interface thread (RunOffThread), so that widgets are only
// ever touched there.
#pragma once

#include <QString>
#include <functional>

class LoadObserver {
 public:
  virtual ~LoadObserver() = default;
  // Share of the current file read, 0..100.
  virtual void ShowProgress(int percent) { (void)percent; }
  // Name of the file being loaded ("Places.dat", "north.map", ...).
  virtual void ShowLoadStep(const QString& text) { (void)text; }
  // Last step of LoadAll: keep the splash up for its minimum time, then close it.
  virtual void FinishLoad() {}
};

// Single-line text prompt: caption, label, default text; returns the answer, empty on Cancel.
using PromptFunc =
    std::function<QString(const QString& caption, const QString& label, const QString& text)>;
