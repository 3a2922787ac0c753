// Replacing a file so that it is always the old file or the new one, whole. The bytes go to a
// temporary file in the same folder (unnamed while it is written, where the system allows);
// every write, the sync to the disk and the close are checked, and only a file that holds every
// byte is renamed over the old one. A failure leaves the old file as it was, removes the
// temporary one and says why in the system's words ("No space left on device").
#pragma once

#include <QByteArray>
#include <QString>

#include "world/FileSystem.h"

class AtomicFile {
 public:
  // path: the file to replace. A link to a file is followed: its target is replaced and the
  // link stays. unnamed: write to an unnamed file where the file system has them (false: a
  // named one from the start, as on file systems without them).
  explicit AtomicFile(const QString& path, bool unnamed = true);
  ~AtomicFile();  // without a successful Commit the temporary file goes
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file. Refused when something other than a file stands at path, or a
  // file this process may not write.
  bool Open();
  // Every byte or a failure; after a failure every later call fails too.
  bool Write(const char* data, qint64 size);
  bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
  // Syncs the temporary file, closes it and renames it over the file.
  bool Commit();
  // Why the last call failed, as a phrase for a message ("No space left on device").
  const QString& Error() const { return Why; }

 private:
  bool Fail(const QString& why);
  bool CreateNamed();
  bool NameUnnamed();
  QString TempPath(const QString& suffix) const;

  QString Target;  // the file replaced (a link resolved)
  QString Folder;
  QString Temp;  // the temporary file's path once it has a name
  QString Why;
  SystemFile File;
  bool MayBeUnnamed = true;
  bool Unnamed = false;
  bool Failed = false;
};

// The whole of bytes to path through AtomicFile; false with the reason in error.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString& error);

// Whether name (no folder) is the name AtomicFile gives its temporary files, which a stop of
// the program between writing and renaming one leaves behind. No other file is named so.
bool IsSaveLeftover(const QString& name);
