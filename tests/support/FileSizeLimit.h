// A real failed write on any machine, root or not: while a FileSizeLimit lives, no file of the
// test process may grow beyond the given size. A write past it fails with EFBIG ("File too
// large") after writing what fits, as a write on a full disk fails with ENOSPC; the signal the
// system would send instead is ignored. Keep it alive only around the code under test: the test
// log is written to a pipe or a terminal, which the limit does not touch, but a log file would
// be cut too. Unix only (Set() is false elsewhere): Windows has no such limit, and its tests of
// a full disk write to a small disk of their own.
#pragma once

#include "TestSystem.h"

class FileSizeLimit {
 public:
  explicit FileSizeLimit(qint64 bytes) : set_(testsystem::SetFileSizeLimit(bytes)) {}
  ~FileSizeLimit() { testsystem::EndFileSizeLimit(); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  // Whether the limit holds; a test that needs it must fail when it does not.
  bool Set() const { return set_; }

 private:
  bool set_ = false;
};
