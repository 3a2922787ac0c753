#pragma once
// What the download dialog's progress bar shows for a number of bytes received: a percentage
// of the announced length, or a busy bar once a share can no longer be told.

#include <QtGlobal>

// The length counted against when the server announces none.
constexpr qint64 AssumedBodyLength = 250000;

struct ProgressShown {
  bool Busy = false;  // a moving bar without a percentage
  int Percent = 0;    // 0..100 when not Busy
};

// announced: the "Content-Length" of the answer, 0 (or less) when there was none. Without one
// the bytes count against AssumedBodyLength until that is reached; beyond it the bar turns busy
// rather than show more than 100 percent. A server that sends more than it announced shows 100.
ProgressShown ShownProgress(qint64 received, qint64 announced);
