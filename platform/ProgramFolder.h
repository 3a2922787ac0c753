#pragma once
// Which folder the program keeps its files in (data files and the settings file), why, and how
// the folder is made ready: created, checked for writing, locked against a second program and,
// when new, given the sample world. A program run from its build folder (or any writable
// folder of its own) uses that folder; an installed one, whose folder is not the user's to
// write, uses the user's data folder, and so does one whose own folder cannot be written (and
// it goes on doing so once the player's files are there, though the folder can be written
// again); "--data FOLDER" names one.

#include <QString>
#include <QStringList>
#include <memory>

class FolderLock;
struct FolderLockRefusal;
class SettingsStore;

struct ProgramFolderFacts {
  QString ExeDir;                // the executable's folder
  bool ExeDirWritable = false;   // a file can be created there (a full disk counts as writable)
  bool Installed = false;        // the executable lies in an installation (bin/ beside share/)
  QString DataOption;            // the folder of "--data", empty when not given
  bool DataOptionGiven = false;  // "--data" was given, with a folder or an empty one
  QString UserDataDir;           // the user's data folder for the program
  // The program folder in whose place the user's data folder keeps the player's files, as the
  // settings file there records it (see RememberFolderInUse); empty when it records none.
  QString UserDataInPlaceOf;
};

// Why the folder in use is the one it is.
enum class FolderReason {
  OwnFolder,        // the executable's own folder
  DataOption,       // named with --data
  Installed,        // the user's data folder of an installed program
  ReadOnlyProgram,  // the user's data folder, because the executable's folder cannot be written
  // The user's data folder: the player's files have been kept there since the executable's
  // folder could not be written, and it can be written again now. Going back to the
  // executable's folder would hide them.
  FollowsFiles,
};

struct ProgramFolderChoice {
  QString Folder;              // empty: --data named no folder, which is refused
  bool SeedWhenEmpty = false;  // give it the sample world when it holds no world yet
  FolderReason Reason = FolderReason::OwnFolder;
  QString ExeDir;  // the executable's folder, named when it is not the one used
};

ProgramFolderChoice ChooseProgramFolder(const ProgramFolderFacts& facts);

// What the start says when --data names no folder ("--data \"\"").
QString EmptyDataOptionText();

// Whether folder holds a world: the map picture or the places database (any letter case).
bool HoldsWorld(const QString& folder);

struct FolderReady {
  bool Ok = true;
  QString Error;  // what went wrong, as a sentence for the player
  // The folder can be used but its disk takes no more data now (full, or over the player's
  // quota): the program starts and shows the world, but no save can succeed until space is
  // freed. The system's words for it.
  QString Full;
};

// Creates folder (and the folders above it) when it does not exist, and checks that a file can
// be written there. A folder that cannot be made or written is refused with what happened
// ("... is a file, not a folder", "... Permission denied"), so that the program can say so
// before it starts on an empty world. A full disk is no reason to refuse: it is told in Full.
FolderReady PrepareFolder(const QString& folder);
// The note at start for a folder whose disk is full (ready.Full not empty).
QString FullDiskNote(const QString& folder, const FolderReady& ready);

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
  QStringList Copied;   // file names copied
  QStringList Changed;  // files of the shipped list left out: their bytes are no longer those
};

// The list of the files a sample world ships with, beside them: one line per file, its SHA-256
// in hexadecimal, two blanks and its name (as sha256sum writes it). The world's generator
// writes it.
QString ShippedListName();

// Creates folder when needed and copies into it the sample world of sampleDir (the map
// picture, Places.dat, Updates.dat and the town plans) as it was shipped: the files of the
// shipped list whose bytes are still the shipped ones, and that folder lacks (compared without
// regard to letter case). Nothing there is ever overwritten. A folder a program ran from holds
// the player's files too (their plans, a plan they changed, a downloaded database): none of
// those is copied. Without a shipped list the plans cannot be told apart, and only the map
// picture and the two databases are taken.
SeedResult SeedFolder(const QString& folder, const QString& sampleDir);

// The facts of this run (the executable's folder, a write test there, an installation's sample
// world beside it, what the user's data folder records) for the --data option (given: it was
// on the command line, with dataOption as its folder).
ProgramFolderFacts ProgramFolderFactsFor(const QString& dataOption, bool given);
// The program folder recorded in the settings file of userDataDir as the one whose files it
// keeps; empty when none is. Reads without changing anything.
QString RecordedInPlaceOf(const QString& userDataDir);
// Records in the settings of the folder in use the program folder it stands in for, when it is
// the user's data folder in place of the executable's (ReadOnlyProgram, FollowsFiles); so that
// later starts keep to it.
void RememberFolderInUse(SettingsStore& settings, const ProgramFolderChoice& choice);
// Where an installation keeps the sample world, relative to the executable's folder.
QString InstalledSampleWorld(const QString& exeDir);
// The sample world of this run: the installed one, else the executable's folder when it holds
// a world (a build folder); empty when there is none.
QString SampleWorldFolder(const QString& exeDir);

// ---- What the player is told about the folder -------------------------------------------

// Why choice.Folder holds the files, in a sentence or two (the About box shows it).
QString FolderReasonText(const ProgramFolderChoice& choice);
// The status bar's text about the folder in use: empty when it is the one the player expects,
// a short line naming it and why when it is not (the program's own folder cannot be written,
// or could not when the player's files went there).
QString FolderStatusText(const ProgramFolderChoice& choice);
// The message shown when the program starts on the user's data folder for the first time
// (seededNow: it was just given the sample world) because its own folder cannot be written;
// it names the player's own files left there. Empty when there is nothing to say.
QString FirstStartNote(const ProgramFolderChoice& choice, bool seededNow);

// The folder this run uses, recorded once at start so that the windows can tell about it.
void SetFolderInUse(const ProgramFolderChoice& choice);
// What SetFolderInUse recorded; an empty Folder when nothing was.
ProgramFolderChoice FolderInUse();
