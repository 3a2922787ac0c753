// Asks a process's top-level windows whether they answer, as a window manager asks a window it
// suspects to hang: every 10 ms a _NET_WM_PING goes to each viewable window of the process
// that offers the protocol (the splash as well as the main window). A ping waits while the
// program's interface thread is busy elsewhere: its wait is the time from its sending to its
// answer. The toolkit sends the answer to the root window with the substructure redirect in its
// mask, which the X server hands only to the client that holds that redirect: so the pinger's
// connection holds it, and with it does the least a window manager must do (it grants every
// map and configure request as asked). No other window manager can run meanwhile.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class Pinger {
 public:
  static constexpr long long IntervalNs = 10'000'000;

  Pinger();
  ~Pinger();

  // The process whose windows are pinged from now on (0: none).
  void Follow(int pid);

  struct Wait {
    double Ms = 0;         // the longest wait found
    long long SentAt = 0;  // when that ping went out
    int Pings = 0;         // how many pings the span held
  };
  // The longest wait of the pings sent in [from, to): until the answer, or until the window
  // went away unanswered, or until now for a ping still waiting.
  Wait Longest(long long from, long long to) const;
  // Every wait of at least ms among the pings sent in [from, to), with its window.
  std::vector<std::pair<Window, Wait>> Over(long long from, long long to, double ms) const;

  // True when every ping sent since `since` (at least one) was answered within limitMs, and
  // none sent longer ago than limitMs still waits.
  bool Responsive(long long since, double limitMs) const;

 private:
  struct Ping {
    Window To = 0;
    long Id = 0;
    long long Sent = 0;
    long long Ended = 0;  // answered, or given up when the window went away; 0 while waiting
  };
  void Run();

  std::atomic<bool> Running{true};
  std::atomic<bool> Ready{false};
  std::atomic<int> Pid{0};
  mutable std::mutex Lock;
  std::vector<Ping> Pings;
  std::thread Thread;  // last: it starts once everything it uses is there
};
