// The calls the file layer makes of the system, one version per system side by side
// (FileSystemUnix.cpp, FileSystemWindows.cpp; the build takes the target's). Above this header
// nothing knows which system runs: paths are QStrings with forward slashes, failures phrases
// for a message in the system's words ("No space left on device", "There is not enough space
// on the disk").
//
// Links: on Unix a symbolic link, on Windows every reparse point (a symbolic link, a junction,
// a mount point). Where the file layer refuses to follow a link, it refuses all of them.
#pragma once

#include <QString>
#include <QtGlobal>

class QFile;

enum class FileKind { Missing, Regular, Directory, Pipe, Device, Socket, DanglingLink, Other };

// An open file of the system's own, for writing: a descriptor on Unix, a handle on Windows.
// It is closed when it goes (errors then unseen: Close says them).
class SystemFile {
 public:
  SystemFile() = default;
  ~SystemFile();
  SystemFile(SystemFile&& other) noexcept : Handle(other.Handle) { other.Handle = kNone; }
  SystemFile& operator=(SystemFile&& other) noexcept;
  SystemFile(const SystemFile&) = delete;
  SystemFile& operator=(const SystemFile&) = delete;

  // Takes over an open descriptor (Unix) or handle (Windows), closing it when it goes.
  static SystemFile Adopt(qintptr native) { return SystemFile(native); }
  bool IsOpen() const { return Handle != kNone; }
  qintptr Native() const { return Handle; }

  // Every byte, going on after short writes and interruptions; a write the system refuses, or
  // one that writes nothing (no room), is a failure with its reason in error.
  bool WriteAll(const char* data, qint64 size, QString& error);
  // The file's data to the disk: a file system may say only now that the disk is full.
  bool Sync(QString& error);
  bool Close(QString& error);

 private:
  static constexpr qintptr kNone = -1;
  explicit SystemFile(qintptr native) : Handle(native) {}
  qintptr Handle = kNone;
};

// The kind as it goes into a message: "a directory", "a named pipe (FIFO)", ...
QString KindName(FileKind kind);
// "it is a directory, not a file", ...
QString NotAFileText(FileKind kind);

// The system's text for one of its error codes (errno on Unix, GetLastError on Windows).
QString SystemErrorText(int code);

// What stands at path, links followed; a link to nothing (or a loop of links) is DanglingLink.
// Nothing is opened.
FileKind KindOfFile(const QString& path);
// Whether path itself is a link (see above), whatever it leads to.
bool IsLink(const QString& path);
// The name of the existing entry at path as the folder holds it: on a file system that
// matches names without regard to letter case (Windows), "user.dat" may find "USER.DAT".
QString NameOnDisk(const QString& path);
// Why this process may not write the existing file at path (its permissions, its read-only
// attribute), as a phrase ("it is read-only (Permission denied)"); empty when it may.
QString ReadOnlyReason(const QString& path);

// Creates path as a new, empty file for writing. Whatever stands there is neither opened nor
// followed: nameTaken says that the name was taken (by anything, a link too), error says why
// otherwise. The file is checked to be a regular one on its open handle.
SystemFile CreateNewFile(const QString& path, bool& nameTaken, QString& error);
// Creates path as a new, empty regular file of the program's own: whatever stood there under
// that name (an earlier file, a link, a named pipe) is removed first, never followed or opened.
// A directory there is not removed: a closed file, with the reason as a phrase in error ("it is
// a directory, not a file"), as for every failure.
SystemFile CreateFreshFile(const QString& path, QString& error);
// An unnamed file in folder, where the file system has them (on Linux, with /proc to name it
// later); a closed file elsewhere.
SystemFile CreateUnnamedFile(const QString& folder);
// Gives an unnamed file the name path; false with nameTaken when that name is taken.
bool NameUnnamedFile(const SystemFile& file, const QString& path, bool& nameTaken, QString& error);
// Gives file what the player set on the existing file like: its permissions (Unix), its
// attributes and its time of making (Windows).
void CopyPermissions(const SystemFile& file, const QString& like);
// Puts the closed file from in the place of to in one step, to replaced if it is there: there
// is always either the old file or the new one, whole, and the step itself is on the disk when
// this returns. from is gone then; after a failure both stay as they were.
bool PutFileInPlace(const QString& from, const QString& to, QString& error);
// Removes the file (or link) at path; false when nothing was removed.
bool RemoveFile(const QString& path);
// Makes the folder path, whose parent exists; one made at the same moment by someone else
// counts as made. Returns what went wrong, empty on success.
QString MakeFolder(const QString& path);

// The first step of OpenRegularFile in every system's version: kind is what stands at path, and
// unless it is a regular file, false with the reason in error.
bool FoundRegularFile(const QString& path, FileKind& kind, QString& error);
// Opens path read-only when it is a regular file (or a link to one). Otherwise file stays
// closed, kind tells what was found and error says why, as a phrase for a message ("it is a
// directory, not a file"). The type is checked again on the open handle, so a file swapped for
// a pipe or a device in between is refused too, and the open itself never waits for a writer.
bool OpenRegularFile(const QString& path, QFile& file, FileKind& kind, QString& error);

// Whether a file holding a block of data can be written in folder (permission bits do not tell:
// an administrator may write anywhere, a read-only mount refuses everyone): Refused says why no
// file can be made there, Full that one can be made but the disk takes no data (full, or over
// the player's quota), each in the system's words; both empty when it can. Nothing is left.
struct WriteProbe {
  QString Refused;
  QString Full;
};
WriteProbe ProbeWriting(const QString& folder);
