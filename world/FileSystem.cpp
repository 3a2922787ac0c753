/*
 * Holds the part of SystemFile and of the kind phrases that is the same on each system. Assignment
 * and destruction go through the system's own Close and drop its error, so a caller that has to
 * know whether closing failed calls Close first.
 */
#include "world/FileSystem.h"

SystemFile& SystemFile::operator=(SystemFile&& other) noexcept {
  if (this != &other) {
    QString ignored;
    if (IsOpen()) Close(ignored);
    Handle = other.Handle;
    // other lets go of the handle, so that its destructor does not close it a second time.
    other.Handle = kNone;
  }
  return *this;
}

SystemFile::~SystemFile() {
  QString ignored;
  if (IsOpen()) Close(ignored);
}

QString KindName(FileKind kind) {
  switch (kind) {
    case FileKind::Missing:
      return QStringLiteral("missing");
    case FileKind::Regular:
      return QStringLiteral("a file");
    case FileKind::Directory:
      return QStringLiteral("a directory");
    case FileKind::Pipe:
      return QStringLiteral("a named pipe (FIFO)");
    case FileKind::Device:
      return QStringLiteral("a device");
    case FileKind::Socket:
      return QStringLiteral("a socket");
    case FileKind::DanglingLink:
      return QStringLiteral("a link to a file that does not exist");
    case FileKind::Other:
      break;
  }
  // Reached for Other, and for a value outside the enum.
  return QStringLiteral("something other than a file");
}

QString NotAFileText(FileKind kind) {
  return QStringLiteral("it is %1, not a file").arg(KindName(kind));
}

bool FoundRegularFile(const QString& path, FileKind& kind, QString& error) {
  kind = KindOfFile(path);
  if (kind == FileKind::Regular) return true;
  error = kind == FileKind::Missing ? QStringLiteral("the file is missing") : NotAFileText(kind);
  return false;
}
