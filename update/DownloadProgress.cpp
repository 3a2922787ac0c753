/*
 * Turns byte counts into the bar's state: 50000 bytes without an announced length show 20 percent,
 * and 300 of 200 announced show 100.
 */
#include "update/DownloadProgress.h"

#include <algorithm>

ProgressShown ShownProgress(qint64 received, qint64 announced) {
  ProgressShown shown;
  received = std::max<qint64>(received, 0);
  if (announced > 0) {
    shown.Percent = static_cast<int>(std::min<qint64>(received, announced) * 100 / announced);
    return shown;
  }
  if (received >= AssumedBodyLength) {
    shown.Busy = true;
    return shown;
  }
  shown.Percent = static_cast<int>(received * 100 / AssumedBodyLength);
  return shown;
}
