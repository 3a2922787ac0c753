#include "world/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// Regular files (and links to them) only: a FIFO or socket that happens to bear a data file's
// name would block or fail the load that opens it.
QStringList FileEntries(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace

QString FindFile(const QString& folder, const QString& name) {
  const QString fileName = QFileInfo(name).fileName();
  if (fileName.isEmpty()) return {};
  QDir dir(folder);
  QFileInfo exact(dir.filePath(fileName));
  if (exact.exists() && exact.isFile()) return exact.filePath();
  const QString lower = fileName.toLower();
  for (const QString& entry : FileEntries(folder))
    if (entry.toLower() == lower) return dir.filePath(entry);
  return {};
}

QString SavePath(const QString& folder, const QString& name) {
  const QString fileName = QFileInfo(name).fileName();
  QString found = FindFile(folder, fileName);
  if (!found.isEmpty()) return found;
  return QDir(folder).filePath(fileName);
}

QStringList ListFiles(const QString& folder, const QString& suffix) {
  QStringList result;
  for (const QString& entry : FileEntries(folder))
    if (entry.toLower().endsWith(suffix)) result << entry.toLower();
  std::sort(result.begin(), result.end());
  result.erase(std::unique(result.begin(), result.end()), result.end());
  return result;
}
