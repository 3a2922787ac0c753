#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QVariantMap>

#include "platform/RegularFile.h"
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

// Permission bits do not tell whether a folder can be written (an administrator may write
// anywhere, a read-only mount refuses everyone): try it. Returns what went wrong, empty when a
// file could be made.
QString WriteTestError(const QString& folder) {
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".vorlith-write-test-XXXXXX")));
  if (probe.open()) return {};
  const QString error = probe.errorString();
  return error.isEmpty() ? QStringLiteral("no file can be made there") : error;
}

bool CanWriteIn(const QString& folder) { return WriteTestError(folder).isEmpty(); }

QString NativePath(const QString& path) { return QDir::toNativeSeparators(path); }

const char kFolderInUseProperty[] = "ProgramFolderInUse";

}  // namespace

ProgramFolderChoice ChooseProgramFolder(const ProgramFolderFacts& facts) {
  if (!facts.DataOption.isEmpty())
    return {QDir(facts.DataOption).absolutePath(), true, FolderReason::DataOption, facts.ExeDir};
  if (facts.ExeDirWritable && !facts.Installed)
    return {facts.ExeDir, false, FolderReason::OwnFolder, facts.ExeDir};
  return {facts.UserDataDir, true,
          facts.Installed ? FolderReason::Installed : FolderReason::ReadOnlyProgram, facts.ExeDir};
}

FolderReady PrepareFolder(const QString& folder) {
  const QString path = QDir::cleanPath(QDir(folder).absolutePath());
  // The folders to make, from the deepest one that exists downwards. A path that cannot even
  // be looked at (a folder above it is closed to us) counts as missing: making it says why.
  QStringList missing;
  QString existing = path;
  while (KindOfFile(existing) == FileKind::Missing || KindOfFile(existing) == FileKind::Other) {
    const QString parent = QFileInfo(existing).path();
    if (parent == existing) break;
    missing.prepend(existing);
    existing = parent;
  }
  const FileKind kind = KindOfFile(existing);
  if (kind != FileKind::Directory) {
    const QString what = kind == FileKind::Regular ? QStringLiteral("a file") : KindName(kind);
    return {false, QStringLiteral("The folder %1 cannot be created: %2 is %3, not a folder.")
                       .arg(NativePath(path), NativePath(existing), what)};
  }
  for (const QString& part : missing) {
    const QString error = MakeFolder(part);
    if (error.isEmpty()) continue;
    if (part == path)
      return {false,
              QStringLiteral("The folder %1 cannot be created (%2).").arg(NativePath(path), error)};
    return {false, QStringLiteral("The folder %1 cannot be created: %2 could not be made (%3).")
                       .arg(NativePath(path), NativePath(part), error)};
  }
  const QString error = WriteTestError(path);
  if (!error.isEmpty())
    return {false,
            QStringLiteral("The folder %1 cannot be written (%2).").arg(NativePath(path), error)};
  return {};
}

QString FolderLockPath(const QString& folder) {
  return QDir(folder).filePath(QStringLiteral("vorlith.lock"));
}

std::unique_ptr<QLockFile> LockProgramFolder(const QString& folder, QString& error) {
  auto lock = std::make_unique<QLockFile>(FolderLockPath(folder));
  // A program may keep its folder for days: only a lock whose program has ended is stale,
  // never one that is merely old. (Where the file system gives no native locks, as some
  // network ones, Qt's default would hand a lock older than 30 seconds to the next program.)
  lock->setStaleLockTime(0);
  if (lock->tryLock(0)) return lock;
  const QString where = NativePath(QDir::cleanPath(QDir(folder).absolutePath()));
  if (lock->error() != QLockFile::LockFailedError) {
    error = QStringLiteral(
                "The folder %1 cannot be locked for this program: the lock file %2 "
                "cannot be made.")
                .arg(where, NativePath(FolderLockPath(folder)));
    return nullptr;
  }
  qint64 pid = 0;
  QString host;
  QString app;
  QString owner = QStringLiteral("another Vorlith");
  QString stale;
  if (lock->getLockInfo(&pid, &host, &app)) {
    if (host.isEmpty() || host == QSysInfo::machineHostName()) {
      owner += QStringLiteral(" (process %1)").arg(pid);
    } else {
      // Whether a program on another computer still runs cannot be seen from here.
      owner += QStringLiteral(" (process %1 on %2)").arg(pid).arg(host);
      stale = QStringLiteral(" If it no longer runs, remove %1.")
                  .arg(NativePath(FolderLockPath(folder)));
    }
  }
  error = QStringLiteral(
              "The folder %1 is in use by %2. Two programs on one folder would lose "
              "each other's changes, so this one ends: go on in the one that runs, or "
              "start this one with --data and another folder.%3")
              .arg(where, owner, stale);
  return nullptr;
}

bool HoldsWorld(const QString& folder) {
  return !FindFile(folder, MapPicture).isEmpty() || !FindFile(folder, PlacesFile).isEmpty();
}

SeedResult SeedFolder(const QString& folder, const QString& sampleDir) {
  SeedResult r;
  if (!QDir().mkpath(folder)) {
    r.Ok = false;
    r.Error = QStringLiteral("The folder %1 could not be created.").arg(NativePath(folder));
    return r;
  }
  if (sampleDir.isEmpty()) return r;
  const QDir from(sampleDir);
  for (const QString& name : from.entryList(QDir::Files, QDir::Name)) {
    if (!IsSampleFile(name) || !FindFile(folder, name).isEmpty()) continue;
    if (!QFile::copy(from.filePath(name), QDir(folder).filePath(name))) {
      r.Ok = false;
      r.Error += QStringLiteral("%1 could not be copied into %2.\n").arg(name, NativePath(folder));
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

QString FolderReasonText(const ProgramFolderChoice& choice) {
  switch (choice.Reason) {
    case FolderReason::OwnFolder:
      return QStringLiteral("This is the program's own folder.");
    case FolderReason::DataOption:
      return QStringLiteral("This folder was named with --data at start.");
    case FolderReason::Installed:
      return QStringLiteral(
          "Vorlith is installed on this system, so it keeps your files in your "
          "own data folder.");
    case FolderReason::ReadOnlyProgram:
      return QStringLiteral(
                 "The program's folder %1 cannot be written, so Vorlith keeps your "
                 "files in your own data folder instead.")
          .arg(NativePath(choice.ExeDir));
  }
  return {};
}

QString FolderStatusText(const ProgramFolderChoice& choice) {
  if (choice.Reason != FolderReason::ReadOnlyProgram) return {};
  return QStringLiteral("Files in %1: the program's folder %2 cannot be written")
      .arg(NativePath(choice.Folder), NativePath(choice.ExeDir));
}

QString FirstStartNote(const ProgramFolderChoice& choice, bool seededNow) {
  if (choice.Reason != FolderReason::ReadOnlyProgram || !seededNow) return {};
  QString note = QStringLiteral(
                     "The program's folder %1 cannot be written, so Vorlith keeps its "
                     "files in %2 from now on, which has been given the sample world.")
                     .arg(NativePath(choice.ExeDir), NativePath(choice.Folder));
  // The player's own files in the program's folder: what they changed and marked so far.
  QStringList own;
  for (const char* name : {"User.dat", "Markers.dat"}) {
    const QString found = FindFile(choice.ExeDir, QString::fromLatin1(name));
    if (!found.isEmpty()) own << QFileInfo(found).fileName();
  }
  if (!own.isEmpty()) {
    const bool one = own.size() == 1;
    note +=
        QStringLiteral(
            "\n\nYour %1 in %2 %3 not used now. To go on with %4, end Vorlith "
            "and copy %4 into %5, or make %2 writable for you.")
            .arg(own.join(QStringLiteral(" and ")), NativePath(choice.ExeDir),
                 one ? QStringLiteral("is") : QStringLiteral("are"),
                 one ? QStringLiteral("it") : QStringLiteral("them"), NativePath(choice.Folder));
  }
  return note;
}

void SetFolderInUse(const ProgramFolderChoice& choice) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  app->setProperty(kFolderInUseProperty,
                   QVariantMap{{QStringLiteral("Folder"), choice.Folder},
                               {QStringLiteral("Seed"), choice.SeedWhenEmpty},
                               {QStringLiteral("Reason"), static_cast<int>(choice.Reason)},
                               {QStringLiteral("ExeDir"), choice.ExeDir}});
}

ProgramFolderChoice FolderInUse() {
  const QCoreApplication* app = QCoreApplication::instance();
  if (!app) return {};
  const QVariantMap m = app->property(kFolderInUseProperty).toMap();
  if (m.isEmpty()) return {};
  return {m.value(QStringLiteral("Folder")).toString(), m.value(QStringLiteral("Seed")).toBool(),
          static_cast<FolderReason>(m.value(QStringLiteral("Reason")).toInt()),
          m.value(QStringLiteral("ExeDir")).toString()};
}
