// The folder lock on Windows: LockFileEx on the folder's lock file, opened so that nobody can
// delete it while it is held (no FILE_SHARE_DELETE), which keeps a second program out however
// the file is treated. The system lets the lock go with the process's handles, so a killed
// program holds nothing. A link or junction in the lock file's place is never followed. The
// lock covers one byte far beyond the file's end, so that the holder's process number, which
// it writes at the start, can be read by a program it keeps out (it decides nothing).
#include <windows.h>

#include <QByteArray>
#include <QDir>

#include "platform/FolderLock.h"

namespace {

// The byte the lock covers: at 4 GiB, where no lock file's text reaches.
constexpr DWORD LockedHigh = 1;

qint64 HolderWritten(HANDLE file) {
  char text[32] = {};
  DWORD read = 0;
  OVERLAPPED start{};
  if (!::ReadFile(file, text, sizeof text - 1, &read, &start)) return 0;
  const qint64 pid = QByteArray(text, static_cast<int>(read)).trimmed().toLongLong();
  return pid > 0 ? pid : 0;
}

void WriteHolder(HANDLE file) {
  const QByteArray pid = QByteArray::number(static_cast<qint64>(::GetCurrentProcessId())) + "\r\n";
  DWORD written = 0;
  OVERLAPPED start{};
  if (::WriteFile(file, pid.constData(), static_cast<DWORD>(pid.size()), &written, &start)) {
    LARGE_INTEGER end{};
    end.QuadPart = pid.size();
    ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
    ::SetEndOfFile(file);
  }
}

}  // namespace

struct FolderLock::Held {
  HANDLE File = INVALID_HANDLE_VALUE;
  std::wstring Path;

  Held() = default;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (File == INVALID_HANDLE_VALUE) return;
    OVERLAPPED at{};
    at.OffsetHigh = LockedHigh;
    ::UnlockFileEx(File, 0, 1, 0, &at);
    ::CloseHandle(File);
    // The file goes with the program that made it; one that another program opens meanwhile
    // stays (the delete fails while it is open).
    ::DeleteFileW(Path.c_str());
  }
};

QString FolderLock::LockFilePath(const QString& folder) {
  return QDir(folder).filePath(QStringLiteral("vorlith.lock"));
}

FolderLock::FolderLock(std::unique_ptr<Held> held) : held_(std::move(held)) {}
FolderLock::~FolderLock() = default;

bool FolderLock::HoldsFolder() const { return false; }

std::unique_ptr<FolderLock> FolderLock::Take(const QString& folder, FolderLockRefusal& refusal) {
  // A folder cannot be locked as a whole here: its lock file is the lock.
  return TakeByFile(folder, refusal);
}

std::unique_ptr<FolderLock> FolderLock::TakeByFile(const QString& folder,
                                                   FolderLockRefusal& refusal) {
  refusal = FolderLockRefusal{};
  const QString path = LockFilePath(folder);
  refusal.Path = path;
  auto held = std::make_unique<Held>();
  held->Path = QDir::toNativeSeparators(path).toStdWString();
  if (IsLink(path)) {
    refusal.IsLink = true;
    return nullptr;
  }
  const FileKind kind = KindOfFile(path);
  if (kind != FileKind::Missing && kind != FileKind::Regular) {
    refusal.Found = kind;
    return nullptr;
  }
  const HANDLE file = ::CreateFileW(held->Path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD failure = ::GetLastError();
    // Another program has it open without letting it be shared for deleting: it holds it.
    if (failure == ERROR_SHARING_VIOLATION) {
      refusal.Why = FolderLockRefusal::Cause::HeldByAnother;
      return nullptr;
    }
    refusal.System = SystemErrorText(static_cast<int>(failure));
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(file, &info) &&
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
    ::CloseHandle(file);
    refusal.IsLink = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!refusal.IsLink) refusal.Found = FileKind::Directory;
    return nullptr;
  }
  OVERLAPPED at{};
  at.OffsetHigh = LockedHigh;
  if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD failure = ::GetLastError();
    if (failure == ERROR_LOCK_VIOLATION || failure == ERROR_IO_PENDING) {
      refusal.Why = FolderLockRefusal::Cause::HeldByAnother;
      refusal.HolderPid = HolderWritten(file);
      ::CloseHandle(file);
    } else {
      ::CloseHandle(file);
      refusal.System = SystemErrorText(static_cast<int>(failure));
    }
    return nullptr;
  }
  WriteHolder(file);
  held->File = file;
  return std::unique_ptr<FolderLock>(new FolderLock(std::move(held)));
}
