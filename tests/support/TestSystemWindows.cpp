#include <winsock2.h>

#include <QFile>

#include "TestSystem.h"

namespace testsystem {

bool MakeFifo(const QString&) { return false; }

// A shortcut (.lnk) is a file of its own, and a symbolic link needs the administrator's right.
bool LinkOrCopy(const QString& target, const QString& link) { return QFile::copy(target, link); }

void ResetOnClose(qintptr socket) {
  const struct linger now { 1, 0 };
  ::setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_LINGER,
               reinterpret_cast<const char*>(&now), sizeof now);
}

bool SetFileSizeLimit(qint64) { return false; }
void EndFileSizeLimit() {}

}  // namespace testsystem
