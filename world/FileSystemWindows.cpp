// The file layer's system calls on Windows (see FileSystem.h). A file is replaced by flushing
// the new one (FlushFileBuffers) and moving it over the old one in one step (MoveFileExW,
// written through). Paths go to the wide-character functions with the system's separators.
// Every reparse point counts as a link: where the Unix version refuses to follow a link
// (O_NOFOLLOW), this one opens or removes the reparse point itself and never what it leads to.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "world/FileSystem.h"

namespace {

// The path as the wide-character functions take it.
std::wstring Wide(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

QString LastErrorText() { return SystemErrorText(static_cast<int>(::GetLastError())); }

bool IsMissingError(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
         code == ERROR_INVALID_NAME || code == ERROR_BAD_NETPATH;
}

// What an open handle is: only a file on a disk is a regular file; a console, a printer port or
// a pipe is not.
FileKind KindOfHandle(HANDLE h) {
  switch (::GetFileType(h)) {
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION info{};
      if (!::GetFileInformationByHandle(h, &info)) return FileKind::Other;
      return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Directory
                                                                : FileKind::Regular;
    }
    case FILE_TYPE_CHAR:
      return FileKind::Device;
    case FILE_TYPE_PIPE:
      return FileKind::Pipe;
    default:
      return FileKind::Other;
  }
}

}  // namespace

QString SystemErrorText(int code) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  QString said = n > 0 ? QString::fromWCharArray(text, static_cast<qsizetype>(n)) : QString();
  if (text) ::LocalFree(text);
  said = said.trimmed();
  // As a phrase inside a message, like the Unix texts: no full stop of its own.
  while (said.endsWith(u'.')) said.chop(1);
  return said.isEmpty() ? QStringLiteral("error %1").arg(code) : said;
}

bool SystemFile::WriteAll(const char* data, qint64 size, QString& error) {
  const HANDLE h = reinterpret_cast<HANDLE>(Handle);
  while (size > 0) {
    const DWORD part = static_cast<DWORD>(std::min<qint64>(size, qint64(1) << 30));
    DWORD n = 0;
    if (!::WriteFile(h, data, part, &n, nullptr)) {
      error = LastErrorText();
      return false;
    }
    if (n == 0) {  // nothing written and no reason given: no room
      error = SystemErrorText(ERROR_DISK_FULL);
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

bool SystemFile::Sync(QString& error) {
  if (::FlushFileBuffers(reinterpret_cast<HANDLE>(Handle))) return true;
  error = LastErrorText();
  return false;
}

bool SystemFile::Close(QString& error) {
  const HANDLE h = reinterpret_cast<HANDLE>(Handle);
  Handle = kNone;
  if (h == INVALID_HANDLE_VALUE || ::CloseHandle(h)) return true;
  error = LastErrorText();
  return false;
}

FileKind KindOfFile(const QString& path) {
  const std::wstring name = Wide(path);
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return IsMissingError(::GetLastError()) ? FileKind::Missing : FileKind::Other;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return FileKind::Device;
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Directory : FileKind::Regular;
  // A reparse point: what it leads to, if anything. Opened for no access at all, which
  // neither reads nor waits.
  const HANDLE h =
      ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FileKind::DanglingLink;
  const FileKind kind = KindOfHandle(h);
  ::CloseHandle(h);
  return kind;
}

bool IsLink(const QString& path) {
  const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

QString NameOnDisk(const QString& path) {
  WIN32_FIND_DATAW found{};
  const HANDLE h = ::FindFirstFileW(Wide(path).c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return QFileInfo(path).fileName();
  ::FindClose(h);
  return QString::fromWCharArray(found.cFileName);
}

QString ReadOnlyReason(const QString& path) {
  const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return {};
  return QStringLiteral("it is read-only (%1)").arg(SystemErrorText(ERROR_ACCESS_DENIED));
}

SystemFile CreateNewFile(const QString& path, bool& nameTaken, QString& error) {
  nameTaken = false;
  // CREATE_NEW fails on any name that is taken; FILE_FLAG_OPEN_REPARSE_POINT makes sure that a
  // link there is never followed to make its target.
  const HANDLE h =
      ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    nameTaken = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
    error = SystemErrorText(static_cast<int>(code));
    return {};
  }
  SystemFile file = SystemFile::Adopt(reinterpret_cast<qintptr>(h));
  if (KindOfHandle(h) != FileKind::Regular) {
    error = NotAFileText(FileKind::Other);
    return {};
  }
  return file;
}

SystemFile CreateFreshFile(const QString& path, QString& error) {
  const std::wstring name = Wide(path);
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    const bool link = attributes & FILE_ATTRIBUTE_REPARSE_POINT;
    const bool folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
    if (folder && !link) {
      error = NotAFileText(FileKind::Directory);
      return {};
    }
    // A link to a folder (a junction) is removed as a folder, which removes only the link.
    const BOOL removed = folder ? ::RemoveDirectoryW(name.c_str()) : ::DeleteFileW(name.c_str());
    if (!removed && !IsMissingError(::GetLastError())) {
      error = LastErrorText();
      return {};
    }
  }
  bool taken = false;
  return CreateNewFile(path, taken, error);
}

// Windows has no unnamed files: the temporary file has its name from the start.
SystemFile CreateUnnamedFile(const QString&) { return {}; }

bool NameUnnamedFile(const SystemFile&, const QString&, bool& nameTaken, QString& error) {
  nameTaken = false;
  error = SystemErrorText(ERROR_NOT_SUPPORTED);
  return false;
}

// What the player may have set on the file and a move over it would lose: its attributes
// (hidden, archive, ...) and when it was made. Its permissions are the folder's, as the new
// file's are.
void CopyPermissions(const SystemFile& file, const QString& like) {
  WIN32_FILE_ATTRIBUTE_DATA old{};
  if (!::GetFileAttributesExW(Wide(like).c_str(), GetFileExInfoStandard, &old)) return;
  FILE_BASIC_INFO info{};  // times left at 0 stay as they are
  info.CreationTime.LowPart = old.ftCreationTime.dwLowDateTime;
  info.CreationTime.HighPart = static_cast<LONG>(old.ftCreationTime.dwHighDateTime);
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  info.FileAttributes =
      (old.dwFileAttributes & kKept) ? (old.dwFileAttributes & kKept) : FILE_ATTRIBUTE_NORMAL;
  ::SetFileInformationByHandle(reinterpret_cast<HANDLE>(file.Native()), FileBasicInfo, &info,
                               sizeof info);
}

// One move over the old file, written through to the disk before it returns. (ReplaceFileW
// would keep more of the old file, but where it fails, as on a file another program holds, it
// can leave a copy of its own behind.) A file held open without leave to be replaced fails the
// move, and both files stay as they were.
bool PutFileInPlace(const QString& from, const QString& to, QString& error) {
  if (::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  error = LastErrorText();
  return false;
}

bool RemoveFile(const QString& path) { return ::DeleteFileW(Wide(path).c_str()) != 0; }

QString MakeFolder(const QString& path) {
  if (::CreateDirectoryW(Wide(path).c_str(), nullptr)) return {};
  const DWORD failure = ::GetLastError();
  if (failure == ERROR_ALREADY_EXISTS && QFileInfo(path).isDir()) return {};
  return SystemErrorText(static_cast<int>(failure));
}

bool OpenRegularFile(const QString& path, QFile& file, FileKind& kind, QString& error) {
  if (!FoundRegularFile(path, kind, error)) return false;
  // Others may go on reading, writing and replacing the file while it is read.
  const HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = LastErrorText();
    return false;
  }
  kind = KindOfHandle(h);
  if (kind != FileKind::Regular) {
    ::CloseHandle(h);
    error = NotAFileText(kind);
    return false;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(h);
    error = SystemErrorText(ERROR_TOO_MANY_OPEN_FILES);
    return false;
  }
  file.setFileName(path);
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::_close(fd);
    error = file.errorString();
    return false;
  }
  return true;
}

WriteProbe ProbeWriting(const QString& folder) {
  const std::wstring path =
      QDir::toNativeSeparators(folder + QStringLiteral("/.vorlith-write-test")).toStdWString();
  const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD failure = ::GetLastError();
    const QString words = SystemErrorText(static_cast<int>(failure));
    const bool noRoom = failure == ERROR_DISK_FULL || failure == ERROR_HANDLE_DISK_FULL;
    return noRoom ? WriteProbe{{}, words} : WriteProbe{words, {}};
  }
  static const char block[4096] = {};
  DWORD written = 0;
  const bool ok = ::WriteFile(h, block, sizeof block, &written, nullptr) &&
                  written == sizeof block && ::FlushFileBuffers(h);
  const DWORD failure = ok ? ERROR_SUCCESS : ::GetLastError();
  ::CloseHandle(h);
  if (ok) return {};
  return {{},
          SystemErrorText(static_cast<int>(failure == ERROR_SUCCESS ? ERROR_DISK_FULL : failure))};
}
