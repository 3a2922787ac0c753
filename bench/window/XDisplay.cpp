/*
 * Talks to the X server over one connection: it finds a process's windows, copies screen
 * rectangles into pixel buffers and injects mouse and keyboard input. Window lookup walks the tree
 * from the root and reads properties through a small holder that frees Xlib's memory. Screen
 * copies share one cached shared-memory image, rebuilt when the size changes, and fall back to a
 * plain request. Window lookups expect IgnoreXErrors to have run first, since a window may vanish
 * between two requests.
 */
#include "XDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

long long NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The deadline is absolute, so a sleep cut short by a signal resumes without growing longer, and a
// time already past returns at once. For example, 1,500,000,000 splits into 1 s and 500,000,000
// ns.
void SleepUntilNs(long long when) {
  timespec t{};
  t.tv_sec = when / 1000000000LL;
  t.tv_nsec = when % 1000000000LL;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}

namespace {

// Xlib's default handler ends the process on a protocol error. With this one the failed call just
// returns, so callers must look at its result.
int Quiet(Display*, XErrorEvent*) { return 0; }

}  // namespace

void IgnoreXErrors() { XSetErrorHandler(Quiet); }

XDisplay::XDisplay() {
  D = XOpenDisplay(nullptr);
  if (!D) {
    std::fprintf(stderr, "cannot open the X display %s\n", std::getenv("DISPLAY"));
    std::exit(2);
  }
  RootWindow_ = DefaultRootWindow(D);
  NetWmPid = Intern("_NET_WM_PID");
  WmProtocols = Intern("WM_PROTOCOLS");
  NetWmPing = Intern("_NET_WM_PING");
  NetWmName = Intern("_NET_WM_NAME");
  Utf8 = Intern("UTF8_STRING");
  NetWmWindowType = Intern("_NET_WM_WINDOW_TYPE");
  TypeDropdown = Intern("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU");
  TypePopup = Intern("_NET_WM_WINDOW_TYPE_POPUP_MENU");
  TypeMenu = Intern("_NET_WM_WINDOW_TYPE_MENU");
  // Shared memory is optional because Grab has another way; XTest below is required, as all input
  // goes through it.
  ShmAvailable = XShmQueryExtension(D);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(D, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "the X server has no XTest extension\n");
    std::exit(2);
  }
}

XDisplay::~XDisplay() {
  DropShm();
  XCloseDisplay(D);
}

int XDisplay::ScreenWidth() const { return DisplayWidth(D, DefaultScreen(D)); }
int XDisplay::ScreenHeight() const { return DisplayHeight(D, DefaultScreen(D)); }
Atom XDisplay::Intern(const char* name) const { return XInternAtom(D, name, False); }

namespace {

// A window property as Xlib hands it (32-bit items as longs), freed with the holder.
struct Property {
  int Format = 0;
  unsigned long Count = 0;
  unsigned char* Data = nullptr;
  // length counts 32-bit units, not bytes: the 1024 that TextProperty asks for allows 4096 bytes
  // of text. A failed read leaves Count at 0, so loops over the items do not run.
  Property(Display* d, Window w, Atom property, Atom type, long length) {
    Atom actual = 0;
    unsigned long after = 0;
    if (XGetWindowProperty(d, w, property, 0, length, False, type, &actual, &Format, &Count, &after,
                           &Data) != Success)
      Data = nullptr;
    if (!Data) Count = 0;
  }
  ~Property() {
    if (Data) XFree(Data);
  }
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;
  // Xlib stores format-32 items as C longs, 8 bytes each on 64-bit Linux, so they must not be read
  // as uint32_t.
  const long* Longs() const { return Format == 32 ? reinterpret_cast<const long*>(Data) : nullptr; }
};

}  // namespace

std::string XDisplay::TextProperty(Window w, Atom property) {
  const Property p(D, w, property, AnyPropertyType, 1024);
  if (p.Format != 8) return {};
  return std::string(reinterpret_cast<const char*>(p.Data), p.Count);
}

bool XDisplay::HasAtomIn(Window w, Atom property, Atom wanted) {
  const Property p(D, w, property, XA_ATOM, 64);
  const long* atoms = p.Longs();
  for (unsigned long i = 0; atoms && i < p.Count; ++i)
    if (static_cast<Atom>(atoms[i]) == wanted) return true;
  return false;
}

long XDisplay::Cardinal(Window w, Atom property, long fallback) {
  const Property p(D, w, property, XA_CARDINAL, 1);
  // A property of another type can come back with data but no items, hence the check of Count
  // before reading the first.
  return p.Longs() && p.Count == 1 ? p.Longs()[0] : fallback;
}

// Depth 0 looks at the root's children and recursion stops after depth 3, so windows up to four
// levels below the root are found. A window that matches is listed and its own children are not
// searched.
void XDisplay::Collect(Window w, int pid, int depth, std::vector<ClientWindow>& out) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(D, w, &root, &parent, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) {
    const Window c = children[i];
    // The fallback of -1 equals no real process id, so a window without the property is not taken
    // for a match.
    if (Cardinal(c, NetWmPid, -1) == pid) {
      XWindowAttributes a{};
      if (!XGetWindowAttributes(D, c, &a)) continue;
      ClientWindow cw;
      cw.Id = c;
      cw.Viewable = a.map_state == IsViewable;
      cw.Pingable = HasAtomIn(c, WmProtocols, NetWmPing);
      cw.Popup = a.override_redirect || HasAtomIn(c, NetWmWindowType, TypeDropdown) ||
                 HasAtomIn(c, NetWmWindowType, TypePopup) ||
                 HasAtomIn(c, NetWmWindowType, TypeMenu);
      cw.Title = TextProperty(c, NetWmName);
      if (cw.Title.empty()) cw.Title = TextProperty(c, XA_WM_NAME);
      int x = 0, y = 0;
      Window child = 0;
      // The attributes give a position relative to the parent, which may be a frame; translating
      // the window's origin gives root coordinates.
      XTranslateCoordinates(D, c, RootWindow_, 0, 0, &x, &y, &child);
      cw.OnScreen = {x, y, a.width, a.height};
      out.push_back(cw);
    } else if (depth < 3) {
      // A window manager's frame holds the client a level or two down.
      Collect(c, pid, depth + 1, out);
    }
  }
  if (children) XFree(children);
}

std::vector<ClientWindow> XDisplay::WindowsOf(int pid) {
  std::vector<ClientWindow> out;
  // No server grab: it would hold up the program's drawing that the benchmark measures. A
  // window gone between the listing and the look is skipped (IgnoreXErrors).
  Collect(RootWindow_, pid, 0, out);
  return out;
}

// ShmImage marks whether there is anything to release, so a second call does nothing. Destroying a
// shared image frees only its structure; the memory itself still has to be detached and its
// segment removed.
void XDisplay::DropShm() {
  if (!ShmImage) return;
  XShmDetach(D, &Shm);
  XDestroyImage(ShmImage);
  shmdt(Shm.shmaddr);
  shmctl(Shm.shmid, IPC_RMID, nullptr);
  ShmImage = nullptr;
}

bool XDisplay::EnsureShm(int w, int h) {
  if (ShmImage && ShmImage->width == w && ShmImage->height == h) return true;
  DropShm();
  const int screen = DefaultScreen(D);
  ShmImage = XShmCreateImage(D, DefaultVisual(D, screen), DefaultDepth(D, screen), ZPixmap, nullptr,
                             &Shm, w, h);
  if (!ShmImage) return false;
  // The size follows the server's row length: 800x600 at 4 bytes a pixel needs 3200 * 600 =
  // 1,920,000 bytes.
  Shm.shmid = shmget(IPC_PRIVATE, ShmImage->bytes_per_line * h, IPC_CREAT | 0600);
  if (Shm.shmid < 0) {
    // Nothing is attached yet, so only the image is destroyed; DropShm would detach a segment that
    // does not exist.
    XDestroyImage(ShmImage);
    ShmImage = nullptr;
    return false;
  }
  Shm.shmaddr = ShmImage->data = static_cast<char*>(shmat(Shm.shmid, nullptr, 0));
  Shm.readOnly = False;
  if (!XShmAttach(D, &Shm)) {
    DropShm();
    return false;
  }
  XSync(D, False);
  return true;
}

// A rectangle may touch the screen's edge: on a 1920-wide screen, X 1900 with W 20 passes and W 21
// is refused. A refusal here leaves pixels untouched, while a later failure has already resized
// it.
bool XDisplay::Grab(const Rect& r, std::vector<uint32_t>& pixels) {
  if (r.Empty() || r.X < 0 || r.Y < 0 || r.X + r.W > ScreenWidth() || r.Y + r.H > ScreenHeight())
    return false;
  pixels.resize(static_cast<size_t>(r.W) * r.H);
  if (ShmAvailable && EnsureShm(r.W, r.H) &&
      XShmGetImage(D, RootWindow_, ShmImage, r.X, r.Y, AllPlanes)) {
    // Rows are copied one by one because the image's rows may be padded, while pixels is packed.
    for (int y = 0; y < r.H; ++y)
      std::memcpy(&pixels[static_cast<size_t>(y) * r.W],
                  ShmImage->data + static_cast<size_t>(y) * ShmImage->bytes_per_line,
                  static_cast<size_t>(r.W) * 4);
    return true;
  }
  ShmAvailable = false;  // a server that refused once is asked the plain way from then on
  XImage* image = XGetImage(D, RootWindow_, r.X, r.Y, r.W, r.H, AllPlanes, ZPixmap);
  if (!image) return false;
  for (int y = 0; y < r.H; ++y)
    for (int x = 0; x < r.W; ++x)
      pixels[static_cast<size_t>(y) * r.W + x] = static_cast<uint32_t>(XGetPixel(image, x, y));
  XDestroyImage(image);
  return true;
}

void XDisplay::MoveTo(int x, int y) {
  XTestFakeMotionEvent(D, DefaultScreen(D), x, y, CurrentTime);
  XFlush(D);
}

void XDisplay::Button(unsigned button, bool down) {
  XTestFakeButtonEvent(D, button, down ? True : False, CurrentTime);
  XFlush(D);
}

// Both events leave in one flush. Buttons 4 and 5 are the wheel, so one click is one wheel step.
void XDisplay::Click(unsigned button) {
  XTestFakeButtonEvent(D, button, True, CurrentTime);
  XTestFakeButtonEvent(D, button, False, CurrentTime);
  XFlush(D);
}

// Only the key itself is sent: a keysym that needs Shift gets no Shift unless the caller holds it.
void XDisplay::Key(const char* keysym, bool down) {
  const KeySym sym = XStringToKeysym(keysym);
  const KeyCode code = XKeysymToKeycode(D, sym);
  if (!code) {
    std::fprintf(stderr, "no key for %s\n", keysym);
    return;
  }
  XTestFakeKeyEvent(D, code, down ? True : False, CurrentTime);
  XFlush(D);
}

// Modifiers are released in reverse order: Control_L, Shift_L and Tab go down in turn, then Tab,
// Shift_L and Control_L come up.
void XDisplay::Stroke(const std::vector<const char*>& modifiers, const char* keysym) {
  for (const char* m : modifiers) Key(m, true);
  Key(keysym, true);
  Key(keysym, false);
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) Key(*m, false);
}

void XDisplay::Focus(Window w) {
  // What a window manager does for a click on a window: on top, with the keyboard.
  XRaiseWindow(D, w);
  XSetInputFocus(D, w, RevertToParent, CurrentTime);
  XFlush(D);
}
