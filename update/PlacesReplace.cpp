#include "update/PlacesReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "world/AtomicFile.h"
#include "world/FileNames.h"

namespace {

// A copy of from as to, replaced in one step; read and written a megabyte at a time, so that
// a database of any size takes no more memory than that.
bool CopyAtomically(const QString& from, const QString& to, QString& error) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("%1: %2").arg(QFileInfo(from).fileName(), in.errorString());
    return false;
  }
  AtomicFile out(to);
  if (!out.Open()) {
    error = QStringLiteral("%1: %2").arg(QFileInfo(to).fileName(), out.Error());
    return false;
  }
  constexpr qint64 kSlice = 1 << 20;
  QByteArray slice(kSlice, Qt::Uninitialized);
  for (;;) {
    const qint64 n = in.read(slice.data(), kSlice);
    if (n < 0) {
      error = QStringLiteral("%1: %2").arg(QFileInfo(from).fileName(), in.errorString());
      return false;
    }
    if (n == 0) break;
    if (!out.Write(slice.constData(), n)) {
      error = QStringLiteral("%1: %2").arg(QFileInfo(to).fileName(), out.Error());
      return false;
    }
  }
  if (!out.Commit()) {
    error = QStringLiteral("%1: %2").arg(QFileInfo(to).fileName(), out.Error());
    return false;
  }
  return true;
}

// So that the rename itself survives a crash.
void SyncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

ReplaceResult ReplacePlaces(const QString& folder, const QString& received) {
  ReplaceResult r;
  const QString existing = FindFile(folder, QStringLiteral("Places.dat"));
  r.PlacesPath =
      existing.isEmpty() ? QDir(folder).filePath(QStringLiteral("Places.dat")) : existing;
  r.BackupPath = SavePath(folder, QStringLiteral("Places.bak"));
  // What is installed is a file of its own: a link put in the received file's place would make
  // the database a link to anything.
  struct stat st {};
  if (::lstat(QFile::encodeName(received).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
    r.Error = QStringLiteral("The received file %1 was replaced by something that is not a file.")
                  .arg(QFileInfo(received).fileName());
    return r;
  }
  if (!existing.isEmpty()) {
    if (!CopyAtomically(existing, r.BackupPath, r.Error)) {
      r.Error = QStringLiteral("The previous database could not be kept as Places.bak (%1).")
                    .arg(r.Error);
      return r;
    }
    r.BackupKept = true;
  }
  // rename(2) replaces the target in one step: there is always either the old or the new file.
  if (std::rename(QFile::encodeName(received).constData(),
                  QFile::encodeName(r.PlacesPath).constData()) != 0) {
    r.Error =
        QStringLiteral("%1 could not be replaced: %2")
            .arg(QFileInfo(r.PlacesPath).fileName(), QString::fromLocal8Bit(std::strerror(errno)));
    r.BackupKept = false;
    return r;
  }
  SyncFolder(folder);
  r.Ok = true;
  return r;
}
