// Shared helpers of the world tests: a temporary program folder with files, an observer that
// records what the loaders report, and the test registry used by main.cpp.
#pragma once

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "world/LoadObserver.h"

struct Folder {
  QTemporaryDir Tmp;
  QString Path() const { return Tmp.path(); }
  QString File(const QString& name) const { return QDir(Tmp.path()).filePath(name); }
  void Write(const QString& name, const QByteArray& bytes) const {
    QFile f(File(name));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  }
  QByteArray Read(const QString& name) const {
    QFile f(File(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QStringList Entries() const { return QDir(Tmp.path()).entryList(QDir::Files, QDir::Name); }
};

// The progress a loader should report after the first lines lines of file: the share of its
// bytes up to and including the line break of that line, in percent.
inline int PercentAfterLines(const QByteArray& file, int lines) {
  qsizetype end = 0;
  for (int k = 0; k < lines; ++k) end = file.indexOf('\n', end) + 1;
  return static_cast<int>(end * 100 / file.size());
}

class RecordingObserver : public LoadObserver {
 public:
  QList<int> Progress;
  QStringList Steps;
  int Finished = 0;
  void ShowProgress(int percent) override { Progress << percent; }
  void ShowLoadStep(const QString& text) override { Steps << text; }
  void FinishLoad() override { ++Finished; }
};

// Each test file registers its test class (REGISTER_TEST); main.cpp runs them.
#include "TestMain.h"
