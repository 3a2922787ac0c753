#include "world/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

QStringList FileEntries(const QString& folder) {
  QDir dir(folder);
  QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  return names;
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
