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

// Removes what a save stopped before its end left behind: the temporary file of an AtomicFile
// (see IsSaveLeftover), which is the whole of a stopped save's data only until its rename, and
// a save that was not renamed has not happened. Only regular files so named go; every other
// file stays, whatever its name ("User.dat.Backup" and "Town.map.Before" are the player's).
// Returns the names removed.
QStringList RemoveSaveLeftovers(const QString& folder);
