#include "update/PlacesReplace.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "world/FileNames.h"

namespace {

bool CopyAtomically(const QString& from, const QString& to, QString& error) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("%1: %2").arg(QFileInfo(from).fileName(), in.errorString());
    return false;
  }
  const QByteArray bytes = in.readAll();
  if (in.error() != QFileDevice::NoError) {
    error = QStringLiteral("%1: %2").arg(QFileInfo(from).fileName(), in.errorString());
    return false;
  }
  QSaveFile out(to);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
    error = QStringLiteral("%1: %2").arg(QFileInfo(to).fileName(), out.errorString());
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
