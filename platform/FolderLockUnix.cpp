// The folder lock on Unix: flock(2) on the folder itself, which no file in it can jam and no
// deletion can undo, and on its lock file as well, for programs that can lock only the file.
// The system drops both with the process's last descriptor, so a killed program holds nothing.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "platform/FolderLock.h"

#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif

struct FolderLock::Held {
  int FolderFd = -1;
  int FileFd = -1;
  QByteArray FilePath;

  Held() = default;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (FileFd >= 0) {
      // The file goes with the program that made it, but only while it is still the file this
      // one holds: one put in its place meanwhile is another program's. A program that opened
      // the old one sees that it was removed once it has the lock, and takes a new one.
      struct stat mine {};
      struct stat named {};
      if (::fstat(FileFd, &mine) == 0 && ::lstat(FilePath.constData(), &named) == 0 &&
          mine.st_dev == named.st_dev && mine.st_ino == named.st_ino)
        ::unlink(FilePath.constData());
      ::close(FileFd);
    }
    if (FolderFd >= 0) ::close(FolderFd);
  }
};

namespace {

enum class Attempt { Locked, Busy, Failed };

QString SystemWords(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

int FlockNow(int fd) {
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : errno;
}

// The process holding a flock on the file st describes, from the system's table of locks; 0
// when the table cannot be read or names none (a holder on another computer, another system).
qint64 HolderOf(const struct stat& st) {
#ifdef Q_OS_LINUX
  QFile table(QStringLiteral("/proc/locks"));
  if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) return 0;
  // "1: FLOCK  ADVISORY  WRITE 4242 fe:00:11092063 0 EOF": the device in hexadecimal, the
  // inode in decimal. Lines with "->" are waiters, not holders.
  const QByteArray file = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':' +
                          QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':' +
                          QByteArray::number(static_cast<qulonglong>(st.st_ino));
  // The table tells no size: read to its end, not to where a size says it ends.
  const QByteArray all = table.readAll();
  for (const QByteArray& line : all.split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 6 || fields[1] != "FLOCK") continue;
    if (fields.value(5) != file) continue;
    bool ok = false;
    const qint64 pid = fields.value(4).toLongLong(&ok);
    if (ok && pid > 0) return pid;
  }
#else
  (void)st;
#endif
  return 0;
}

// The folder itself. Failed means the folder cannot be locked as a whole here (it cannot be
// opened, or the file system keeps no locks on folders, as network ones may not).
Attempt LockWholeFolder(const QString& folder, FolderLock::Held& held, FolderLockRefusal& why) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Attempt::Failed;
  const int failure = FlockNow(fd);
  if (failure == 0) {
    held.FolderFd = fd;
    return Attempt::Locked;
  }
  if (failure == EWOULDBLOCK) {
    struct stat st {};
    why.Why = FolderLockRefusal::Cause::HeldByAnother;
    why.Path = folder;
    why.HolderPid = ::fstat(fd, &st) == 0 ? HolderOf(st) : 0;
  }
  ::close(fd);
  return failure == EWOULDBLOCK ? Attempt::Busy : Attempt::Failed;
}

Attempt CannotLock(FolderLockRefusal& why, int code) {
  why.Why = FolderLockRefusal::Cause::CannotLock;
  why.System = SystemWords(code);
  return Attempt::Failed;
}

// The lock file: made when missing, never a link followed or a pipe waited on.
Attempt LockFile(const QString& folder, FolderLock::Held& held, FolderLockRefusal& why) {
  const QString path = FolderLock::LockFilePath(folder);
  const QByteArray name = QFile::encodeName(path);
  why.Path = path;
  // A program that ends removes its file; one that opened it a moment before has locked a
  // file without a name then, and goes round again for the new one.
  for (int round = 0; round < 16; ++round) {
    const int fd =
        ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
      const int failure = errno;
      struct stat st {};
      if (::lstat(name.constData(), &st) == 0) {
        why.IsLink = S_ISLNK(st.st_mode);
        if (!why.IsLink) why.Found = KindOfFile(path);
      }
      return CannotLock(why, failure);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      const int failure = errno;
      ::close(fd);
      return CannotLock(why, failure);
    }
    if (!S_ISREG(st.st_mode)) {  // a named pipe, a device: opened without waiting, not used
      ::close(fd);
      why.Why = FolderLockRefusal::Cause::CannotLock;
      why.Found = S_ISFIFO(st.st_mode)                         ? FileKind::Pipe
                  : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? FileKind::Device
                  : S_ISSOCK(st.st_mode)                       ? FileKind::Socket
                                                               : FileKind::Other;
      return Attempt::Failed;
    }
    const int failure = FlockNow(fd);
    if (failure == EWOULDBLOCK) {
      ::close(fd);
      why.Why = FolderLockRefusal::Cause::HeldByAnother;
      why.HolderPid = HolderOf(st);
      return Attempt::Busy;
    }
    if (failure != 0) {
      ::close(fd);
      return CannotLock(why, failure);
    }
    struct stat named {};
    if (::lstat(name.constData(), &named) == 0 && named.st_dev == st.st_dev &&
        named.st_ino == st.st_ino) {
      held.FileFd = fd;
      held.FilePath = name;
      return Attempt::Locked;
    }
    ::close(fd);
  }
  return CannotLock(why, EAGAIN);
}

}  // namespace

QString FolderLock::LockFilePath(const QString& folder) {
  return QDir(folder).filePath(QStringLiteral("vorlith.lock"));
}

FolderLock::FolderLock(std::unique_ptr<Held> held) : held_(std::move(held)) {}
FolderLock::~FolderLock() = default;

bool FolderLock::HoldsFolder() const { return held_->FolderFd >= 0; }

std::unique_ptr<FolderLock> FolderLock::Take(const QString& folder, FolderLockRefusal& refusal) {
  auto held = std::make_unique<Held>();
  switch (LockWholeFolder(folder, *held, refusal)) {
    case Attempt::Busy:
      return nullptr;
    case Attempt::Failed:
      return TakeByFile(folder, refusal);
    case Attempt::Locked:
      break;
  }
  // The lock file too, so that a program that can lock only the file (on another computer,
  // sharing the folder over the network) sees this one. Only a holder of it stops this one:
  // with the folder held, a file that cannot be made or locked (a full disk, a directory in
  // its place, a file of another user's) keeps nobody out.
  FolderLockRefusal fileRefusal;
  if (LockFile(folder, *held, fileRefusal) == Attempt::Busy) {
    refusal = fileRefusal;
    return nullptr;
  }
  return std::unique_ptr<FolderLock>(new FolderLock(std::move(held)));
}

std::unique_ptr<FolderLock> FolderLock::TakeByFile(const QString& folder,
                                                   FolderLockRefusal& refusal) {
  auto held = std::make_unique<Held>();
  refusal = FolderLockRefusal{};
  if (LockFile(folder, *held, refusal) != Attempt::Locked) return nullptr;
  return std::unique_ptr<FolderLock>(new FolderLock(std::move(held)));
}
