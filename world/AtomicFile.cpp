#include "world/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Hidden, and ending in neither ".dat" nor ".map": a temporary file is never taken for a data
// file or a plan, and its name is one no player gives a file.
const QString kMark = QStringLiteral(".vorlith-save-");
constexpr int kSuffixLength = 6;
// Room for the mark and the suffix within the 255 bytes a name may have.
constexpr int kNameShown = 200;

QString RandomSuffix() {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QString suffix;
  for (int i = 0; i < kSuffixLength; ++i)
    suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]);
  return suffix;
}

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

QString NotAFileText(mode_t mode) {
  if (S_ISDIR(mode)) return QStringLiteral("it is a directory, not a file");
  if (S_ISFIFO(mode)) return QStringLiteral("it is a named pipe (FIFO), not a file");
  return QStringLiteral("it is something other than a file");
}

}  // namespace

QString SystemErrorText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

bool WriteAll(int fd, const char* data, qint64 size, QString& error) {
  while (size > 0) {
    const size_t part = static_cast<size_t>(std::min<qint64>(size, qint64(1) << 30));
    const ssize_t n = ::write(fd, data, part);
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

bool IsSaveLeftover(const QString& name) {
  if (!name.startsWith(u'.')) return false;
  const qsizetype mark = name.size() - kSuffixLength - kMark.size();
  if (mark < 1 || QStringView(name).mid(mark, kMark.size()) != kMark) return false;
  for (qsizetype i = mark + kMark.size(); i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    if (!letter && !(c >= u'0' && c <= u'9')) return false;
  }
  return true;
}

AtomicFile::AtomicFile(const QString& path, bool unnamed) : Target(path), MayBeUnnamed(unnamed) {}

AtomicFile::~AtomicFile() {
  if (Fd >= 0) ::close(Fd);
  if (!Temp.isEmpty()) ::unlink(Native(Temp).constData());
}

bool AtomicFile::Fail(const QString& why) {
  Failed = true;
  Why = why;
  return false;
}

bool AtomicFile::Fail(int code) { return Fail(SystemErrorText(code)); }

QString AtomicFile::TempPath(const QString& suffix) const {
  return Folder + QStringLiteral("/.") + QFileInfo(Target).fileName().left(kNameShown) + kMark +
         suffix;
}

bool AtomicFile::Open() {
  if (Fd >= 0 || Failed) return Fail(QStringLiteral("the file is already being written"));
  struct stat st {};
  if (::lstat(Native(Target).constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
    const QString resolved = QFileInfo(Target).canonicalFilePath();
    if (resolved.isEmpty())
      return Fail(QStringLiteral("it is a link to a file that does not exist"));
    Target = resolved;
  }
  const bool exists = ::stat(Native(Target).constData(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return Fail(NotAFileText(st.st_mode));
  // Renaming over a file needs no right to write it: a file the player made read-only would be
  // replaced all the same.
  if (exists && ::access(Native(Target).constData(), W_OK) != 0)
    return Fail(QStringLiteral("it is read-only (%1)").arg(SystemErrorText(errno)));
  Folder = QFileInfo(Target).absolutePath();
#ifdef O_TMPFILE
  // An unnamed file leaves nothing behind when the program is stopped while writing; it is
  // given a name only to be renamed, which needs /proc to reach it.
  if (MayBeUnnamed && ::access("/proc/self/fd", X_OK) == 0) {
    Fd = ::open(Native(Folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    Unnamed = Fd >= 0;
  }
#endif
  if (Fd < 0 && !CreateNamed()) return false;
  // The new file keeps the permissions of the one it replaces.
  if (exists) ::fchmod(Fd, st.st_mode & 07777);
  return true;
}

bool AtomicFile::CreateNamed() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString path = TempPath(RandomSuffix());
    Fd = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                0666);
    if (Fd >= 0) {
      Temp = path;
      return true;
    }
    if (errno != EEXIST) return Fail(errno);
  }
  return Fail(EEXIST);
}

bool AtomicFile::NameUnnamed() {
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", Fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString path = TempPath(RandomSuffix());
    if (::linkat(AT_FDCWD, proc, AT_FDCWD, Native(path).constData(), AT_SYMLINK_FOLLOW) == 0) {
      Temp = path;
      return true;
    }
    if (errno != EEXIST) return Fail(errno);
  }
  return Fail(EEXIST);
}

bool AtomicFile::Write(const char* data, qint64 size) {
  if (Failed || Fd < 0) return false;
  QString error;
  return WriteAll(Fd, data, size, error) || Fail(error);
}

bool AtomicFile::Commit() {
  if (Failed || Fd < 0) return false;
  // A file system may report a full disk only when the data goes to it.
  if (::fsync(Fd) != 0) return Fail(errno);
  if (Unnamed && !NameUnnamed()) return false;
  const int fd = Fd;
  Fd = -1;
  if (::close(fd) != 0) return Fail(errno);
  if (::rename(Native(Temp).constData(), Native(Target).constData()) != 0) return Fail(errno);
  Temp.clear();
  // So that the rename itself survives a crash; the file is whole either way.
  const int folder = ::open(Native(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString& error) {
  AtomicFile file(path);
  if (file.Open() && file.Write(bytes) && file.Commit()) return true;
  error = file.Error();
  return false;
}
