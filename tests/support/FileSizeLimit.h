// A real failed write on any machine, root or not: while a FileSizeLimit lives, no file of the
// test process may grow beyond the given size. A write past it fails with EFBIG ("File too
// large") after writing what fits, as a write on a full disk fails with ENOSPC; the signal the
// system would send instead is ignored. Keep it alive only around the code under test: the test
// log is written to a pipe or a terminal, which the limit does not touch, but a log file would
// be cut too.
#pragma once

#include <sys/resource.h>

#include <csignal>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    struct rlimit small = saved_;
    small.rlim_cur = bytes;
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    set_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  // Whether the limit holds; a test that needs it must fail when it does not.
  bool Set() const { return set_; }

 private:
  struct rlimit saved_ {};
  void (*handler_)(int) = SIG_DFL;
  bool set_ = false;
};
