// A temporary program folder for tests: files written into it and read back by name, and the
// lines of a file counted.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

struct TestFolder {
  QTemporaryDir Tmp;
  QString Path() const { return Tmp.path(); }
  QString File(const QString& name) const { return QDir(Tmp.path()).filePath(name); }
  void Write(const QString& name, const QByteArray& bytes) const {
    QFile f(File(name));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  }
  // The file's bytes; empty when it does not exist.
  QByteArray Read(const QString& name) const {
    QFile f(File(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  bool Exists(const QString& name) const { return QFile::exists(File(name)); }
  QStringList Entries() const { return QDir(Tmp.path()).entryList(QDir::Files, QDir::Name); }
};

// How many lines of bytes begin with start.
inline int CountLines(const QByteArray& bytes, const QByteArray& start) {
  int n = 0;
  for (const QByteArray& line : bytes.split('\n'))
    if (line.startsWith(start)) ++n;
  return n;
}
