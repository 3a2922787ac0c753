#include "update/PlacesReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "world/AtomicFile.h"
#include "world/FileNames.h"
#include "world/FileSystem.h"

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

}  // namespace

ReplaceResult ReplacePlaces(const QString& folder, const QString& received) {
  ReplaceResult r;
  const QString existing = FindFile(folder, QStringLiteral("Places.dat"));
  r.PlacesPath =
      existing.isEmpty() ? QDir(folder).filePath(QStringLiteral("Places.dat")) : existing;
  r.BackupPath = SavePath(folder, QStringLiteral("Places.bak"));
  // What is installed is a file of its own: a link put in the received file's place would make
  // the database a link to anything.
  if (IsLink(received) || KindOfFile(received) != FileKind::Regular) {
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
  // Replaced in one step: there is always either the old or the new file.
  QString error;
  if (!PutFileInPlace(received, r.PlacesPath, error)) {
    r.Error = QStringLiteral("%1 could not be replaced: %2")
                  .arg(QFileInfo(r.PlacesPath).fileName(), error);
    r.BackupKept = false;
    return r;
  }
  r.Ok = true;
  return r;
}
