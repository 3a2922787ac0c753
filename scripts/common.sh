# Shared by scripts/run, scripts/test and the smoke test: installs what is missing, builds,
# and drives the program on a virtual X display when there is no real one.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# BUILD_DIR and JOBS choose another build folder and number of build jobs.
BUILD="${BUILD_DIR:-$ROOT/build}"

# The tools the tests drive, each with the Debian package that installs it. skip_without
# accepts only the tools named here, and every package here is one of PACKAGES, so a test
# cannot come to need a tool that scripts/test leaves out.
# openbox: the smoke test runs the program under a real window manager, which frames and
# moves windows as users' desktops do. file and dpkg-shlibdeps: cpack reads the program's
# library dependencies for the Debian package with them.
declare -gA TOOL_PACKAGE=(
  [Xvfb]=xvfb [xvfb-run]=xvfb [xauth]=xauth [xdotool]=xdotool [xclip]=xclip
  [import]=imagemagick [convert]=imagemagick [identify]=imagemagick [openbox]=openbox
  [xprop]=x11-utils [xwininfo]=x11-utils [desktop-file-validate]=desktop-file-utils
  [cpack]=cmake [dpkg-deb]=dpkg [dpkg-shlibdeps]=dpkg-dev [file]=file [setpriv]=util-linux
)

# Debian packages the build, the tests, the package and the headless run need.
PACKAGES=(cmake g++ make qt6-base-dev libgl-dev fonts-dejavu-core xvfb xauth xdotool imagemagick
  xclip openbox x11-utils desktop-file-utils dpkg dpkg-dev file util-linux)

install_missing() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD" -j"${JOBS:-$(nproc)}"
}

# ---- Driving the program on a virtual display -------------------------------------------

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Ends the calling test as skipped (77) when one of the tools is not installed, saying which
# package brings it; a tool that no package of TOOL_PACKAGE brings is a fault of the test.
# Under CI a skip is a failure (scripts/test says so after the run).
skip_without() {
  local tool
  for tool in "$@"; do
    [ -n "${TOOL_PACKAGE[$tool]:-}" ] ||
      fail "the test needs $tool, which no package of TOOL_PACKAGE (scripts/common.sh) installs"
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (package ${TOOL_PACKAGE[$tool]}; scripts/test installs it)"
      exit 77
    fi
  done
}

# Prints the tests that ctest did not run (skipped, disabled), each with the lines of its output
# that say why. $1: what ctest printed (its summary names them), $2: ctest's log of the run
# (Testing/Temporary/LastTest.log, which holds each test's output). Returns 1 when there was
# such a test, else 0.
report_tests_not_run() {
  local summary="$1" log="$2" none=true line name why
  while IFS= read -r line; do
    [[ "$line" =~ ^[[:space:]]*[0-9]+\ -\ (.+)\ \((.+)\)$ ]] || continue
    name="${BASH_REMATCH[1]}"
    none=false
    echo "  $name (${BASH_REMATCH[2]})"
    # The test's output: from its "N/M Test: name" line to "<end of output>".
    why="$(awk -v name="$name" '
      $0 ~ "^[0-9]+/[0-9]+ Test: " && substr($0, index($0, ": ") + 2) == name { inside = 1; next }
      inside && /^<end of output>$/ { exit }
      inside && /^Output:$|^-+$/ { next }
      inside { lines[++n] = $0 }
      END {
        for (i = 1; i <= n; i++) if (lines[i] ~ /SKIP/) { print lines[i]; said = 1 }
        if (!said) for (i = (n > 3 ? n - 2 : 1); i <= n; i++) print lines[i]
      }' "$log" 2>/dev/null || true)"
    [ -n "$why" ] || why="(the test printed nothing)"
    sed 's/^/      /' <<<"$why"
  done < <(sed -n '/^The following tests did not run:/,/^[[:space:]]*$/p' "$summary")
  $none
}

# CI services set CI=true.
under_ci() { case "${CI:-}" in true | TRUE | True | 1 | yes) return 0 ;; esac; return 1; }

# After a ctest run ($1: its printed output, $2: its LastTest.log): every test that did not run
# is named with its reason. Under CI (CI=true) that is a failure (returns 1): a run that skips
# its window tests must not look green.
check_tests_not_run() {
  local listed
  if listed="$(report_tests_not_run "$1" "$2")"; then return 0; fi
  if under_ci; then
    echo "FAIL: under CI every test must run; these did not:" >&2
    echo "$listed" >&2
    return 1
  fi
  echo "WARNING: these tests did not run (under CI=true that fails the run):" >&2
  echo "$listed" >&2
  return 0
}

# Fills the program folder $1 with the binary $2 (as "vorlith") and the sample world's files
# of folder $3 (the map picture, *.dat, *.map), never a settings file; prints how many files.
make_program_folder() {
  local work="$1" binary="$2" source="$3" found=0 file
  cp "$binary" "$work/vorlith"
  while IFS= read -r -d '' file; do
    cp "$file" "$work/"
    found=$((found + 1))
  done < <(find "$source" -maxdepth 1 -type f \
    \( -iname 'velmarch.bmp' -o -iname '*.dat' -o -iname '*.map' \) -print0)
  echo "$found"
}

# Ends process $1 (a child of this shell) if it still runs.
stop_process() {
  if [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null; then
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}

# The EXIT trap of a run of the program: stops the program $PROGRAM_PID (a child of this
# shell) if it still runs, the window manager (if one was started) and the virtual display,
# and removes the program folder $WORK.
end_run() {
  stop_process "${PROGRAM_PID:-}"
  stop_window_manager
  stop_xvfb
  if [ -n "${WORK:-}" ]; then rm -rf "$WORK"; fi
}

# The programs started from here get no session bus. A bus of the desktop the tests run on is
# not theirs to use, and where there is none, libdbus (with dbus-x11) would launch one of its
# own at the first program's start, writing ~/.dbus into the home the test gives the program
# and leaving a daemon behind; the accessibility bridge (at-spi2-core) would find its bus through
# it. An address of no transport that exists reaches nothing and launches nothing.
no_session_bus() {
  export DBUS_SESSION_BUS_ADDRESS=disabled:
  unset AT_SPI_BUS_ADDRESS
}

# Starts an Xvfb of our own on a free display number, of $1 pixels (default 1280x1024), for
# programs without a session bus (see no_session_bus); sets XVFB_PID and DISPLAY. XVFB_PIN, when
# set, is a command put in front of it (a benchmark's taskset).
start_xvfb() {
  no_session_bus
  local numfile size="${1:-1280x1024}"
  numfile="$(mktemp)"
  ${XVFB_PIN:-} Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$numfile" 2>/dev/null &
  XVFB_PID=$!
  local i
  for i in $(seq 1 100); do
    if [ -s "$numfile" ]; then break; fi
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if [ ! -s "$numfile" ]; then
    rm -f "$numfile"
    echo "Xvfb did not start" >&2
    return 1
  fi
  DISPLAY=":$(head -n1 "$numfile" | tr -d '[:space:]')"
  export DISPLAY
  unset WAYLAND_DISPLAY
  rm -f "$numfile"
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
}

# Starts a window manager (openbox) of our own on $DISPLAY and waits until it manages the
# screen; sets WM_PID.
start_window_manager() {
  openbox --sm-disable >/dev/null 2>&1 &
  WM_PID=$!
  local i
  for i in $(seq 1 100); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then return 0; fi
    if ! kill -0 "$WM_PID" 2>/dev/null; then break; fi
    sleep 0.1
  done
  echo "the window manager did not start" >&2
  return 1
}

stop_window_manager() {
  if [ -n "${WM_PID:-}" ]; then
    kill "$WM_PID" 2>/dev/null || true
    wait "$WM_PID" 2>/dev/null || true
    WM_PID=""
  fi
}

# Prints "X Y" of window $1's client area on the screen (inside the frame).
client_position() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    END { print x, y }'
}

# Drags window $1 by its title bar with the mouse, by $2 pixels right and $3 down, as a user
# moves a window: the window manager moves the frame, the program is only told.
drag_by_title_bar() {
  local wid="$1" dx="$2" dy="$3" x y inside i
  read -r x y < <(client_position "$wid")
  # The frame's title bar lies above the client area, as high as the client's offset in it.
  inside="$(xwininfo -id "$wid" | awk '/Relative upper-left Y/ { print $NF }')"
  xdotool mousemove "$((x + 120))" "$((y - (inside + 1) / 2))"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  for i in $(seq 1 10); do
    xdotool mousemove_relative -- "$((dx / 10))" "$((dy / 10))"
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.5
}

# True when window $1 is a dialog (a message box), not a main window.
is_dialog_window() {
  xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_DIALOG'
}

# Waits up to $1 seconds for the command after it to succeed, asking again every 50 ms; fails
# when it never does. The one poll of the scripts that drive a program under X: they wait for
# what they look for, never for a span.
wait_until() {
  local limit="$1" i
  shift
  for ((i = 0; i < limit * 20; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# True once window $1 is no longer on the screen (closed, or unmapped).
window_gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }

# Waits up to $2 seconds (default 60) for the main window of process $1: a visible, normal
# window titled exactly "Vorlith", with the splash window gone. A message box shown on the
# way (for instance about a missing map picture) is answered with Return, and its window id
# is noted in the file $MESSAGE_LOG when that is set. Prints the main window's id. Only the
# windows of process $1 count: another program may show windows of the same names.
wait_for_main_window() {
  local pid="$1" limit="${2:-60}" waited=0 wid="" main=""
  while [ "$waited" -lt $((limit * 10)) ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "the program ended before its window appeared" >&2
      return 1
    fi
    main=""
    # --all: a window must match both the process and the name (xdotool's default is either).
    for wid in $(xdotool search --all --onlyvisible --pid "$pid" --name '^Vorlith$' 2>/dev/null || true); do
      if is_dialog_window "$wid"; then
        echo "answering a message box at start-up" >&2
        [ -n "${MESSAGE_LOG:-}" ] && echo "$wid" >>"$MESSAGE_LOG"
        xdotool windowfocus --sync "$wid" 2>/dev/null || true
        xdotool key --clearmodifiers Return 2>/dev/null || true
        sleep 0.3
      else
        main="$wid"
      fi
    done
    if [ -n "$main" ] &&
      ! xdotool search --all --onlyvisible --pid "$pid" --name '^Loading' >/dev/null 2>&1; then
      echo "$main"
      return 0
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  echo "no main window within ${limit} s" >&2
  return 1
}

# Saves a picture of window $1 to $2 (the whole screen if the window cannot be grabbed).
take_screenshot() {
  local wid="$1" file="$2"
  mkdir -p "$(dirname "$file")"
  import -window "$wid" "$file" 2>/dev/null || import -window root "$file"
}

# True while process $1 shows a drop-down menu.
menu_is_open() {
  local wid
  for wid in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null || true); do
    if xprop -id "$wid" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -Eq '_(DROPDOWN|POPUP)_MENU'; then
      return 0
    fi
  done
  return 1
}

# Ends process $2 through the File menu of its window $1 with the keyboard: Alt+F, then X.
# On a busy machine a key can arrive before the menu is up, so each step waits for the one
# before it, and the whole is tried up to three times.
exit_through_file_menu() {
  local wid="$1" pid="$2" attempt i
  for attempt in 1 2 3; do
    kill -0 "$pid" 2>/dev/null || return 0
    xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid" 2>/dev/null || true
    sleep 0.2
    xdotool key --clearmodifiers alt+f
    for i in $(seq 1 50); do
      menu_is_open "$pid" && break
      sleep 0.1
    done
    xdotool key --clearmodifiers x
    for i in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || return 0
      sleep 0.1
    done
    echo "File > Exit attempt $attempt did not end the program; trying again" >&2
    xdotool key --clearmodifiers Escape 2>/dev/null || true
  done
}

# Waits up to $2 seconds for process $1 (a child of this shell) to end; sets EXIT_CODE.
wait_for_exit() {
  local pid="$1" limit="${2:-20}" waited=0
  while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt $((limit * 10)) ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not end within ${limit} s" >&2
    return 1
  fi
  EXIT_CODE=0
  wait "$pid" || EXIT_CODE=$?
}
