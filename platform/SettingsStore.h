#pragma once
// The settings file of a run: read once, held in memory, and written back whole and atomically
// at every change. Only a regular file (or none yet) is read or written. Anything else in its
// place (a named pipe, a directory, a device, a link to nothing, a file that cannot be read) is
// left as it is, and the run keeps its settings in memory only. A file holding text that is no
// setting of the program is first copied to "<file>.bad", then written back with the program's
// own keys only. Each of these, and the first write that fails, is told once.

#include <QFile>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "platform/SettingsKeys.h"
#include "platform/SettingsText.h"

class SettingsStore {
 public:
  using Notice = std::function<void(const QString& text)>;
  explicit SettingsStore(QString path, SettingsSchema own = OwnSettings());

  // Where the notices go (a message box in the program); without one they are dropped.
  void SetNotice(Notice notice) { notice_ = std::move(notice); }
  // Reads the file. Runs once; reading or writing a value opens the store when nothing has.
  void Open();

  // The value of section/key, or nothing when the file holds none.
  std::optional<QString> Value(QStringView section, QStringView key);
  // Sets section/key and writes the file at once. A value that the file already holds is not
  // written again.
  void SetValue(const QString& section, const QString& key, const QString& value);

  const QString& Path() const { return path_; }
  QString BadCopyPath() const { return path_ + QStringLiteral(".bad"); }
  // The file is read and written; false when it could not be kept (see above).
  bool Kept() const { return kept_; }
  // A write has failed during this run.
  bool WriteFailed() const { return writeFailed_; }

 private:
  void Tell(const QString& text);
  void NotKept(const QString& text);
  bool KeepBadCopy(QFile& original, QString& error) const;
  bool Write(QString& error) const;

  QString path_;
  SettingsSchema own_;
  Notice notice_;
  std::vector<SettingsEntry> entries_;
  bool opened_ = false;
  bool kept_ = true;
  bool inSync_ = true;  // the file holds exactly what RenderSettingsText makes of entries_
  bool writeFailed_ = false;
};
