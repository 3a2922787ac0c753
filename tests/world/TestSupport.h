// Shared helpers of the world tests: a temporary program folder with files, an observer that
// records what the loaders report, and the test registry used by main.cpp.
#pragma once

#include <QDir>
#include <QFile>
#include <QObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "TestFolder.h"
#include "world/LoadObserver.h"
#include "world/Node.h"
#include "world/pList.h"

using Folder = TestFolder;

// The progress a loader should report after the first lines lines of file: the share of its
// bytes up to and including the line break of that line, in percent.
inline int PercentAfterLines(const QByteArray& file, int lines) {
  qsizetype end = 0;
  for (int k = 0; k < lines; ++k) end = file.indexOf('\n', end) + 1;
  return static_cast<int>(end * 100 / file.size());
}

// A text of minLength to maxLength - 1 characters drawn from alphabet.
inline QString RandomText(QRandomGenerator& rng, const QString& alphabet, int minLength,
                          int maxLength) {
  QString text;
  const int n = static_cast<int>(rng.bounded(minLength, maxLength));
  for (int i = 0; i < n; ++i) text += alphabet[rng.bounded(static_cast<int>(alphabet.size()))];
  return text;
}

// Every field the loaders set, one line per item, in list order: two loads compared.
inline QStringList ItemFields(const pList<Node>& list) {
  QStringList lines;
  for (const Node* n : list)
    lines << QStringLiteral("%1|%2|%3|%4,%5|%6,%7|%8|%9|%10|%11")
                 .arg(n->Id)
                 .arg(n->Name)
                 .arg(n->Kind)
                 .arg(n->SrcX)
                 .arg(n->SrcY)
                 .arg(n->DestX)
                 .arg(n->DestY)
                 .arg(n->Desc)
                 .arg(n->UserMade)
                 .arg(n->DatabaseItem)
                 .arg(n->Updated.ToQDateTime().toString(Qt::ISODate));
  return lines;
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
