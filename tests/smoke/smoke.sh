#!/usr/bin/env bash
# Starts the real vorlith binary on a virtual X display under a window manager (openbox), in a
# temporary program folder (a copy of the binary and of the sample world beside it), waits for
# the main window, checks its title, takes a screenshot, moves the window by its title bar,
# ends the program through File > Exit with the keyboard, checks the settings file it leaves
# behind, and starts it again: the window must reopen where it was moved to.
# Usage: smoke.sh <vorlith binary> <program folder with the sample world> <screenshot file>
set -euo pipefail
BINARY="$1"
SOURCE_DIR="$2"
SHOT="$3"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"

skip_without Xvfb xdotool import convert openbox xwininfo xprop

WORK="$(mktemp -d)"
PROGRAM_PID=""
trap end_run EXIT

# The program folder: the binary and the sample world's files, never a settings file.
found="$(make_program_folder "$WORK" "$BINARY" "$SOURCE_DIR")"
echo "program folder $WORK with $found data file(s)"

MESSAGE_LOG="$WORK/messages"
: >"$MESSAGE_LOG"
start_xvfb
echo "virtual display $DISPLAY"
start_window_manager || fail "openbox did not start"
start_program() {
  (
    unset QT_QPA_PLATFORM
    cd "$WORK"
    exec "$WORK/vorlith"
  ) >>"$WORK/program.log" 2>&1 &
  PROGRAM_PID=$!
}
start_program

WID="$(wait_for_main_window "$PROGRAM_PID" 90)" || {
  cat "$WORK/program.log" >&2
  fail "the main window did not appear"
}
# Without the map picture the program says so at start; with it, it has nothing to say.
if [ -s "$MESSAGE_LOG" ] && find "$WORK" -maxdepth 1 -iname 'velmarch.bmp' | grep -q .; then
  fail "a message box came up at start although the map picture is there"
fi
TITLE="$(xdotool getwindowname "$WID")"
[ "$TITLE" = "Vorlith" ] || fail "window title is '$TITLE', expected 'Vorlith'"
echo "main window $WID titled '$TITLE'"

sleep 1  # let the first map paint reach the screen
take_screenshot "$WID" "$SHOT"
[ -s "$SHOT" ] || fail "no screenshot"
# A window that drew nothing would give a picture of one colour.
COLOURS="$(convert "$SHOT" -format '%k' info:)"
[ "$COLOURS" -gt 1 ] || fail "the screenshot shows a single colour"
echo "screenshot $SHOT ($COLOURS colours)"

# Move the window as a user does, by its title bar.
read -r X0 Y0 < <(client_position "$WID")
drag_by_title_bar "$WID" 60 40
read -r X1 Y1 < <(client_position "$WID")
[ "$X1 $Y1" != "$X0 $Y0" ] || fail "the window did not move (still at $X0,$Y0)"
echo "window moved from $X0,$Y0 to $X1,$Y1"

# Ends the program through File > Exit and checks that it ended well.
end_program() {
  exit_through_file_menu "$WID" "$PROGRAM_PID"
  wait_for_exit "$PROGRAM_PID" 30 || fail "File > Exit did not end the program"
  PROGRAM_PID=""
  [ "$EXIT_CODE" -eq 0 ] || {
    cat "$WORK/program.log" >&2
    fail "exit code $EXIT_CODE"
  }
}
end_program
echo "ended through File > Exit with exit code 0"

INI="$WORK/vorlith.ini"
[ -f "$INI" ] || fail "no settings file beside the program"
# Prints the keys of section $1, one per line.
keys_of() {
  tr -d '\r' <"$INI" | awk -v want="[$1]" '
    /^\[/ { inside = ($0 == want); next }
    inside && /=/ { sub(/=.*/, ""); print }'
}
missing=()
for key in Grid PortalLines Captions Backcolor Buildingcolor DBURL ProxyServer ProxyPort; do
  keys_of Settings | grep -qx "$key" || missing+=("Settings/$key")
done
for key in IsMaxed Top Left Width Height Scale2; do
  keys_of Main | grep -qx "$key" || missing+=("Main/$key")
done
if [ ${#missing[@]} -gt 0 ]; then
  cat "$INI" >&2
  fail "settings file lacks ${missing[*]}"
fi
echo "settings file holds [Settings] with its eight keys and [Main] with the placement"

# The next start opens the window where it was moved to, and so does the one after it (which
# saved the placement without a move).
for run in 2 3; do
  start_program
  WID="$(wait_for_main_window "$PROGRAM_PID" 90)" || {
    cat "$WORK/program.log" >&2
    fail "the main window did not appear at start $run"
  }
  sleep 0.5
  read -r X Y < <(client_position "$WID")
  [ "$X $Y" = "$X1 $Y1" ] || fail "start $run opened the window at $X,$Y, not at $X1,$Y1"
  end_program
  echo "start $run reopened the window at $X,$Y"
done
echo "PASS"
