// A figure of the program measured next to its reference in the same run. The two run in
// turn, repetition by repetition, so that a busy moment of the shared machine falls on both
// alike; each side reports its median (what a busy machine makes of it) and its fastest run
// (the cost of the work itself), and the ratio of the two sides is printed for both.
#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

struct Spread {
  double Median = 0;
  double Min = 0;
};

inline Spread SpreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.front()};
}

struct PairResult {
  Spread Project;
  Spread Reference;
  double MedianRatio() const {
    return Reference.Median > 0 ? Project.Median / Reference.Median : 0;
  }
  double MinRatio() const { return Reference.Min > 0 ? Project.Min / Reference.Min : 0; }
};

// Milliseconds that f takes.
inline double TimeMs(const std::function<void()>& f) {
  QElapsedTimer t;
  t.start();
  f();
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// reps rounds of project(i) then reference(i) (the order swaps every round, so neither side
// always runs on a warm cache); each returns its own measure of round i.
inline PairResult Interleave(int reps, const std::function<double(int)>& project,
                             const std::function<double(int)>& reference) {
  std::vector<double> a;
  std::vector<double> b;
  for (int i = 0; i < reps; ++i) {
    if (i % 2 == 0) {
      a.push_back(project(i));
      b.push_back(reference(i));
    } else {
      b.push_back(reference(i));
      a.push_back(project(i));
    }
  }
  return {SpreadOf(a), SpreadOf(b)};
}

// One line per figure: both sides, both ratios, and whether the median ratio is within goal
// (a goal of 0 prints no verdict).
inline bool PrintPair(const char* what, const PairResult& r, double goal, const char* unit = "ms") {
  const bool met = goal <= 0 || r.MedianRatio() <= goal;
  std::printf("  %-34s %9.3f / %9.3f %s   reference %9.3f / %9.3f %s   ratio %6.2fx / %6.2fx", what,
              r.Project.Median, r.Project.Min, unit, r.Reference.Median, r.Reference.Min, unit,
              r.MedianRatio(), r.MinRatio());
  if (goal > 0) std::printf("   goal <= %.1fx: %s", goal, met ? "met" : "NOT MET");
  std::printf("\n");
  std::fflush(stdout);
  return met;
}

inline void PrintPairHeader(const char* title) {
  std::printf("\n%s\n  %-34s %-24s   %-30s   %s\n", title, "", "median / fastest", "",
              "median / fastest");
}
