#include "Pinger.h"

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "XDisplay.h"

namespace {

// Marks our pings (the toolkit echoes the whole message), so that a window manager's own
// pings are never taken for ours.
constexpr long Magic = 0x56424e43;
// How often the list of the process's windows is looked at again (besides every change of
// the root's children).
constexpr long long ScanNs = 50'000'000;

}  // namespace

Pinger::Pinger() : Thread([this] { Run(); }) {
  while (!Ready) SleepUntilNs(NowNs() + 1'000'000);
}

Pinger::~Pinger() {
  Running = false;
  Thread.join();
}

void Pinger::Follow(int pid) { Pid = pid; }

namespace {

bool Refused = false;
int NoteRefusal(Display*, XErrorEvent* e) {
  Refused = Refused || e->error_code == BadAccess;
  return 0;
}

// What a window manager must do for the windows to show at all: every request is granted as
// asked (no frames, no placement of our own).
void Grant(Display* d, const XEvent& e) {
  if (e.type == MapRequest) {
    XMapWindow(d, e.xmaprequest.window);
  } else if (e.type == ConfigureRequest) {
    const XConfigureRequestEvent& r = e.xconfigurerequest;
    XWindowChanges c{};
    c.x = r.x;
    c.y = r.y;
    c.width = r.width;
    c.height = r.height;
    c.border_width = r.border_width;
    c.sibling = r.above;
    c.stack_mode = r.detail;
    XConfigureWindow(d, r.window, static_cast<unsigned>(r.value_mask), &c);
  } else if (e.type == CirculateRequest) {
    if (e.xcirculaterequest.place == PlaceOnTop)
      XRaiseWindow(d, e.xcirculaterequest.window);
    else
      XLowerWindow(d, e.xcirculaterequest.window);
  }
}

}  // namespace

void Pinger::Run() {
  XDisplay x;
  Display* d = x.Dpy();
  // The toolkit sends its answer to the root for the client that holds the redirect of the
  // root's substructure alone, so this connection holds it (no other window manager may run).
  XSync(d, False);
  XErrorHandler before = XSetErrorHandler(NoteRefusal);
  XSelectInput(d, x.Root(), SubstructureNotifyMask | SubstructureRedirectMask);
  XSync(d, False);
  XSetErrorHandler(before);
  if (Refused) {
    std::fprintf(stderr,
                 "window_driver: another client (a window manager) holds the root window's "
                 "redirect; the answers to the pings would go to it. Run without one.\n");
    std::exit(2);
  }
  Ready = true;
  const Atom protocols = x.Intern("WM_PROTOCOLS");
  const Atom ping = x.Intern("_NET_WM_PING");
  std::vector<Window> targets;
  int followed = 0;
  long nextId = 1;
  long long nextPing = NowNs();
  long long nextScan = 0;
  bool treeChanged = true;
  while (Running) {
    long long now = NowNs();
    const int pid = Pid;
    if (pid != followed) {
      followed = pid;
      targets.clear();
      treeChanged = true;
    }
    if (pid && (treeChanged || now >= nextScan)) {
      std::vector<Window> now_there;
      std::set<Window> all;
      for (const ClientWindow& w : x.WindowsOf(pid)) {
        all.insert(w.Id);
        if (w.Viewable && w.Pingable) now_there.push_back(w.Id);
      }
      targets = now_there;
      treeChanged = false;
      nextScan = now + ScanNs;
      // A window destroyed while a ping waited cannot answer it: that wait ends here.
      std::lock_guard<std::mutex> hold(Lock);
      for (Ping& p : Pings)
        if (!p.Ended && !all.count(p.To)) p.Ended = now;
    }
    now = NowNs();
    if (now >= nextPing) {
      for (Window w : targets) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(ping);
        e.xclient.data.l[1] = nextId;
        e.xclient.data.l[2] = static_cast<long>(w);
        e.xclient.data.l[3] = Magic;
        XSendEvent(d, w, False, NoEventMask, &e);
        std::lock_guard<std::mutex> hold(Lock);
        Pings.push_back({w, nextId++, NowNs(), 0});
      }
      XFlush(d);
      nextPing += IntervalNs;
      if (nextPing <= now) nextPing = now + IntervalNs;  // after a stall: no burst of pings
    }
    const long long until = std::min(nextPing, pid ? nextScan : nextPing);
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    if (!XPending(d)) {
      const long long waitNs = std::max(0LL, until - NowNs());
      poll(&fd, 1, static_cast<int>((waitNs + 999'999) / 1'000'000));
    }
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      const long long at = NowNs();
      if (e.type == ClientMessage && e.xclient.message_type == protocols &&
          static_cast<Atom>(e.xclient.data.l[0]) == ping && e.xclient.data.l[3] == Magic) {
        std::lock_guard<std::mutex> hold(Lock);
        const long id = e.xclient.data.l[1];
        // Pings are kept in the order of their ids: find this one from the back.
        for (auto p = Pings.rbegin(); p != Pings.rend(); ++p)
          if (p->Id == id) {
            if (!p->Ended) p->Ended = at;
            break;
          }
      } else if (e.type == MapRequest || e.type == ConfigureRequest || e.type == CirculateRequest) {
        Grant(d, e);
        XFlush(d);
        treeChanged = true;
      } else if (e.type == CreateNotify || e.type == DestroyNotify || e.type == MapNotify ||
                 e.type == UnmapNotify || e.type == ReparentNotify) {
        treeChanged = true;
      }
    }
  }
}

Pinger::Wait Pinger::Longest(long long from, long long to) const {
  const long long now = NowNs();
  Wait w;
  std::lock_guard<std::mutex> hold(Lock);
  for (const Ping& p : Pings) {
    if (p.Sent < from || p.Sent >= to) continue;
    ++w.Pings;
    const double ms = MsBetween(p.Sent, p.Ended ? p.Ended : now);
    if (ms > w.Ms) {
      w.Ms = ms;
      w.SentAt = p.Sent;
    }
  }
  return w;
}

std::vector<std::pair<Window, Pinger::Wait>> Pinger::Over(long long from, long long to,
                                                          double ms) const {
  const long long now = NowNs();
  std::vector<std::pair<Window, Wait>> found;
  std::lock_guard<std::mutex> hold(Lock);
  for (const Ping& p : Pings) {
    if (p.Sent < from || p.Sent >= to) continue;
    const double waited = MsBetween(p.Sent, p.Ended ? p.Ended : now);
    if (waited >= ms) found.push_back({p.To, {waited, p.Sent, 1}});
  }
  return found;
}

bool Pinger::Responsive(long long since, double limitMs) const {
  const long long now = NowNs();
  bool any = false;
  std::lock_guard<std::mutex> hold(Lock);
  for (auto p = Pings.rbegin(); p != Pings.rend() && p->Sent >= since; ++p) {
    const double waited = MsBetween(p->Sent, p->Ended ? p->Ended : now);
    if (waited > limitMs) return false;
    any = any || p->Ended;
  }
  return any;
}
