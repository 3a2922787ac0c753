// Case-insensitive lookup of data files in the program folder: a name matches the folder entry
// whose lower-cased name equals its lower-cased name, on every file system.
#pragma once

#include <QString>
#include <QStringList>

// Full path of the file in folder matching name without regard to case (an exact match is
// preferred); empty when there is none. Only regular files (or links to them) count.
QString FindFile(const QString& folder, const QString& name);
// When folder holds an entry of that name (any case) that is no regular file, nor a link to
// one: what it is ("a directory", "a named pipe (FIFO)", "a link to a file that does not
// exist", ...), and in *entry (when given) the entry's name as the folder spells it. Empty when
// there is no such entry.
QString NotAFile(const QString& folder, const QString& name, QString* entry = nullptr);
// Where a save of name goes: the existing file's path (keeping its spelling), or folder/name.
// Any folder part in name is dropped.
QString SavePath(const QString& folder, const QString& name);
// File names (no folder) of the files in folder whose lower-cased name ends with suffix
// (lower case, e.g. ".map"), sorted by lower-cased name, one per lower-cased name.
QStringList ListFiles(const QString& folder, const QString& suffix);

// Removes what an atomic save cut short leaves beside a data file: the save writes a copy named
// like the file plus "." and six random letters ("User.dat.KUBdSD") and renames it over the
// file, so a stop between the two leaves the copy. Only regular files named so for one of the
// program's data files (User.dat, Markers.dat, Updates.dat, Places.dat, *.map, any letter case)
// go, and only while that data file exists (without it the copy may be all there is of a first
// save). The six letters must mix upper and lower case, as the save's random letters do with
// the odds of 31 to 1: a user's "User.dat.backup" or "Town.map.BEFORE" stays. Returns the names
// removed.
QStringList RemoveSaveLeftovers(const QString& folder);
