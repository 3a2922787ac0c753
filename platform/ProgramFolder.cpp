/*
 * Decides which folder holds the program's files and makes it usable. ProgramFolderFactsFor
 * collects what is true of this run, and ChooseProgramFolder turns those facts into a folder and a
 * reason without probing the disk itself. Separate steps create and test the folder, lock it and
 * copy the sample world into it, reporting failures as sentences for the player.
 * RememberFolderInUse leaves a record that RecordedInPlaceOf reads at a later start, so one run's
 * choice can steer the next. The reason selects the texts shown, and a property of the application
 * object carries the choice to whoever asks FolderInUse.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVariantMap>

#include "platform/AppFiles.h"
#include "platform/FolderLock.h"
#include "platform/IniValues.h"
#include "platform/SettingsKeys.h"
#include "platform/SettingsStore.h"
#include "world/FileNames.h"
#include "world/FileSystem.h"

namespace {

// Must stay in lower case: IsWorldFile compares it with a name already turned to lower case, so a
// capital here would make the map picture unrecognisable there.
const QString MapPicture = QStringLiteral("velmarch.bmp");
const QString PlacesFile = QStringLiteral("Places.dat");

// Without a list of what was shipped, the files that are surely not the player's own: the
// program never writes them (a download replaces Places.dat whole, as a new database).
bool IsWorldFile(const QString& name) {
  const QString lower = name.toLower();
  return lower == MapPicture || lower == QLatin1String("places.dat") ||
         lower == QLatin1String("updates.dat");
}

using WriteTest = WriteProbe;

WriteTest TryWriting(const QString& folder) { return ProbeWriting(QDir::cleanPath(folder)); }

// The probe's Full is ignored here, so a folder on a full disk still passes; an empty Refused is
// the whole test.
bool CanWriteIn(const QString& folder) { return TryWriting(folder).Refused.isEmpty(); }

QString NativePath(const QString& path) { return QDir::toNativeSeparators(path); }

FolderReady Refused(const QString& why) { return {false, why, {}}; }

// SetFolderInUse and FolderInUse share this key; a different spelling in either would make the
// recorded choice read as absent.
const char kFolderInUseProperty[] = "ProgramFolderInUse";

}  // namespace

// The order of the tests is the order of precedence: --data, installation, unwritable folder,
// earlier record, own folder. Each test relies on those before it having failed, so moving one
// changes both the folder and the reason told to the player.
ProgramFolderChoice ChooseProgramFolder(const ProgramFolderFacts& facts) {
  if (facts.DataOptionGiven || !facts.DataOption.isEmpty()) {
    // An empty folder would quietly be the current one, which the player did not name.
    if (facts.DataOption.isEmpty()) return {{}, false, FolderReason::DataOption, facts.ExeDir};
    // A relative folder is resolved against the current directory now, so the choice keeps naming
    // the same place if the current directory changes later.
    return {QDir(facts.DataOption).absolutePath(), true, FolderReason::DataOption, facts.ExeDir};
  }
  // Tested before writability, so an installed program in a read-only folder gets the reason
  // Installed: no status text, no first-start note and no record from RememberFolderInUse.
  if (facts.Installed) return {facts.UserDataDir, true, FolderReason::Installed, facts.ExeDir};
  if (!facts.ExeDirWritable)
    return {facts.UserDataDir, true, FolderReason::ReadOnlyProgram, facts.ExeDir};
  // Writable again: the player's files stay where they have been kept since it was not.
  if (!facts.UserDataInPlaceOf.isEmpty() &&
      QDir::cleanPath(facts.UserDataInPlaceOf) == QDir::cleanPath(facts.ExeDir))
    return {facts.UserDataDir, true, FolderReason::FollowsFiles, facts.ExeDir};
  // Reached when the folder is writable and the record is empty or names another folder. A program
  // moved from /a to /b, with /a recorded, therefore uses /b.
  return {facts.ExeDir, false, FolderReason::OwnFolder, facts.ExeDir};
}

QString EmptyDataOptionText() {
  return QStringLiteral(
      "--data was given without a folder. Name the folder for Vorlith's files after it (--data "
      "FOLDER), or leave the option out.");
}

// Walks up to the nearest existing folder, makes the missing ones from there down, then tests
// writing. For /home/p/x/y with only /home/p present, missing becomes /home/p/x, /home/p/x/y.
// Folders already made stay when a later one fails.
FolderReady PrepareFolder(const QString& folder) {
  // Cleaning also drops a trailing slash. With one left on, QFileInfo::path() would return the
  // same folder without the slash instead of its parent.
  const QString path = QDir::cleanPath(QDir(folder).absolutePath());
  // The folders to make, from the deepest one that exists downwards. A path that cannot even
  // be looked at (a folder above it is closed to us) counts as missing: making it says why.
  QStringList missing;
  QString existing = path;
  while (KindOfFile(existing) == FileKind::Missing || KindOfFile(existing) == FileKind::Other) {
    const QString parent = QFileInfo(existing).path();
    // The root is its own parent; without this test the loop would not end when even the root
    // cannot be looked at.
    if (parent == existing) break;
    missing.prepend(existing);
    existing = parent;
  }
  const FileKind kind = KindOfFile(existing);
  // The path's nearest existing part may be a file: for /a/notes.txt/data, the message names
  // /a/notes.txt as the obstacle rather than the folder asked for.
  if (kind != FileKind::Directory) {
    const QString what = kind == FileKind::Regular ? QStringLiteral("a file") : KindName(kind);
    return Refused(QStringLiteral("The folder %1 cannot be created: %2 is %3, not a folder.")
                       .arg(NativePath(path), NativePath(existing), what));
  }
  // Outermost first, since each parent was put in front of its child; MakeFolder is thus asked for
  // a folder whose parent exists. The list is empty when the folder was there already.
  for (const QString& part : missing) {
    const QString error = MakeFolder(part);
    if (error.isEmpty()) continue;
    if (part == path)
      return Refused(
          QStringLiteral("The folder %1 cannot be created (%2).").arg(NativePath(path), error));
    return Refused(QStringLiteral("The folder %1 cannot be created: %2 could not be made (%3).")
                       .arg(NativePath(path), NativePath(part), error));
  }
  // Tested even for a folder just created, as being able to make it does not prove that files can
  // be written in it.
  const WriteTest test = TryWriting(path);
  if (!test.Refused.isEmpty())
    return Refused(QStringLiteral("The folder %1 cannot be written (%2).")
                       .arg(NativePath(path), test.Refused));
  // Ok with a Full text is a valid result: the caller has to look at Full too, which FullDiskNote
  // turns into a message.
  return {true, {}, test.Full};
}

QString FullDiskNote(const QString& folder, const FolderReady& ready) {
  if (ready.Full.isEmpty()) return {};
  return QStringLiteral(
             "The disk that holds %1 takes no more data (%2). Vorlith shows the world, but "
             "nothing can be saved until space is freed: every save that fails says so and "
             "leaves the file as it was.")
      .arg(NativePath(QDir::cleanPath(QDir(folder).absolutePath())), ready.Full);
}

QString FolderLockPath(const QString& folder) { return FolderLock::LockFilePath(folder); }

QString FolderLockText(const QString& folder, const FolderLockRefusal& refusal) {
  const QString where = NativePath(QDir::cleanPath(QDir(folder).absolutePath()));
  // A refusal without a path still names a file, the one FolderLockPath works out for the folder.
  const QString file = NativePath(refusal.Path.isEmpty() ? FolderLockPath(folder) : refusal.Path);
  if (refusal.Why == FolderLockRefusal::Cause::HeldByAnother) {
    // Only a running process holds a lock: the system drops it when the process ends.
    const QString owner =
        refusal.HolderPid > 0
            ? QStringLiteral("another Vorlith (process %1)").arg(refusal.HolderPid)
            : QStringLiteral(
                  "another Vorlith (one whose process cannot be seen from here, as "
                  "one on another computer)");
    return QStringLiteral(
               "The folder %1 is in use by %2. Two programs on one folder would lose "
               "each other's changes, so this one ends: go on in the one that runs, or "
               "start this one with --data and another folder.")
        .arg(where, owner);
  }
  // From the most specific cause to the least: a link, then something that is neither missing nor
  // a regular file, then the system's own words. The first that fits is told, as it says best what
  // the player has to remove.
  QString what;
  if (refusal.IsLink)
    what = QStringLiteral("%1 is a link, which Vorlith does not follow").arg(file);
  else if (refusal.Found != FileKind::Missing && refusal.Found != FileKind::Regular)
    what = QStringLiteral("%1 is %2, not a file").arg(file, KindName(refusal.Found));
  else if (!refusal.System.isEmpty())
    what = QStringLiteral("%1 cannot be opened and locked (%2)").arg(file, refusal.System);
  else
    what = QStringLiteral("%1 cannot be opened and locked").arg(file);
  return QStringLiteral(
             "The folder %1 cannot be locked for this program: %2. No program uses that file "
             "while none runs on the folder: remove it (or make it a file you may write), or "
             "start Vorlith with --data and another folder.")
      .arg(where, what);
}

std::unique_ptr<FolderLock> LockProgramFolder(const QString& folder, QString& error) {
  FolderLockRefusal refusal;
  std::unique_ptr<FolderLock> lock = FolderLock::Take(folder, refusal);
  // error is written on refusal alone; after success it keeps whatever the caller had in it, so
  // test the returned pointer and not the text.
  if (!lock) error = FolderLockText(folder, refusal);
  return lock;
}

bool HoldsWorld(const QString& folder) {
  return !FindFile(folder, MapPicture).isEmpty() || !FindFile(folder, PlacesFile).isEmpty();
}

QString ShippedListName() { return QStringLiteral("sample-world.sha256"); }

namespace {

// An empty Sha256 marks a file taken by name, without a shipped list; SeedFolder then copies it
// without comparing its bytes.
struct ShippedFile {
  QString Name;
  QByteArray Sha256;  // hexadecimal, lower case
};

// The shipped list of sampleDir; false when it has none (or it cannot be read).
bool ReadShippedList(const QString& sampleDir, std::vector<ShippedFile>& files) {
  QFile list(QDir(sampleDir).filePath(ShippedListName()));
  if (!list.open(QIODevice::ReadOnly)) return false;
  // A few dozen lines; anything far larger is no list of ours.
  const QByteArray text = list.read(1 << 20);
  for (QByteArray line : text.split('\n')) {
    line = line.trimmed();
    const qsizetype blank = line.indexOf(' ');
    // A SHA-256 in hexadecimal is 64 digits, so the first blank of a proper line is at index 64.
    // Empty lines and lines of another shape are skipped without an error. The digits themselves
    // are not checked: a wrong one just matches no file later.
    if (blank != 64) continue;
    QByteArray name = line.mid(blank).trimmed();
    if (name.startsWith('*')) name.remove(0, 1);  // sha256sum's mark of a binary file
    const QString file = QString::fromUtf8(name);
    // A name, never a path: nothing outside the sample world is copied.
    if (file.isEmpty() || file.contains(u'/') || file.contains(u'\\') || file == u".." ||
        file == u".")
      continue;
    // Lower case to match toHex(), whose digits are lower case; the comparison in SeedFolder is
    // byte by byte.
    files.push_back({file, line.left(64).toLower()});
  }
  return true;
}

// Empty when the file cannot be opened or read to its end. That equals no listed sum, so
// SeedFolder counts such a file as changed and leaves it out.
QByteArray Sha256Of(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return {};
  return hash.result().toHex();
}

}  // namespace

// Builds the list of candidates, then decides file by file. Ok turns false when the folder cannot
// be made or a copy fails; files left out because they are present or changed do not count as
// failures.
SeedResult SeedFolder(const QString& folder, const QString& sampleDir) {
  SeedResult r;
  if (!QDir().mkpath(folder)) {
    r.Ok = false;
    r.Error = QStringLiteral("The folder %1 could not be created.").arg(NativePath(folder));
    return r;
  }
  // No sample world is a success with nothing copied; the folder has still been created.
  if (sampleDir.isEmpty()) return r;
  const QDir from(sampleDir);
  std::vector<ShippedFile> shipped;
  // The choice by name applies when the list cannot be opened. A list that opens but has no usable
  // line gives an empty set, and nothing is copied.
  if (!ReadShippedList(sampleDir, shipped)) {
    for (const QString& name : from.entryList(QDir::Files, QDir::Name))
      if (IsWorldFile(name)) shipped.push_back({name, {}});
  }
  for (const ShippedFile& file : shipped) {
    const QString source = FindFile(sampleDir, file.Name);
    // The second test is what protects the player's files: a name already in the folder is passed
    // over before any copying. It also makes a repeated call harmless, as it adds just what is
    // still lacking.
    if (source.isEmpty() || !FindFile(folder, file.Name).isEmpty()) continue;
    if (!file.Sha256.isEmpty() && Sha256Of(source) != file.Sha256) {
      r.Changed << QFileInfo(source).fileName();
      continue;
    }
    // The name as it stands in the sample folder, whose letter case may differ from the list's.
    const QString name = QFileInfo(source).fileName();
    // One failed copy does not stop the others: Copied may hold names although Ok is false, and
    // Error gains a line for each failure.
    if (!QFile::copy(source, QDir(folder).filePath(name))) {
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
  // The ".." stays in the result: /usr/bin gives /usr/bin/../share/vorlith/world.
  // SampleWorldFolder cleans it to /usr/share/vorlith/world before handing it on.
  return QDir(exeDir).absoluteFilePath(QStringLiteral("../share/vorlith/world"));
}

QString SampleWorldFolder(const QString& exeDir) {
  const QString installed = QDir::cleanPath(InstalledSampleWorld(exeDir));
  if (QFileInfo(installed).isDir()) return installed;
  if (HoldsWorld(exeDir)) return exeDir;
  return {};
}

// Needs the application object to exist with its names set: applicationDirPath depends on the
// object, and the user's data folder is derived from the application's names.
ProgramFolderFacts ProgramFolderFactsFor(const QString& dataOption, bool given) {
  ProgramFolderFacts facts;
  facts.ExeDir = QCoreApplication::applicationDirPath();
  facts.ExeDirWritable = CanWriteIn(facts.ExeDir);
  // Both halves are needed: a program folder that holds a world of its own is not treated as
  // installed, even with a share folder beside it.
  facts.Installed =
      QFileInfo(InstalledSampleWorld(facts.ExeDir)).isDir() && !HoldsWorld(facts.ExeDir);
  facts.DataOption = dataOption;
  facts.DataOptionGiven = given;
  facts.UserDataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // Has to follow UserDataDir, whose settings file it reads.
  facts.UserDataInPlaceOf = RecordedInPlaceOf(facts.UserDataDir);
  return facts;
}

QString RecordedInPlaceOf(const QString& userDataDir) {
  if (userDataDir.isEmpty()) return {};
  // Read as the store reads it, but without its mends: a damaged file is the store's to tell
  // about when the window opens it.
  QFile file;
  FileKind kind = FileKind::Missing;
  QString error;
  // A missing file, something that is no regular file and a failed opening all read as no record;
  // kind and error are dropped on purpose of the call's signature alone.
  if (!OpenRegularFile(SettingsFileIn(userDataDir), file, kind, error)) return {};
  const ParsedSettings parsed = ParseSettingsText(file.read(MaxSettingsBytes), OwnSettings());
  // The index is negative when there is no such entry, hence the test before the cast to an
  // unsigned type.
  const int at =
      FindSettingsEntry(parsed.Entries, QString(FolderKey::Section), QString(FolderKey::InPlaceOf));
  return at < 0 ? QString() : parsed.Entries[static_cast<size_t>(at)].Value;
}

void RememberFolderInUse(SettingsStore& settings, const ProgramFolderChoice& choice) {
  if (choice.Reason != FolderReason::ReadOnlyProgram && choice.Reason != FolderReason::FollowsFiles)
    return;
  // ChooseProgramFolder compares this with the executable's folder at a later start. FollowsFiles
  // writes it again, so the record survives for the starts after that.
  WriteIniString(settings, FolderKey::Section, FolderKey::InPlaceOf, choice.ExeDir);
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
    case FolderReason::FollowsFiles:
      return QStringLiteral(
                 "Your files have been kept in your own data folder since the program's folder "
                 "%1 could not be written, and Vorlith goes on using them here, though that "
                 "folder can be written again. To go back to it, end Vorlith and move your "
                 "files from here into it (User.dat, Markers.dat, your plans and vorlith.ini).")
          .arg(NativePath(choice.ExeDir));
  }
  // Reached by a value outside the enumeration, which the cast from a stored number in FolderInUse
  // does not rule out.
  return {};
}

QString FolderStatusText(const ProgramFolderChoice& choice) {
  if (choice.Reason == FolderReason::ReadOnlyProgram)
    return QStringLiteral("Files in %1: the program's folder %2 cannot be written")
        .arg(NativePath(choice.Folder), NativePath(choice.ExeDir));
  if (choice.Reason == FolderReason::FollowsFiles)
    return QStringLiteral(
               "Files in %1, kept there since the program's folder %2 could not be "
               "written")
        .arg(NativePath(choice.Folder), NativePath(choice.ExeDir));
  return {};
}

QString FirstStartNote(const ProgramFolderChoice& choice, bool seededNow) {
  // FollowsFiles gets no note, since its files were moved over in an earlier run; without fresh
  // seeding this is not the first start.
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
    // All five values go in with one arg call, so a "%1" inside a folder's name is not taken for a
    // placeholder. With both files found it reads "User.dat and Markers.dat in ... are not used
    // now", and "them" fills both places of %4.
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
  // The reason is stored as a plain int, which QVariant holds without the enumeration being
  // registered; FolderInUse casts it back. The four keys must match those read there.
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
  // The values follow the order of ProgramFolderChoice's fields; reordering the struct means
  // reordering this list and those in ChooseProgramFolder.
  return {m.value(QStringLiteral("Folder")).toString(), m.value(QStringLiteral("Seed")).toBool(),
          static_cast<FolderReason>(m.value(QStringLiteral("Reason")).toInt()),
          m.value(QStringLiteral("ExeDir")).toString()};
}
