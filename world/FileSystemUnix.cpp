// The file layer's system calls on Unix (see FileSystem.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "world/FileSystem.h"

namespace {

// The bytes live in a temporary: constData() of it is good only until the end of the full
// expression, so callers that need the name twice keep the QByteArray.
QByteArray Native(const QString& path) { return QFile::encodeName(path); }

FileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  if (S_ISFIFO(mode)) return FileKind::Pipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
  if (S_ISSOCK(mode)) return FileKind::Socket;
  return FileKind::Other;
}

int Fd(const SystemFile& file) { return static_cast<int>(file.Native()); }

// Opening never waits for a pipe's other end; the writes and reads after it may.
void EndNonBlocking(int fd) {
  // The flags are read first so that only O_NONBLOCK is cleared; if they cannot be read, the
  // descriptor stays as it is.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

}  // namespace

// strerror may reuse its buffer at the next call, so the text is copied into a QString at once.
QString SystemErrorText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

bool SystemFile::WriteAll(const char* data, qint64 size, QString& error) {
  const int fd = static_cast<int>(Handle);
  while (size > 0) {
    // At most 1 GiB per call, within what one write can take and report: 2.5 GiB goes out as 1, 1
    // and 0.5 GiB if no write falls short.
    const size_t part = static_cast<size_t>(std::min<qint64>(size, qint64(1) << 30));
    const ssize_t n = ::write(fd, data, part);
    // Interrupted before a byte was written: data and size are unchanged, so the same part is
    // tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = SystemErrorText(errno);
      return false;
    }
    if (n == 0) {  // nothing written and no reason given: no room
      error = SystemErrorText(ENOSPC);
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

bool SystemFile::Sync(QString& error) {
  if (::fsync(static_cast<int>(Handle)) == 0) return true;
  error = SystemErrorText(errno);
  return false;
}

bool SystemFile::Close(QString& error) {
  const int fd = static_cast<int>(Handle);
  // Forgotten before the close, whatever its result: the number may already belong to another file
  // after a failed close, and a second Close, as from the destructor, must not touch it. Closing a
  // closed file succeeds.
  Handle = kNone;
  if (fd < 0 || ::close(fd) == 0) return true;
  error = SystemErrorText(errno);
  return false;
}

FileKind KindOfFile(const QString& path) {
  const QByteArray name = Native(path);
  struct stat st {};
  if (::stat(name.constData(), &st) == 0) return KindOfMode(st.st_mode);
  // Kept now, because the lstat below may overwrite errno.
  const int failure = errno;
  if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode)) return FileKind::DanglingLink;
  // ENOTDIR means that a part of the path before the last is no folder, so nothing can stand
  // there. Other failures, such as a folder that may not be searched, do not prove absence and
  // give Other.
  return failure == ENOENT || failure == ENOTDIR ? FileKind::Missing : FileKind::Other;
}

bool IsLink(const QString& path) {
  struct stat st {};
  return ::lstat(Native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The folders here tell letter cases apart: the entry bears the name it was found by.
QString NameOnDisk(const QString& path) { return QFileInfo(path).fileName(); }

QString ReadOnlyReason(const QString& path) {
  // access asks the system rather than reading permission bits, so a read-only mount counts too;
  // the reason then stands in the brackets.
  if (::access(Native(path).constData(), W_OK) == 0) return {};
  return QStringLiteral("it is read-only (%1)").arg(SystemErrorText(errno));
}

SystemFile CreateNewFile(const QString& path, bool& nameTaken, QString& error) {
  nameTaken = false;
  // O_EXCL together with O_CREAT fails on a taken name, even one held by a dangling link. The
  // umask narrows 0666.
  const int fd = ::open(Native(path).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    nameTaken = errno == EEXIST;
    error = SystemErrorText(errno);
    return {};
  }
  // Adopted before the check, so that the early return below closes the descriptor.
  SystemFile file = SystemFile::Adopt(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = NotAFileText(FileKind::Other);
    return {};
  }
  EndNonBlocking(fd);
  return file;
}

SystemFile CreateFreshFile(const QString& path, QString& error) {
  const QByteArray name = Native(path);
  struct stat st {};
  // lstat looks at the entry itself: a link to a directory is not taken for a directory here, and
  // the unlink removes only the link.
  if (::lstat(name.constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error = NotAFileText(FileKind::Directory);
      return {};
    }
    // ENOENT means the entry went away in the meantime, which is what was wanted.
    if (::unlink(name.constData()) != 0 && errno != ENOENT) {
      error = SystemErrorText(errno);
      return {};
    }
  }
  bool taken = false;
  // A name taken again since the unlink is not retried: it comes back as a failure, with its text
  // in error.
  return CreateNewFile(path, taken, error);
}

SystemFile CreateUnnamedFile(const QString& folder) {
#ifdef O_TMPFILE
  // It is given a name only to be renamed, which needs /proc to reach it.
  if (::access("/proc/self/fd", X_OK) != 0) return {};
  // O_EXCL is left out on purpose: with O_TMPFILE it would forbid linkat to name the file later.
  const int fd = ::open(Native(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) return SystemFile::Adopt(fd);
#else
  Q_UNUSED(folder);
#endif
  return {};
}

bool NameUnnamedFile(const SystemFile& file, const QString& path, bool& nameTaken, QString& error) {
  char proc[64];
  // 14 characters of path, at most 11 of number and the ending zero make 26, well within 64.
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", Fd(file));
  // linkat does not replace an existing name but fails with EEXIST. AT_SYMLINK_FOLLOW leads
  // through the /proc link to the open file; without it the link itself would be meant.
  if (::linkat(AT_FDCWD, proc, AT_FDCWD, Native(path).constData(), AT_SYMLINK_FOLLOW) == 0)
    return true;
  nameTaken = errno == EEXIST;
  error = SystemErrorText(errno);
  return false;
}

void CopyPermissions(const SystemFile& file, const QString& like) {
  struct stat st {};
  // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits: 0100644
  // becomes 0644. Unlike the mode given to open, fchmod's is not narrowed by the umask.
  if (::stat(Native(like).constData(), &st) == 0) ::fchmod(Fd(file), st.st_mode & 07777);
}

// Both paths must be on one file system, or rename fails. The data of from is not synced here;
// that is for SystemFile::Sync, before the file is closed.
bool PutFileInPlace(const QString& from, const QString& to, QString& error) {
  // rename(2) replaces the target in one step.
  if (::rename(Native(from).constData(), Native(to).constData()) != 0) {
    error = SystemErrorText(errno);
    return false;
  }
  // So that the rename itself survives a crash; the file is whole either way.
  const int folder =
      ::open(Native(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is no failure: the rename has happened, and false would say
  // that both files stayed as they were.
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

bool RemoveFile(const QString& path) { return ::unlink(Native(path).constData()) == 0; }

QString MakeFolder(const QString& path) {
  if (::mkdir(Native(path).constData(), 0777) == 0) return {};
  const int failure = errno;
  // EEXIST comes for an entry of any kind, so only a folder there counts as made.
  if (failure == EEXIST && QFileInfo(path).isDir()) return {};
  return SystemErrorText(failure);
}

bool OpenRegularFile(const QString& path, QFile& file, FileKind& kind, QString& error) {
  if (!FoundRegularFile(path, kind, error)) return false;
  // Non-blocking, so that a pipe put in place after the check cannot hold the open; a regular
  // file reads the same either way.
  const int fd = ::open(Native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = SystemErrorText(errno);
    return false;
  }
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    // The kind found by path is replaced by that of the opened file, so that the message names
    // what was really opened.
    kind = known ? KindOfMode(st.st_mode) : FileKind::Other;
    ::close(fd);
    error = NotAFileText(kind);
    return false;
  }
  EndNonBlocking(fd);
  file.setFileName(path);
  // AutoCloseHandle hands the descriptor to file, which closes it when it is closed itself.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    error = file.errorString();
    return false;
  }
  return true;
}

namespace {
// Full disk, used-up quota and file size limit: ProbeWriting puts these under Full, other codes
// under Refused.
bool IsNoRoom(int code) { return code == ENOSPC || code == EDQUOT || code == EFBIG; }
}  // namespace

WriteProbe ProbeWriting(const QString& folder) {
  // Not const: mkostemp writes the name it chose over the six Xs, and the unlink below needs that
  // name.
  QByteArray name = QFile::encodeName(folder + QStringLiteral("/.vorlith-write-test-XXXXXX"));
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    const int failure = errno;
    const QString words = QString::fromLocal8Bit(std::strerror(failure));
    return IsNoRoom(failure) ? WriteProbe{{}, words} : WriteProbe{words, {}};
  }
  static const char block[4096] = {};
  int failure = 0;
  // A block is really written, as an empty file can often still be made on a full disk. An
  // interruption leaves failure at 0, so the loop goes on from done.
  for (size_t done = 0; done < sizeof block && failure == 0;) {
    const ssize_t n = ::write(fd, block + done, sizeof block - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else if (n == 0)
      failure = ENOSPC;
    else if (errno != EINTR)
      failure = errno;
  }
  ::close(fd);
  ::unlink(name.constData());
  if (failure == 0) return {};
  const QString words = QString::fromLocal8Bit(std::strerror(failure));
  return IsNoRoom(failure) ? WriteProbe{{}, words} : WriteProbe{words, {}};
}
