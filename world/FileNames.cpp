#include "world/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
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

QString NotAFile(const QString& folder, const QString& name, QString* entryName) {
  const QString fileName = QFileInfo(name).fileName();
  if (fileName.isEmpty()) return {};
  const QString lower = fileName.toLower();
  const QDir dir(folder);
  const QStringList all =
      dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& entry : all) {
    if (entry.toLower() != lower) continue;
    const QFileInfo info(dir.filePath(entry));
    if (info.isFile()) continue;  // a regular file, or a link to one
    if (entryName) *entryName = entry;
    if (info.isSymLink() && !info.exists())
      return QStringLiteral("a link to a file that does not exist");
    if (info.isDir()) return QStringLiteral("a directory");
    if (info.isSymLink()) return QStringLiteral("a link to something that is no file");
    return QStringLiteral("a named pipe (FIFO) or another special file");
  }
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

namespace {

// The data file whose save may have left name behind, or an empty text.
QString LeftoverOf(const QString& name) {
  const qsizetype dot = name.size() - 7;
  if (dot < 1 || name[dot] != u'.') return {};
  bool upper = false, lower = false;
  for (qsizetype i = dot + 1; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    if (c >= u'A' && c <= u'Z')
      upper = true;
    else if (c >= u'a' && c <= u'z')
      lower = true;
    else
      return {};
  }
  if (!upper || !lower) return {};
  const QString base = name.left(dot);
  const QString key = base.toLower();
  static const QStringList kDataFiles = {QStringLiteral("user.dat"), QStringLiteral("markers.dat"),
                                         QStringLiteral("updates.dat"),
                                         QStringLiteral("places.dat")};
  const bool plan = key.endsWith(QLatin1StringView(".map")) && key.size() > 4;
  return plan || kDataFiles.contains(key) ? base : QString();
}

}  // namespace

QStringList RemoveSaveLeftovers(const QString& folder) {
  QStringList removed;
  const QDir dir(folder);
  const QStringList entries = FileEntries(folder);
  QSet<QString> present;  // one listing for all: a folder full of copies must not cost more
  for (const QString& entry : entries) present.insert(entry.toLower());
  for (const QString& entry : entries) {
    const QString base = LeftoverOf(entry);
    if (base.isEmpty() || !present.contains(base.toLower())) continue;
    const QFileInfo info(dir.filePath(entry));
    if (!info.isFile() || info.isSymLink()) continue;
    if (QFile::remove(info.filePath())) removed << entry;
  }
  return removed;
}
