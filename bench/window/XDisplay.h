// One connection to the X display as the window benchmark uses it: the top-level windows of
// a process, their names and places on the screen, pictures of a rectangle of the screen (by
// shared memory where the server offers it), and input sent through XTest, which the program
// receives exactly as it receives a player's mouse and keyboard.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <string>
#include <vector>

// Nanoseconds of the monotonic clock: every time of the benchmark is on it.
long long NowNs();
void SleepUntilNs(long long when);
inline double MsBetween(long long from, long long to) { return (to - from) / 1e6; }

struct Rect {
  int X = 0, Y = 0, W = 0, H = 0;
  bool Empty() const { return W <= 0 || H <= 0; }
  bool Contains(int x, int y) const { return x >= X && y >= Y && x < X + W && y < Y + H; }
  int CenterX() const { return X + W / 2; }
  int CenterY() const { return Y + H / 2; }
};

// A top-level window of a process: a window with its _NET_WM_PID (the client window inside a
// window manager's frame, or an override-redirect popup).
struct ClientWindow {
  Window Id = 0;
  std::string Title;
  bool Viewable = false;
  bool Pingable = false;  // its WM_PROTOCOLS holds _NET_WM_PING
  bool Popup = false;     // a menu (override-redirect, or typed as a menu)
  Rect OnScreen;          // its client area in root coordinates
};

class XDisplay {
 public:
  // Opens $DISPLAY; ends the process with a message when it cannot.
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  Display* Dpy() const { return D; }
  Window Root() const { return RootWindow_; }
  int ScreenWidth() const;
  int ScreenHeight() const;
  Atom Intern(const char* name) const;

  // Every window of process pid that carries its pid, at any depth of the tree.
  std::vector<ClientWindow> WindowsOf(int pid);

  // The picture of rect (root coordinates) as packed 32-bit pixels; false when the server
  // refused (a rectangle off the screen).
  bool Grab(const Rect& rect, std::vector<uint32_t>& pixels);

  // Input through XTest, flushed at once.
  void MoveTo(int x, int y);
  void Button(unsigned button, bool down);
  void Click(unsigned button);  // press and release
  void Key(const char* keysym, bool down);
  // A key stroke with modifiers, e.g. Stroke({"Alt_L"}, "s").
  void Stroke(const std::vector<const char*>& modifiers, const char* keysym);

  // Gives the keyboard to window w, as a click on its frame would.
  void Focus(Window w);

 private:
  std::string TextProperty(Window w, Atom property);
  bool HasAtomIn(Window w, Atom property, Atom wanted);
  long Cardinal(Window w, Atom property, long fallback);
  void Collect(Window w, int pid, int depth, std::vector<ClientWindow>& out);
  bool EnsureShm(int w, int h);
  void DropShm();

  Display* D = nullptr;
  Window RootWindow_ = 0;
  Atom NetWmPid = 0, WmProtocols = 0, NetWmPing = 0, NetWmName = 0, Utf8 = 0, NetWmWindowType = 0,
       TypeDropdown = 0, TypePopup = 0, TypeMenu = 0;
  bool ShmAvailable = false;
  XShmSegmentInfo Shm{};
  XImage* ShmImage = nullptr;
};

// Ignores X errors of windows that went away between a listing and a look at them; installed
// once for the whole process.
void IgnoreXErrors();
