#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <QFile>
#include <csignal>

#include "TestSystem.h"

namespace testsystem {

namespace {
struct rlimit Saved {};
void (*SavedHandler)(int) = SIG_DFL;
}  // namespace

bool MakeFifo(const QString& path) {
  return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool LinkOrCopy(const QString& target, const QString& link) { return QFile::link(target, link); }

void ResetOnClose(qintptr socket) {
  const struct linger now { 1, 0 };
  ::setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_LINGER, &now, sizeof now);
}

// A write past the limit fails with EFBIG after writing what fits; the signal the system would
// send instead is ignored.
bool SetFileSizeLimit(qint64 bytes) {
  getrlimit(RLIMIT_FSIZE, &Saved);
  struct rlimit small = Saved;
  small.rlim_cur = static_cast<rlim_t>(bytes);
  SavedHandler = std::signal(SIGXFSZ, SIG_IGN);
  return setrlimit(RLIMIT_FSIZE, &small) == 0;
}

void EndFileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &Saved);
  std::signal(SIGXFSZ, SavedHandler);
}

}  // namespace testsystem
