#pragma once
// Which folder the program keeps its files in (data files and the settings file), and how a
// new folder gets the sample world. A program run from its build folder (or any writable
// folder of its own) uses that folder; an installed one, whose folder is not the user's to
// write, uses the user's data folder; "--data FOLDER" names one.

#include <QString>
#include <QStringList>

struct ProgramFolderFacts {
  QString ExeDir;               // the executable's folder
  bool ExeDirWritable = false;  // a file can be created there
  bool Installed = false;       // the executable lies in an installation (bin/ beside share/)
  QString DataOption;           // the folder of "--data", empty when not given
  QString UserDataDir;          // the user's data folder for the program
};

struct ProgramFolderChoice {
  QString Folder;
  bool SeedWhenEmpty = false;  // give it the sample world when it holds no world yet
};

ProgramFolderChoice ChooseProgramFolder(const ProgramFolderFacts& facts);

// Whether folder holds a world: the map picture or the places database (any letter case).
bool HoldsWorld(const QString& folder);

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
