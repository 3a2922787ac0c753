// What a player gets from the whole program: starts it (and, in turn, the empty reference
// window) on the X display it is given, drives it with input sent through XTest as a player
// would, and measures from outside:
//   - for each input, the time to the last change of the map area's pixels (the area is
//     grabbed every PollMs; the change is over after QuietMs without one while the program
//     answers pings, which is not counted), and the longest ping wait after the input;
//   - the longest time a _NET_WM_PING stayed unanswered (Pinger), separately for start-up
//     (from the start of the process to the first paint of the main window's map) and for use
//     (the scripted session);
//   - the peak memory (VmHWM) right after start and at the end of the session.
// Each figure is printed next to the reference's and as TABLE lines (TableLine.h) for the goal
// table of `scripts/bench --window`.
//
// Usage: window_driver --label L --program DIR/vorlith --reference PATH [--runs N]
//            [--steps N] [--search WORD] [--reset FILE]... [--log FILE] [--shots DIR]
//            [--verbose]
// --shots saves a picture of the window (PPM) at each stage; --verbose prints every measure.
// The program starts in its own folder; each FILE of --reset (its settings) is removed before
// every start, so each run is a first start of a player's day with the same folder.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/TableLine.h"
#include "Pinger.h"
#include "XDisplay.h"

namespace {

constexpr double PollMs = 2;            // how often the area is grabbed
constexpr double QuietMs = 400;         // an input's change is over after this without one
constexpr double StartQuietMs = 600;    // the same at start-up
constexpr double IdleMs = 400;          // the program answers pings this long before an input
constexpr double AnswerMs = 30;         // ... each within this
constexpr double InputLimitMs = 20000;  // an input whose pixels never rest
constexpr int DragStepPx = 24;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "window_driver: %s\n", why.c_str());
  std::exit(1);
}

struct Options {
  std::string Label = "?";
  std::string Program;
  std::string Reference;
  std::vector<std::string> Reset;
  std::string Log = "/dev/null";
  std::string Shots;
  std::string Word = "market";
  int Runs = 3;
  int Steps = 4;
  bool Verbose = false;
};

// How the benchmark knows one side (the program or the empty window) and its process.
struct Side {
  std::string Name;  // in the report
  std::string Binary;
  std::string MainTitle;    // the main window's exact title
  bool ShiftCalibration;    // find the map area by drags (the program) or by a repaint
  std::optional<Rect> Map;  // the map area, relative to the main window's client area
};

// What one input brought: the ms from it to the last change of the area watched (-1 when
// nothing changed), and the longest wait of the pings sent from the input to the end of the
// quiet that closed it (the window frozen by the input's work, also after its last pixel).
struct Response {
  double Ms = -1;
  double FrozenMs = 0;
};

// The figures of one run of one side.
struct RunFigures {
  double StartMs = 0;
  double StartPingMs = 0;
  double UsePingMs = 0;
  std::string UsePingWhere;
  double PeakStartMb = 0;
  double PeakEndMb = 0;
  std::map<std::string, std::vector<double>> Inputs;  // ms from input to the last pixel
  std::map<std::string, std::vector<double>> Frozen;  // the longest ping wait after each
  void Note(const std::string& key, const Response& r) {
    Inputs[key].push_back(r.Ms);
    Frozen[key].push_back(r.FrozenMs);
  }
};

double PeakMb(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

class Driver {
 public:
  explicit Driver(Options o) : O(std::move(o)) {}

  RunFigures Run(Side& side, bool measured);

 private:
  int Spawn(const std::string& binary);
  void End(int pid, Window main);
  std::optional<ClientWindow> MainWindow(int pid, const std::string& title, bool* others);
  ClientWindow WaitMainWindow(int pid, const std::string& title);
  bool WaitIdle(double ms, double limitMs = 60000);
  bool WaitMenu(int pid);
  // What the pixels of an area did after an input: when it went out, the last change, whether
  // there was one, and whether they never rested.
  struct Watch {
    long long Start = 0;
    long long Last = 0;
    bool Changed = false;
    bool TimedOut = false;
  };
  // Grabs area() before input (which may be empty), runs it, then grabs area() every PollMs
  // until nothing changed for quietMs and mayEnd(now), when given, agrees, or limitMs passed.
  Watch WatchUntilRest(const std::function<Rect()>& area, const std::function<void()>& input,
                       double quietMs, double limitMs,
                       const std::function<bool(long long)>& mayEnd);
  // Runs input and measures it on area (root coordinates).
  Response Measure(const Rect& area, const std::function<void()>& input, const char* what);
  // Starts side's program and watches its start-up to the first paint; fills the start-up's
  // figures and returns its process and main window.
  std::pair<int, ClientWindow> StartUp(const Side& side, RunFigures& f);
  // The scripted session on the running program.
  void Session(const Side& side, int pid, const ClientWindow& main, RunFigures& f);
  Rect MapOn(const Side& side, const ClientWindow& main) const;
  Rect Calibrate(const Side& side, const Rect& client);
  void Shot(const Rect& r, const std::string& name);
  void Park(const Rect& client);

  Options O;
  XDisplay X;

 public:
  // The grabs of the measures: how long one took on average.
  long long GrabNs = 0;
  long long Grabs = 0;

 private:
  Pinger Pings;
  int ShotCount = 0;
};

int Driver::Spawn(const std::string& binary) {
  const std::string folder = binary.substr(0, binary.find_last_of('/'));
  for (const std::string& f : O.Reset) unlink(f.c_str());
  const pid_t pid = fork();
  if (pid < 0) Fail("fork failed");
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    unsetenv("QT_QPA_PLATFORM");
    const int log = open(O.Log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  Pings.Follow(pid);
  return pid;
}

std::optional<ClientWindow> Driver::MainWindow(int pid, const std::string& title, bool* others) {
  std::optional<ClientWindow> main;
  if (others) *others = false;
  for (const ClientWindow& w : X.WindowsOf(pid)) {
    if (!w.Viewable) continue;
    if (!w.Popup && w.Title == title && w.Pingable)
      main = w;
    else if (others)
      *others = true;
  }
  return main;
}

ClientWindow Driver::WaitMainWindow(int pid, const std::string& title) {
  const long long from = NowNs();
  for (;;) {
    if (auto w = MainWindow(pid, title, nullptr)) return *w;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) Fail("the program ended before its window showed");
    if (MsBetween(from, NowNs()) > 180000) Fail("no main window titled \"" + title + "\"");
    SleepUntilNs(NowNs() + 2'000'000);
  }
}

bool Driver::WaitIdle(double ms, double limitMs) {
  const long long from = NowNs();
  for (;;) {
    const long long now = NowNs();
    if (MsBetween(from, now) >= ms &&
        Pings.Responsive(now - static_cast<long long>(ms * 1e6), AnswerMs))
      return true;
    if (MsBetween(from, now) > limitMs) return false;
    SleepUntilNs(now + 5'000'000);
  }
}

bool Driver::WaitMenu(int pid) {
  const long long from = NowNs();
  while (MsBetween(from, NowNs()) < 10000) {
    for (const ClientWindow& w : X.WindowsOf(pid))
      if (w.Viewable && w.Popup) return WaitIdle(200);
    SleepUntilNs(NowNs() + 5'000'000);
  }
  return false;
}

Driver::Watch Driver::WatchUntilRest(const std::function<Rect()>& area,
                                     const std::function<void()>& input, double quietMs,
                                     double limitMs, const std::function<bool(long long)>& mayEnd) {
  std::vector<uint32_t> prev, cur;
  if (!X.Grab(area(), prev)) Fail("cannot grab the area watched");
  Watch w;
  w.Start = NowNs();
  if (input) input();
  w.Last = w.Start;
  long long next = w.Start;
  for (;;) {
    next += static_cast<long long>(PollMs * 1e6);
    SleepUntilNs(next);
    const long long asked = NowNs();
    if (asked > next) next = asked;  // a grab that took longer than the interval
    const bool grabbed = X.Grab(area(), cur);
    GrabNs += NowNs() - asked;
    ++Grabs;
    if (grabbed && cur != prev) {
      // The change reached the screen after the grab before and by the time this one was asked.
      w.Last = asked;
      w.Changed = true;
      prev.swap(cur);
    }
    const long long now = NowNs();
    if (MsBetween(w.Last, now) >= quietMs && (!mayEnd || mayEnd(now))) return w;
    if (MsBetween(w.Start, now) > limitMs) {
      w.TimedOut = true;
      return w;
    }
  }
}

Response Driver::Measure(const Rect& area, const std::function<void()>& input, const char* what) {
  if (!WaitIdle(IdleMs)) std::fprintf(stderr, "  (%s: the program was still busy)\n", what);
  // The quiet counts only while the program answers: a window frozen before its repaint has
  // not finished with the input.
  const Watch w = WatchUntilRest([&] { return area; }, input, QuietMs, InputLimitMs,
                                 [&](long long now) {
                                   return Pings.Responsive(
                                       now - static_cast<long long>(QuietMs * 1e6), AnswerMs);
                                 });
  if (w.TimedOut)
    std::fprintf(stderr, "  (%s: the pixels did not rest within %.0f s)\n", what,
                 InputLimitMs / 1000);
  const long long quietEnd = NowNs();
  WaitIdle(IdleMs);  // the pings of the span answered, or given up on
  Response r;
  r.FrozenMs = Pings.Longest(w.Start, quietEnd).Ms;
  if (w.Changed) r.Ms = MsBetween(w.Start, w.Last);
  if (O.Verbose)
    std::fprintf(stderr, "    %-28s %s, unanswered up to %.0f ms\n", what,
                 w.Changed ? Format("%7.1f ms", r.Ms).c_str() : "nothing changed", r.FrozenMs);
  return r;
}

void Driver::Shot(const Rect& r, const std::string& name) {
  if (O.Shots.empty()) return;
  std::vector<uint32_t> px;
  if (!X.Grab(r, px)) return;
  char file[512];
  std::snprintf(file, sizeof file, "%s/%02d-%s.ppm", O.Shots.c_str(), ShotCount++, name.c_str());
  FILE* f = std::fopen(file, "wb");
  if (!f) return;
  std::fprintf(f, "P6\n%d %d\n255\n", r.W, r.H);
  for (uint32_t p : px) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                  static_cast<unsigned char>(p >> 8),
                                  static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, f);
  }
  std::fclose(f);
}

void Driver::Park(const Rect& client) {
  // Away from the window, so that no hover (a hint, a highlight) paints into a measure.
  const int x = client.X + client.W + 40 < X.ScreenWidth() ? X.ScreenWidth() - 2 : 1;
  X.MoveTo(x, X.ScreenHeight() - 2);
}

namespace {

// The longest run of indexes whose count reaches a quarter of the largest, allowing gaps of a
// few lines (a stripe of one colour in the picture).
std::pair<int, int> DenseSpan(const std::vector<int>& counts) {
  const int top = *std::max_element(counts.begin(), counts.end());
  int bestFrom = 0, bestTo = -1, from = -1, lastDense = -1;
  for (int i = 0; i <= static_cast<int>(counts.size()); ++i) {
    const bool dense = i < static_cast<int>(counts.size()) && top > 0 && counts[i] * 4 >= top;
    if (dense) {
      if (from < 0 || i - lastDense > 6) from = i;
      lastDense = i;
      if (lastDense - from > bestTo - bestFrom) {
        bestFrom = from;
        bestTo = lastDense;
      }
    }
  }
  return {bestFrom, bestTo};
}

// Pixels of b that show a's pixel from (dx, dy) away, where a itself changed: the part of the
// picture that a drag by (dx, dy) moved with the pointer.
std::vector<char> Moved(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w,
                        int h, int dx, int dy) {
  std::vector<char> m(a.size(), 0);
  for (int y = std::max(0, dy); y < std::min(h, h + dy); ++y)
    for (int x = std::max(0, dx); x < std::min(w, w + dx); ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      m[i] = a[i] != b[i] && b[i] == a[static_cast<size_t>(y - dy) * w + (x - dx)];
    }
  return m;
}

}  // namespace

Rect Driver::Calibrate(const Side& side, const Rect& client) {
  std::vector<uint32_t> fit, in;
  const int gx = client.X + client.W * 3 / 4;  // the map is the window's right-hand part
  const int gy = client.Y + client.H / 2;
  WaitIdle(IdleMs);
  X.Grab(client, fit);
  X.MoveTo(gx, gy);
  WaitIdle(1000);  // a hint that the pointer's rest brings shows now, not in the steps below
  Measure(
      client, [&] { X.Click(4); }, "calibration wheel");
  X.Grab(client, in);
  const int w = client.W, h = client.H;
  Rect found;
  if (side.ShiftCalibration) {
    // Two drags, there and back: what moved with the pointer is the map, and the two together
    // cover it whole (each leaves a stripe that comes into view).
    const int dx = 40, dy = 30;
    std::vector<uint32_t> there, back;
    auto drag = [&](int fx, int fy, int tx, int ty) {
      X.MoveTo(fx, fy);
      WaitIdle(IdleMs);
      Measure(
          client, [&] { X.Button(1, true); }, "calibration press");
      for (int i = 1; i <= 4; ++i) {
        X.MoveTo(fx + (tx - fx) * i / 4, fy + (ty - fy) * i / 4);
        SleepUntilNs(NowNs() + 30'000'000);
      }
      Measure(
          client, [&] { X.Button(1, false); }, "calibration release");
    };
    drag(gx, gy, gx + dx, gy + dy);
    X.Grab(client, there);
    drag(gx + dx, gy + dy, gx, gy);
    X.Grab(client, back);
    std::vector<char> m1 = Moved(in, there, w, h, dx, dy);
    const std::vector<char> m2 = Moved(there, back, w, h, -dx, -dy);
    for (size_t i = 0; i < m1.size(); ++i) m1[i] = m1[i] || m2[i];
    std::vector<int> rows(h, 0), cols(w, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) rows[y] += m1[static_cast<size_t>(y) * w + x];
    const auto [top, bottom] = DenseSpan(rows);
    for (int y = top; y <= bottom; ++y)
      for (int x = 0; x < w; ++x) cols[x] += m1[static_cast<size_t>(y) * w + x];
    const auto [left, right] = DenseSpan(cols);
    found = {left, top, right - left + 1, bottom - top + 1};
    // Above the fit level the scroll bars take the area's right and bottom edges: the map
    // shown at the fit level reaches under them, and the zoom changed all of it.
    auto changedShare = [&](int x0, int y0, int x1, int y1) {
      int n = 0, c = 0;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          ++n;
          c += fit[static_cast<size_t>(y) * w + x] != in[static_cast<size_t>(y) * w + x];
        }
      return n ? static_cast<double>(c) / n : 0;
    };
    while (found.X + found.W < w && found.W < client.W &&
           changedShare(found.X + found.W, found.Y, found.X + found.W, found.Y + found.H - 1) > 0.5)
      ++found.W;
    while (found.Y + found.H < h &&
           changedShare(found.X, found.Y + found.H, found.X + found.W - 1, found.Y + found.H) > 0.5)
      ++found.H;
  } else {
    // The reference paints its whole area anew for an input, and nothing else.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (fit[static_cast<size_t>(y) * w + x] != in[static_cast<size_t>(y) * w + x]) {
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
    found = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }
  Measure(
      client, [&] { X.Click(5); }, "calibration wheel back");
  Park(client);
  WaitIdle(IdleMs);
  if (found.W < 100 || found.H < 100)
    Fail("cannot find the map area of " + side.Name + " (found " + std::to_string(found.W) + "x" +
         std::to_string(found.H) + ")");
  std::printf("%s: map area %dx%d at %d,%d of the %dx%d window\n", side.Name.c_str(), found.W,
              found.H, found.X, found.Y, client.W, client.H);
  return found;
}

void Driver::End(int pid, Window main) {
  // As a player ends it: File > Exit.
  X.Focus(main);
  WaitIdle(200);
  X.Stroke({"Alt_L"}, "f");
  if (WaitMenu(pid)) X.Stroke({}, "x");
  const long long from = NowNs();
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (MsBetween(from, NowNs()) > 30000) {
      std::fprintf(stderr, "  (File > Exit did not end the program; ending it)\n");
      kill(pid, SIGTERM);
      waitpid(pid, &status, 0);
      break;
    }
    SleepUntilNs(NowNs() + 10'000'000);
  }
  Pings.Follow(0);
}

Rect Driver::MapOn(const Side& side, const ClientWindow& main) const {
  // The whole window while the map area is not known yet.
  if (!side.Map) return main.OnScreen;
  return {main.OnScreen.X + side.Map->X, main.OnScreen.Y + side.Map->Y, side.Map->W, side.Map->H};
}

std::pair<int, ClientWindow> Driver::StartUp(const Side& side, RunFigures& f) {
  Park({0, 0, 0, 0});
  const long long exec = NowNs();
  const int pid = Spawn(side.Binary);
  ClientWindow main = WaitMainWindow(pid, side.MainTitle);
  Park(main.OnScreen);
  // Until the splash has gone, the program answers, and the map area has rested: its last
  // change is the first paint of the map.
  long long nextLook = NowNs();
  bool others = true;
  const Watch w = WatchUntilRest(
      [&] {
        if (NowNs() >= nextLook) {
          if (auto now = MainWindow(pid, side.MainTitle, &others)) main = *now;
          nextLook = NowNs() + 50'000'000;
        }
        return MapOn(side, main);
      },
      {}, StartQuietMs, 300000,
      [&](long long now) {
        return !others &&
               Pings.Responsive(now - static_cast<long long>(StartQuietMs * 1e6), AnswerMs);
      });
  if (w.TimedOut) Fail("the start-up of " + side.Name + " did not come to rest");
  f.StartMs = MsBetween(exec, w.Last);
  f.StartPingMs = Pings.Longest(exec, w.Last).Ms;
  if (O.Verbose) {
    // Each stall once: by the first ping it held (the later ones end with it).
    double endedAt = -1;
    for (const auto& [window, wait] : Pings.Over(exec, w.Last, 100)) {
      const double end = MsBetween(exec, wait.SentAt) + wait.Ms;
      if (std::fabs(end - endedAt) < 2) continue;
      endedAt = end;
      std::fprintf(stderr, "    start-up: window %lx did not answer for %.0f ms from %.0f ms on\n",
                   window, wait.Ms, MsBetween(exec, wait.SentAt));
    }
  }
  f.PeakStartMb = PeakMb(pid);
  Shot(main.OnScreen, side.Name + "-started");
  return {pid, main};
}

RunFigures Driver::Run(Side& side, bool measured) {
  RunFigures f;
  const auto [pid, main] = StartUp(side, f);
  if (!measured) {
    if (!side.Map) side.Map = Calibrate(side, main.OnScreen);
  } else {
    Session(side, pid, main, f);
  }
  End(pid, main.Id);
  return f;
}

void Driver::Session(const Side& side, int pid, const ClientWindow& main, RunFigures& f) {
  const Rect map = MapOn(side, main);
  const Rect client = main.OnScreen;
  X.Focus(main.Id);
  const long long use = NowNs();
  // Show > All and Captions, each the first time in this run, by the keyboard.
  X.Stroke({"Alt_L"}, "s");
  if (!WaitMenu(pid)) Fail("the Show menu did not open");
  f.Note("showall", Measure(
                        map, [&] { X.Stroke({}, "a"); }, "Show > All"));
  Shot(client, side.Name + "-all");
  X.Stroke({"Alt_L"}, "o");
  if (!WaitMenu(pid)) Fail("the Options menu did not open");
  X.Stroke({}, "Down");  // Gridlines, Portal Lines, Captions
  X.Stroke({}, "Down");
  WaitIdle(200);
  f.Note("captions", Measure(
                         map, [&] { X.Stroke({}, "Return"); }, "Captions"));
  Shot(client, side.Name + "-captions");

  // Wheel steps in and out at the overview levels, at the map's centre.
  const int cx = map.CenterX(), cy = map.CenterY();
  X.MoveTo(cx, cy);
  WaitIdle(1000);  // a hint brought by the pointer's rest shows before the first step
  for (int i = 0; i < O.Steps; ++i) {
    f.Note("wheel", Measure(
                        map, [&] { X.Click(4); }, "wheel in"));
    if (i == 0) Shot(client, side.Name + "-wheel-in");
    f.Note("wheel", Measure(
                        map, [&] { X.Click(5); }, "wheel out"));
  }
  // Drag steps one level in: the left button held, the pointer moved DragStepPx at a time,
  // there and back.
  Measure(
      map, [&] { X.Click(4); }, "wheel in before the drag");
  Measure(
      map, [&] { X.Button(1, true); }, "press");
  for (int i = 1; i <= 2 * O.Steps; ++i) {
    const int k = i <= O.Steps ? i : 2 * O.Steps - i;
    f.Note("drag", Measure(
                       map, [&] { X.MoveTo(cx + k * DragStepPx, cy); }, "drag step"));
    if (i == O.Steps) Shot(client, side.Name + "-dragged");
  }
  Measure(
      map, [&] { X.Button(1, false); }, "release");
  Measure(
      map, [&] { X.Click(5); }, "wheel out after the drag");
  Park(client);

  // The Search page, a word typed and Enter: what changes is the page's list, so the whole
  // window is watched.
  f.Note("searchopen", Measure(
                           client, [&] { X.Stroke({"Control_L"}, "f"); }, "Ctrl+F"));
  for (const char c : O.Word) {
    const char key[2] = {c, 0};
    X.Stroke({}, key);
    SleepUntilNs(NowNs() + 40'000'000);
  }
  f.Note("search", Measure(
                       client, [&] { X.Stroke({}, "Return"); }, "search"));
  Shot(client, side.Name + "-search");

  // A route, by the keyboard: the Route page is the page before Search, and the page change
  // hands the keyboard to its first box (Start), as the focus was on the page left. The start
  // is the first choice of its box, the end the tenth of its box, then Find Shortest Path (the
  // control after the End box).
  Measure(
      client,
      [&] {
        X.Stroke({"Control_L", "Shift_L"}, "Tab");
      },
      "Route page");
  X.Stroke({}, "Down");
  WaitIdle(200);
  X.Stroke({}, "Tab");
  for (int i = 0; i < 10; ++i) X.Stroke({}, "Down");
  WaitIdle(200);
  X.Stroke({}, "Tab");
  WaitIdle(200);
  Shot(client, side.Name + "-route-chosen");
  f.Note("route", Measure(
                      client, [&] { X.Stroke({}, "space"); }, "Find"));
  Shot(client, side.Name + "-route");
  WaitIdle(IdleMs);

  const Pinger::Wait worst = Pings.Longest(use, NowNs());
  f.UsePingMs = worst.Ms;
  f.UsePingWhere = Format("%.1f s into the session", MsBetween(use, worst.SentAt) / 1000);
  f.PeakEndMb = PeakMb(pid);
}

struct Summary {
  double Median = 0;
  double Worst = 0;
  int Count = 0;
  int Unchanged = 0;  // inputs after which no pixel changed (-1 in the figures)
};

Summary Summarize(std::vector<double> v) {
  const auto kept = std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; });
  const int unchanged = static_cast<int>(v.end() - kept);
  v.erase(kept, v.end());
  if (v.empty()) return {0, 0, 0, unchanged};
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.back(), static_cast<int>(v.size()), unchanged};
}

std::string Describe(const Summary& s, const char* unit) {
  const std::string unchanged =
      s.Unchanged ? Format("%d without a change", s.Unchanged) : std::string();
  if (!s.Count) return unchanged.empty() ? "not measured" : unchanged;
  return Format("median %.0f %s, worst %.0f %s (%d%s%s)", s.Median, unit, s.Worst, unit, s.Count,
                unchanged.empty() ? "" : "; ", unchanged.c_str());
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Fail(a + " needs a value");
      return argv[++i];
    };
    if (a == "--label")
      o.Label = value();
    else if (a == "--program")
      o.Program = value();
    else if (a == "--reference")
      o.Reference = value();
    else if (a == "--reset")
      o.Reset.push_back(value());
    else if (a == "--log")
      o.Log = value();
    else if (a == "--shots")
      o.Shots = value();
    else if (a == "--search")
      o.Word = value();
    else if (a == "--verbose")
      o.Verbose = true;
    else if (a == "--runs")
      o.Runs = std::max(1, std::atoi(value().c_str()));
    else if (a == "--steps")
      o.Steps = std::max(1, std::atoi(value().c_str()));
    else
      Fail("unknown argument " + a + " (see the head of window_driver.cpp)");
  }
  if (o.Program.empty() || o.Reference.empty()) Fail("--program and --reference are needed");
  for (char c : o.Word)
    if (c < 'a' || c > 'z') Fail("--search takes a word of the letters a to z");
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  XInitThreads();
  setvbuf(stdout, nullptr, _IOLBF, 0);
  IgnoreXErrors();
  const Options o = Parse(argc, argv);
  Driver driver(o);
  Side program{"vorlith", o.Program, "Vorlith", true, std::nullopt};
  Side empty{"empty window", o.Reference, "Empty window", false, std::nullopt};
  std::printf("Window benchmark on the %s world: %d runs of each side, in turn\n", o.Label.c_str(),
              o.Runs);
  // A first run of each side finds its map area (and warms the files' cache for both).
  driver.Run(program, false);
  driver.Run(empty, false);
  std::vector<RunFigures> runs[2];
  for (int r = 0; r < o.Runs; ++r) {
    // Sides alternate which goes first, so that a busy moment falls on both alike.
    for (int k = 0; k < 2; ++k) {
      const int s = (r + k) % 2;
      Side& side = s == 0 ? program : empty;
      RunFigures f = driver.Run(side, true);
      std::printf(
          "  run %d %-12s start %.0f ms (ping %.0f ms), use ping %.0f ms (%s), peak %.0f MB "
          "at start, %.0f MB at the end\n",
          r + 1, side.Name.c_str(), f.StartMs, f.StartPingMs, f.UsePingMs, f.UsePingWhere.c_str(),
          f.PeakStartMb, f.PeakEndMb);
      std::fflush(stdout);
      runs[s].push_back(std::move(f));
    }
  }

  using Picker = std::function<std::vector<double>(const RunFigures&)>;
  auto gather = [&](int s, const Picker& pick) {
    std::vector<double> all;
    for (const RunFigures& f : runs[s])
      for (double v : pick(f)) all.push_back(v);
    return Summarize(all);
  };
  // A line of the report and its TABLE line; frozen, when given, adds the longest ping waits
  // after the inputs.
  auto line = [&](const char* key, const char* title, const char* unit, const Picker& pick,
                  const Picker& frozen = {}) {
    const Summary a = gather(0, pick), b = gather(1, pick);
    std::string figure = Describe(a, unit);
    std::string reference = "empty Qt window " + Describe(b, unit);
    if (frozen) {
      const Summary fa = gather(0, frozen), fb = gather(1, frozen);
      figure += Format("; unanswered after it: median %.0f, worst %.0f ms", fa.Median, fa.Worst);
      reference += Format("; unanswered after it: worst %.0f ms", fb.Worst);
    }
    // A ratio to a reference below the figures' resolution (a ping answered within the
    // millisecond) would say nothing.
    if (b.Median >= 1 && a.Count) reference += Format(": %.1fx", a.Median / b.Median);
    std::printf("  %-46s %s\n  %-46s %s\n", title, figure.c_str(), "", reference.c_str());
    PrintTableLine(key, figure, reference);
  };
  auto input = [](const char* key, bool frozen = false) -> Picker {
    return [key, frozen](const RunFigures& f) {
      const auto& from = frozen ? f.Frozen : f.Inputs;
      auto it = from.find(key);
      return it == from.end() ? std::vector<double>{} : it->second;
    };
  };
  auto each = [](double RunFigures::*field) -> Picker {
    return [field](const RunFigures& f) { return std::vector<double>{f.*field}; };
  };
  std::printf(
      "\nFigures (median and worst over all runs' inputs, the count in brackets; the "
      "area is grabbed every %.0f ms, a grab took %.2f ms on average; pings go out "
      "every %.0f ms):\n",
      PollMs, driver.Grabs ? driver.GrabNs / 1e6 / driver.Grabs : 0.0, Pinger::IntervalNs / 1e6);
  line("ping_use", "longest unanswered ping in use", "ms", each(&RunFigures::UsePingMs));
  line("ping_start", "longest unanswered ping during start-up", "ms",
       each(&RunFigures::StartPingMs));
  for (const auto& [key, title] : std::vector<std::pair<const char*, const char*>>{
           {"wheel", "wheel step to the last pixel"},
           {"drag", "drag step to the last pixel"},
           {"showall", "Show > All to the last pixel"},
           {"captions", "captions on, first time"},
           {"searchopen", "Ctrl+F to the window's last pixel"},
           {"search", "search (Enter) to the window's last pixel"},
           {"route", "Find Shortest Path to the window's last pixel"}})
    line(key, title, "ms", input(key), input(key, true));
  line("memory_start", "peak memory right after start", "MB", each(&RunFigures::PeakStartMb));
  line("memory", "peak memory after the session", "MB", each(&RunFigures::PeakEndMb));
  line("startup", "start to first paint, the splash included", "ms", each(&RunFigures::StartMs));
  return 0;
}
