#pragma once
// A folder held for one running program. The operating system holds the lock for the process
// and lets it go when the process ends, however it ends (an exit, a crash, a kill): what a file
// holds, how old it is or what stands in its place never decides whether a folder is in use.
// Each system has its own source beside this header; nothing above it knows which one runs.

#include <QString>
#include <memory>

#include "platform/RegularFile.h"

// Why a folder could not be held.
struct FolderLockRefusal {
  enum class Cause {
    HeldByAnother,  // a running process holds it
    CannotLock,     // the lock cannot be taken for another reason (see Path, Found, System)
  };
  Cause Why = Cause::CannotLock;
  qint64 HolderPid = 0;  // the process holding it; 0 when that cannot be seen from here
  QString Path;          // what could not be locked: the lock file (or the folder)
  FileKind Found = FileKind::Missing;  // what stands at Path when it is not a file
  bool IsLink = false;                 // Path is a link (never followed)
  QString System;                      // the system's words for the failure, when it gave any
};

class FolderLock {
 public:
  // The lock file of folder, where one is used: "vorlith.lock".
  static QString LockFilePath(const QString& folder);

  // Holds folder for this process for as long as the returned object lives; null with refusal
  // filled when another process holds it or it cannot be locked.
  static std::unique_ptr<FolderLock> Take(const QString& folder, FolderLockRefusal& refusal);
  // The lock as it is taken where the folder itself cannot be locked (as on some network file
  // systems): through its lock file alone. Take falls back to it by itself.
  static std::unique_ptr<FolderLock> TakeByFile(const QString& folder, FolderLockRefusal& refusal);

  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Whether the folder itself is held (false: its lock file alone).
  bool HoldsFolder() const;

  struct Held;  // the system's handles

 private:
  explicit FolderLock(std::unique_ptr<Held> held);
  std::unique_ptr<Held> held_;
};
