// What the tests need of the system beyond Qt, one version per system side by side
// (TestSystemUnix.cpp, TestSystemWindows.cpp). Where a system lacks a facility the call says
// so (false): the tests that need it are the Linux-only ones, which the Windows build leaves
// out by name (tests/LinuxOnly.cmake).
#pragma once

#include <QString>
#include <QtGlobal>

namespace testsystem {

// Makes a named pipe at path; false where folders hold none (Windows).
bool MakeFifo(const QString& path);
// Puts at link a link to target; where a link is no plain file (a Windows shortcut) or needs
// the administrator's right, a copy of target.
bool LinkOrCopy(const QString& target, const QString& link);
// Makes the socket's close send a reset (a linger time of zero).
void ResetOnClose(qintptr socket);

// While set, no file of the test process may grow beyond a size (the process's file size
// limit, Unix); false where the system has no such limit.
bool SetFileSizeLimit(qint64 bytes);
void EndFileSizeLimit();

}  // namespace testsystem
