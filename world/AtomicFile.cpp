#include "world/AtomicFile.h"

#include <QFileInfo>
#include <QRandomGenerator>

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

QString NotAFileToReplace(FileKind kind) {
  if (kind == FileKind::Directory || kind == FileKind::Pipe) return NotAFileText(kind);
  return QStringLiteral("it is something other than a file");
}

}  // namespace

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
  QString ignored;
  File.Close(ignored);
  if (!Temp.isEmpty()) RemoveFile(Temp);
}

bool AtomicFile::Fail(const QString& why) {
  Failed = true;
  Why = why;
  return false;
}

QString AtomicFile::TempPath(const QString& suffix) const {
  return Folder + QStringLiteral("/.") + QFileInfo(Target).fileName().left(kNameShown) + kMark +
         suffix;
}

bool AtomicFile::Open() {
  if (File.IsOpen() || Failed) return Fail(QStringLiteral("the file is already being written"));
  if (IsLink(Target)) {
    const QString resolved = QFileInfo(Target).canonicalFilePath();
    if (resolved.isEmpty())
      return Fail(QStringLiteral("it is a link to a file that does not exist"));
    Target = resolved;
  }
  const FileKind kind = KindOfFile(Target);
  const bool exists = kind != FileKind::Missing;
  if (exists && kind != FileKind::Regular) return Fail(NotAFileToReplace(kind));
  // Renaming over a file needs no right to write it: a file the player made read-only would be
  // replaced all the same.
  if (exists) {
    const QString readOnly = ReadOnlyReason(Target);
    if (!readOnly.isEmpty()) return Fail(readOnly);
  }
  Folder = QFileInfo(Target).absolutePath();
  // An unnamed file leaves nothing behind when the program is stopped while writing.
  if (MayBeUnnamed) File = CreateUnnamedFile(Folder);
  Unnamed = File.IsOpen();
  if (!Unnamed && !CreateNamed()) return false;
  // The new file keeps the permissions of the one it replaces.
  if (exists) CopyPermissions(File, Target);
  return true;
}

bool AtomicFile::CreateNamed() {
  QString error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString path = TempPath(RandomSuffix());
    bool taken = false;
    File = CreateNewFile(path, taken, error);
    if (File.IsOpen()) {
      Temp = path;
      return true;
    }
    if (!taken) return Fail(error);
  }
  return Fail(error);
}

bool AtomicFile::NameUnnamed() {
  QString error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString path = TempPath(RandomSuffix());
    bool taken = false;
    if (NameUnnamedFile(File, path, taken, error)) {
      Temp = path;
      return true;
    }
    if (!taken) return Fail(error);
  }
  return Fail(error);
}

bool AtomicFile::Write(const char* data, qint64 size) {
  if (Failed || !File.IsOpen()) return false;
  QString error;
  return File.WriteAll(data, size, error) || Fail(error);
}

bool AtomicFile::Commit() {
  if (Failed || !File.IsOpen()) return false;
  QString error;
  // A file system may report a full disk only when the data goes to it.
  if (!File.Sync(error)) return Fail(error);
  if (Unnamed && !NameUnnamed()) return false;
  if (!File.Close(error)) return Fail(error);
  if (!PutFileInPlace(Temp, Target, error)) return Fail(error);
  Temp.clear();
  return true;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString& error) {
  AtomicFile file(path);
  if (file.Open() && file.Write(bytes) && file.Commit()) return true;
  error = file.Error();
  return false;
}
