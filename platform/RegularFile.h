#pragma once
// Opening files that a player may have replaced by something else. Only a regular file (or a
// link to one) is ever opened: opening a named pipe waits for a writer that never comes, a
// device may do something on open, and a directory holds no data. What was found instead is
// named so that the message can say it. The calls themselves are the file layer's
// (world/FileSystem.h: KindOfFile, KindName, OpenRegularFile, CreateFreshFile).

#include "world/FileSystem.h"

// Whether a file may be (re)written at path: nothing is there yet, or a regular file is.
inline bool MayWriteAt(FileKind kind) {
  return kind == FileKind::Missing || kind == FileKind::Regular;
}
