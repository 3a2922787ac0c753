#pragma once
// Opening files that a player may have replaced by something else. Only a regular file (or a
// link to one) is ever opened: opening a named pipe waits for a writer that never comes, a
// device may do something on open, and a directory holds no data. What was found instead is
// named so that the message can say it.

#include <QFile>
#include <QString>

enum class FileKind { Missing, Regular, Directory, Pipe, Device, Socket, DanglingLink, Other };

// The kind of path, following links; a link whose target does not exist (or a loop of links)
// is DanglingLink. Nothing is opened.
FileKind KindOfFile(const QString& path);
// The kind as it goes into a message: "a directory", "a named pipe (FIFO)", ...
QString KindName(FileKind kind);
// Whether a file may be (re)written at path: nothing is there yet, or a regular file is.
inline bool MayWriteAt(FileKind kind) {
  return kind == FileKind::Missing || kind == FileKind::Regular;
}

// Opens path read-only when it is a regular file. Otherwise file stays closed, kind tells what
// was found and error says why, as a phrase for a message ("it is a directory, not a file").
// The type is checked again on the open handle, so a file swapped for a pipe in between is
// refused too.
bool OpenRegularFile(const QString& path, QFile& file, FileKind& kind, QString& error);

// Creates path as a new, empty regular file of the program's own and opens it for writing.
// Whatever stood there under that name (an earlier file, a link, a named pipe) is removed
// first, and the new file is made with O_EXCL: a link is never followed, a pipe never opened
// (which would block). A directory there is not removed: -1, as for every failure, with the
// reason as a phrase in error ("it is a directory, not a file"). Returns the descriptor.
int CreateFreshFile(const QString& path, QString& error);
