// Files for the tests of hostile program folders: reading and writing whole files, random
// bytes from a seed, things that are not files put where a file is looked for, and a
// snapshot of what stands at a path to tell that it was left as it was.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>

#include "TestSystem.h"

namespace testfiles {

inline QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray RandomBytes(qsizetype size, quint32 seed) {
  QRandomGenerator random(seed);
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& c : bytes) c = static_cast<char>(random.bounded(256));
  return bytes;
}

// Puts something other than a file at path, in place of what is there: "fifo" (a named pipe),
// "dir", "dangling" (a link to nothing) or "device" (a link to /dev/zero). True when done.
inline bool PutNotAFile(const QString& path, const QString& kind) {
  QFile::remove(path);
  if (kind == "fifo") return testsystem::MakeFifo(path);
  if (kind == "dir") return QDir().mkdir(path);
  if (kind == "dangling") return QFile::link(path + ".gone", path);
  if (kind == "device") return QFile::link("/dev/zero", path);
  return false;
}

// What stands at path: its kind and, for a file, a hash of its bytes (nothing is opened that
// is not a file).
inline QString Snapshot(const QString& path) {
  const QFileInfo info(path);
  if (info.isSymLink()) return "link to " + info.symLinkTarget();
  if (!info.exists()) return "nothing";
  if (info.isDir())
    return "directory of " +
           QString::number(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
  if (!info.isFile()) return "special";
  return "file " + QCryptographicHash::hash(Read(path), QCryptographicHash::Sha256).toHex();
}

}  // namespace testfiles
