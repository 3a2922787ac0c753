#pragma once
// Which folder the program keeps its files in (data files and the settings file), why, and how
// the folder is made ready: created, checked for writing, locked against a second program and,
// when new, given the sample world. A program run from its build folder (or any writable
// folder of its own) uses that folder; an installed one, whose folder is not the user's to
// write, uses the user's data folder, and so does one whose own folder cannot be written;
// "--data FOLDER" names one.

#include <QString>
#include <QStringList>
#include <memory>

class FolderLock;
struct FolderLockRefusal;

struct ProgramFolderFacts {
  QString ExeDir;               // the executable's folder
  bool ExeDirWritable = false;  // a file can be created there
  bool Installed = false;       // the executable lies in an installation (bin/ beside share/)
  QString DataOption;           // the folder of "--data", empty when not given
  QString UserDataDir;          // the user's data folder for the program
};

// Why the folder in use is the one it is.
enum class FolderReason {
  OwnFolder,        // the executable's own folder
  DataOption,       // named with --data
  Installed,        // the user's data folder of an installed program
  ReadOnlyProgram,  // the user's data folder, because the executable's folder cannot be written
};

struct ProgramFolderChoice {
  QString Folder;
  bool SeedWhenEmpty = false;  // give it the sample world when it holds no world yet
  FolderReason Reason = FolderReason::OwnFolder;
  QString ExeDir;  // the executable's folder, named when it is not the one used
};

ProgramFolderChoice ChooseProgramFolder(const ProgramFolderFacts& facts);

// Whether folder holds a world: the map picture or the places database (any letter case).
bool HoldsWorld(const QString& folder);

struct FolderReady {
  bool Ok = true;
  QString Error;  // what went wrong, as a sentence for the player
};

// Creates folder (and the folders above it) when it does not exist, and checks that a file can
// be written there. A folder that cannot be made or written is refused with what happened
// ("... is a file, not a folder", "... Permission denied"), so that the program can say so
// before it starts on an empty world.
FolderReady PrepareFolder(const QString& folder);

// The lock file of folder (see FolderLock).
QString FolderLockPath(const QString& folder);

// Locks folder for this process (see FolderLock) for as long as the returned lock lives. Two
// programs on one folder would each write the files from their own state and lose what the
// other wrote, so a folder that another running program holds is refused: null, with error
// saying which process holds it. A lock that cannot be taken for another reason (a directory
// or a link where the lock file would be, no permission) is refused with what stands in the
// way and what to do about it. Nothing a program left behind keeps a folder locked.
std::unique_ptr<FolderLock> LockProgramFolder(const QString& folder, QString& error);
// The message for a folder that could not be locked.
QString FolderLockText(const QString& folder, const FolderLockRefusal& refusal);

struct SeedResult {
  bool Ok = true;
  QString Error;
  QStringList Copied;  // file names copied
};

// Creates folder when needed and copies into it every file of the sample world in sampleDir
// (the map picture, Places.dat, Updates.dat and the town plans) that folder lacks, compared
// without regard to letter case. Nothing there is ever overwritten.
SeedResult SeedFolder(const QString& folder, const QString& sampleDir);

// The facts of this run (the executable's folder, a write test there, an installation's sample
// world beside it) for dataOption.
ProgramFolderFacts ProgramFolderFactsFor(const QString& dataOption);
// Where an installation keeps the sample world, relative to the executable's folder.
QString InstalledSampleWorld(const QString& exeDir);
// The sample world of this run: the installed one, else the executable's folder when it holds
// a world (a build folder); empty when there is none.
QString SampleWorldFolder(const QString& exeDir);

// ---- What the player is told about the folder -------------------------------------------

// Why choice.Folder holds the files, in a sentence or two (the About box shows it).
QString FolderReasonText(const ProgramFolderChoice& choice);
// The status bar's text about the folder in use: empty when it is the one the player expects,
// a short line naming it and why when it is not (the program's own folder cannot be written).
QString FolderStatusText(const ProgramFolderChoice& choice);
// The message shown when the program starts on the user's data folder for the first time
// (seededNow: it was just given the sample world) because its own folder cannot be written;
// it names the player's own files left there. Empty when there is nothing to say.
QString FirstStartNote(const ProgramFolderChoice& choice, bool seededNow);

// The folder this run uses, recorded once at start so that the windows can tell about it.
void SetFolderInUse(const ProgramFolderChoice& choice);
// What SetFolderInUse recorded; an empty Folder when nothing was.
ProgramFolderChoice FolderInUse();
