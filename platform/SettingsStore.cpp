#include "platform/SettingsStore.h"

#include <QDir>

#include "platform/RegularFile.h"
#include "world/AtomicFile.h"

namespace {

// A link to a regular file stays a link (AtomicFile writes its target).
bool SaveAtomically(const QString& path, const std::function<bool(AtomicFile&)>& fill,
                    QString& error) {
  const FileKind kind = KindOfFile(path);
  if (!MayWriteAt(kind)) {
    error = QStringLiteral("it is %1, not a file").arg(KindName(kind));
    return false;
  }
  AtomicFile out(path);
  if (out.Open() && fill(out) && out.Commit()) return true;
  if (!out.Error().isEmpty()) error = out.Error();  // else fill said why
  return false;
}

QString CannotRead(const QString& path, const QString& why) {
  return QStringLiteral(
             "The settings file \"%1\" cannot be read: %2. Vorlith starts with the "
             "default settings, keeps changes to them only until it ends, and leaves "
             "\"%1\" as it is.")
      .arg(QDir::toNativeSeparators(path), why);
}

QString LostText(const ParsedSettings& parsed) {
  if (parsed.Truncated)
    return QStringLiteral("it is longer than %1 bytes, far more than settings take")
        .arg(MaxSettingsBytes);
  return parsed.LostLines == 1
             ? QStringLiteral("1 line that is no setting of Vorlith")
             : QStringLiteral("%1 lines that are no settings of Vorlith").arg(parsed.LostLines);
}

}  // namespace

SettingsStore::SettingsStore(QString path, SettingsSchema own)
    : path_(std::move(path)), own_(std::move(own)) {}

void SettingsStore::Tell(const QString& text) {
  if (notice_) notice_(text);
}

void SettingsStore::NotKept(const QString& text) {
  kept_ = false;
  Tell(text);
}

void SettingsStore::Open() {
  if (opened_) return;
  opened_ = true;
  QFile file;
  FileKind kind = FileKind::Missing;
  QString error;
  if (!OpenRegularFile(path_, file, kind, error)) {
    if (kind == FileKind::Missing) return;  // the first write creates it
    NotKept(CannotRead(path_, error));
    return;
  }
  // One byte past the bound tells a file that is too long from one that just fits.
  const QByteArray bytes = file.read(MaxSettingsBytes + 1);
  if (file.error() != QFileDevice::NoError) {
    NotKept(CannotRead(path_, file.errorString()));
    return;
  }
  ParsedSettings parsed = ParseSettingsText(bytes, own_);
  entries_ = std::move(parsed.Entries);
  inSync_ = !parsed.Truncated && RenderSettingsText(entries_) == bytes;
  if (parsed.LostLines == 0 && !parsed.Truncated) return;
  // Writing the file back drops what is not ours: the file as it was is kept beside it first,
  // or, when that cannot be done, the file is not written at all.
  QString copyError;
  if (!KeepBadCopy(file, copyError)) {
    NotKept(QStringLiteral("The settings file \"%1\" holds text that is not its own (%2), and no "
                           "copy of it could be kept as \"%3\" (%4). Vorlith reads the settings "
                           "it knows from it, keeps changes to them only until it ends, and "
                           "leaves \"%1\" as it is.")
                .arg(QDir::toNativeSeparators(path_), LostText(parsed),
                     QDir::toNativeSeparators(BadCopyPath()), copyError));
    return;
  }
  Tell(QStringLiteral("The settings file \"%1\" holds text that is not its own (%2). Vorlith "
                      "reads the settings it knows from it and from now on writes only those; "
                      "the file as it was is kept as \"%3\".")
           .arg(QDir::toNativeSeparators(path_), LostText(parsed),
                QDir::toNativeSeparators(BadCopyPath())));
}

bool SettingsStore::KeepBadCopy(QFile& original, QString& error) const {
  if (!original.seek(0)) {
    error = original.errorString();
    return false;
  }
  return SaveAtomically(
      BadCopyPath(),
      [&original, &error](AtomicFile& out) {
        constexpr qint64 Slice = 1 << 20;
        while (!original.atEnd()) {
          const QByteArray part = original.read(Slice);
          if (part.isEmpty()) {
            error = original.errorString();
            return false;
          }
          if (!out.Write(part)) return false;
        }
        return true;
      },
      error);
}

bool SettingsStore::Write(QString& error) const {
  const QByteArray bytes = RenderSettingsText(entries_);
  return SaveAtomically(
      path_, [&bytes](AtomicFile& out) { return out.Write(bytes); }, error);
}

std::optional<QString> SettingsStore::Value(QStringView section, QStringView key) {
  Open();
  const int i = FindSettingsEntry(entries_, section, key);
  if (i < 0) return std::nullopt;
  SettingsEntry& e = entries_[static_cast<size_t>(i)];
  if (!e.Own) {
    // A key the program asks for is its own, though the list of keys does not name it.
    e.Own = true;
    inSync_ = false;
  }
  return e.Value;
}

void SettingsStore::SetValue(const QString& section, const QString& key, const QString& value) {
  Open();
  const int i = FindSettingsEntry(entries_, section, key);
  if (i < 0) {
    entries_.push_back(SettingsEntry{section, key, value, EncodeSettingsValue(value), true});
  } else {
    SettingsEntry& e = entries_[static_cast<size_t>(i)];
    if (e.Own && e.Value == value && inSync_) return;
    if (e.Value != value) {
      e.Value = value;
      e.Text = EncodeSettingsValue(value);
    }
    e.Own = true;
  }
  inSync_ = false;
  if (!kept_) return;
  QString error;
  if (Write(error)) {
    inSync_ = true;
    return;
  }
  // Told once: an option toggled ten times on a full disk is one problem, not ten.
  if (writeFailed_) return;
  writeFailed_ = true;
  Tell(QStringLiteral("The settings could not be written to \"%1\" (%2). Vorlith goes on with "
                      "the settings as they are now; changes that cannot be written are lost "
                      "when it ends.")
           .arg(QDir::toNativeSeparators(path_), error));
}
