#include "world/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "world/AtomicFile.h"
#include "world/FileSystem.h"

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
  // Where the file system itself ignores letter cases, the name asked for finds the file under
  // another spelling: the file is named as it is, so that a save keeps that name.
  if (exact.exists() && exact.isFile()) return dir.filePath(NameOnDisk(exact.filePath()));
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
  // Without System the list would leave out FIFOs, sockets and broken links.
  const QStringList all =
      dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& entry : all) {
    if (entry.toLower() != lower) continue;
    const QFileInfo info(dir.filePath(entry));
    // Goes on instead of returning: where case counts, a file "town.map" can stand beside a
    // directory "Town.map".
    if (info.isFile()) continue;  // a regular file, or a link to one
    if (entryName) *entryName = entry;
    // exists() follows the link, so this catches a dangling one; a link to a directory is reported
    // as a directory below.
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
  // unique drops only neighbours, so equal names must be brought together first: "A.map", "B.map",
  // "a.map" arrive as a, b, a.
  std::sort(result.begin(), result.end());
  result.erase(std::unique(result.begin(), result.end()), result.end());
  return result;
}

QStringList RemoveSaveLeftovers(const QString& folder) {
  QStringList removed;
  const QDir dir(folder);
  for (const QString& entry : FileEntries(folder)) {
    if (!IsSaveLeftover(entry)) continue;
    const QFileInfo info(dir.filePath(entry));
    // isFile() follows links, so a link to a file needs its own test to stay.
    if (!info.isFile() || info.isSymLink()) continue;
    if (QFile::remove(info.filePath())) removed << entry;
  }
  return removed;
}
