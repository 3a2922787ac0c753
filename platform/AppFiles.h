#pragma once
// Where the program keeps its files: its folder (the executable's), the settings file named
// after the executable, and the help file.

#include <QString>

// The executable's folder.
QString ProgramFolder();
// programFile with its extension replaced by ".ini" (or ".ini" appended when it has none).
QString SettingsPathFor(const QString& programFile);
// The settings file of this run: the executable's own path with ".ini".
QString SettingsFilePath();
// The settings file kept in folder: the executable's file name with ".ini" ("vorlith.ini").
QString SettingsFileIn(const QString& folder);
// The contents page of the user guide: "help/index.html" beside the executable (a build), or
// in the installation's share/vorlith/help.
QString GuideContentsFile(const QString& exeDir);
// The help file the application was given at start ("Vorlith.hlp" in the program folder).
void SetHelpFile(const QString& path);
QString HelpFile();
