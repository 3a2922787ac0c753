#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "world/FileNames.h"

namespace {

const QString MapPicture = QStringLiteral("velmarch.bmp");
const QString PlacesFile = QStringLiteral("Places.dat");

// The files of a sample world: the program's data, never a user's own files or settings.
bool IsSampleFile(const QString& name) {
  const QString lower = name.toLower();
  return lower == MapPicture || lower == QLatin1String("places.dat") ||
         lower == QLatin1String("updates.dat") || lower.endsWith(QLatin1String(".map"));
}

bool CanWriteIn(const QString& folder) {
  // Permission bits do not tell (an administrator may write anywhere, a read-only mount
  // refuses everyone): try it.
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".vorlith-write-test-XXXXXX")));
  return probe.open();
}

}  // namespace

ProgramFolderChoice ChooseProgramFolder(const ProgramFolderFacts& facts) {
  if (!facts.DataOption.isEmpty()) return {QDir(facts.DataOption).absolutePath(), true};
  if (facts.ExeDirWritable && !facts.Installed) return {facts.ExeDir, false};
  return {facts.UserDataDir, true};
}

bool HoldsWorld(const QString& folder) {
  return !FindFile(folder, MapPicture).isEmpty() || !FindFile(folder, PlacesFile).isEmpty();
}

SeedResult SeedFolder(const QString& folder, const QString& sampleDir) {
  SeedResult r;
  if (!QDir().mkpath(folder)) {
    r.Ok = false;
    r.Error = QStringLiteral("The folder %1 could not be created.").arg(folder);
    return r;
  }
  if (sampleDir.isEmpty()) return r;
  const QDir from(sampleDir);
  for (const QString& name : from.entryList(QDir::Files, QDir::Name)) {
    if (!IsSampleFile(name) || !FindFile(folder, name).isEmpty()) continue;
    if (!QFile::copy(from.filePath(name), QDir(folder).filePath(name))) {
      r.Ok = false;
      r.Error += QStringLiteral("%1 could not be copied into %2.\n").arg(name, folder);
      continue;
    }
    // An installed file is read-only; the user's copy is the user's to change.
    QFile::setPermissions(QDir(folder).filePath(name), QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ReadGroup | QFile::ReadOther);
    r.Copied << name;
  }
  r.Error = r.Error.trimmed();
  return r;
}

QString InstalledSampleWorld(const QString& exeDir) {
  return QDir(exeDir).absoluteFilePath(QStringLiteral("../share/vorlith/world"));
}

QString SampleWorldFolder(const QString& exeDir) {
  const QString installed = QDir::cleanPath(InstalledSampleWorld(exeDir));
  if (QFileInfo(installed).isDir()) return installed;
  if (HoldsWorld(exeDir)) return exeDir;
  return {};
}

ProgramFolderFacts ProgramFolderFactsFor(const QString& dataOption) {
  ProgramFolderFacts facts;
  facts.ExeDir = QCoreApplication::applicationDirPath();
  facts.ExeDirWritable = CanWriteIn(facts.ExeDir);
  facts.Installed =
      QFileInfo(InstalledSampleWorld(facts.ExeDir)).isDir() && !HoldsWorld(facts.ExeDir);
  facts.DataOption = dataOption;
  facts.UserDataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return facts;
}
