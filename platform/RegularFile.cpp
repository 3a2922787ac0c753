/*
 * Finds out what stands at a path and opens or creates only regular files, with system calls on
 * Unix and through Qt elsewhere. KindOfFile judges by name without opening. On Unix the open
 * descriptor is then judged again by fstat, because the name may lead elsewhere by that time. A
 * failed open or creation leaves a phrase in error, made from the kind or from the system's
 * message.
 */
#include "platform/RegularFile.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

QString NotAFile(FileKind kind) {
  return QStringLiteral("it is %1, not a file").arg(KindName(kind));
}

#ifdef Q_OS_UNIX
FileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  if (S_ISFIFO(mode)) return FileKind::Pipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
  if (S_ISSOCK(mode)) return FileKind::Socket;
  return FileKind::Other;
}

QString SystemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }
#endif

}  // namespace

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
  return QStringLiteral("something other than a file");
}

#ifdef Q_OS_UNIX

FileKind KindOfFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::stat(name.constData(), &st) == 0) return KindOfMode(st.st_mode);
  // Saved at once, since the lstat below may overwrite errno.
  const int failure = errno;
  // stat follows links and lstat does not, so a link found here is one whose target stat could not
  // reach.
  if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode)) return FileKind::DanglingLink;
  // ENOTDIR comes from a path such as a/b where a is a regular file, so nothing can be there.
  // Other failures, such as a directory that may not be searched, give Other, which MayWriteAt
  // does not take for a free place.
  return failure == ENOENT || failure == ENOTDIR ? FileKind::Missing : FileKind::Other;
}

bool OpenRegularFile(const QString& path, QFile& file, FileKind& kind, QString& error) {
  kind = KindOfFile(path);
  if (kind == FileKind::Missing) {
    error = QStringLiteral("the file is missing");
    return false;
  }
  if (kind != FileKind::Regular) {
    error = NotAFile(kind);
    return false;
  }
  // Non-blocking, so that a pipe put in place after the check cannot hold the open; a regular
  // file reads the same either way.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = SystemError(errno);
    return false;
  }
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    // The caller gets the kind of what was really opened, not the Regular of the first check.
    kind = known ? KindOfMode(st.st_mode) : FileKind::Other;
    ::close(fd);
    error = NotAFile(kind);
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  file.setFileName(path);
  // On success file owns fd and closes it; on failure it is closed here.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    error = file.errorString();
    return false;
  }
  return true;
}

int CreateFreshFile(const QString& path, QString& error) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  // lstat sees a link itself, and unlink removes the link, not its target.
  if (::lstat(name.constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error = NotAFile(FileKind::Directory);
      return -1;
    }
    // ENOENT means the name went away in between, which is the state wanted here.
    if (::unlink(name.constData()) != 0 && errno != ENOENT) {
      error = SystemError(errno);
      return -1;
    }
  }
  // If anything takes the name after the unlink, O_EXCL makes the open fail. The umask narrows
  // 0666.
  const int fd = ::open(name.constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = SystemError(errno);
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = NotAFile(FileKind::Other);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

#else

FileKind KindOfFile(const QString& path) {
  const QFileInfo info(path);
  // exists() follows links, so this test must come before the one for Missing, which a dangling
  // link would also pass.
  if (info.isSymLink() && !info.exists()) return FileKind::DanglingLink;
  if (!info.exists()) return FileKind::Missing;
  if (info.isDir()) return FileKind::Directory;
  return info.isFile() ? FileKind::Regular : FileKind::Other;
}

bool OpenRegularFile(const QString& path, QFile& file, FileKind& kind, QString& error) {
  kind = KindOfFile(path);
  if (kind != FileKind::Regular) {
    error = kind == FileKind::Missing ? QStringLiteral("the file is missing") : NotAFile(kind);
    return false;
  }
  file.setFileName(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return false;
  }
  return true;
}

#endif
