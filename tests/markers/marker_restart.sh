#!/usr/bin/env bash
# The real program on a virtual X display, in a temporary program folder with the sample
# world: moves the cursor to 12.3N 45.6E, adds a marker there with Ctrl+M, answers the name
# prompt, ends through File > Exit, starts again and finds the marker in the Nearby list: its
# row (the one with the marker's icon) selects an item at 12.3N 45.6E.
# Usage: marker_restart.sh <vorlith binary> <program folder with the sample world>
set -euo pipefail
BINARY="$1"
SOURCE_DIR="$2"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"

skip_without Xvfb xdotool xprop xclip import convert

WORK="$(mktemp -d)"
PROGRAM_PID=""
trap end_run EXIT

make_program_folder "$WORK" "$BINARY" "$SOURCE_DIR" >/dev/null
rm -f "$WORK/Markers.dat" "$WORK/User.dat"
start_xvfb

start_program() {
  (
    unset QT_QPA_PLATFORM
    cd "$WORK"
    exec "$WORK/vorlith"
  ) >>"$WORK/program.log" 2>&1 &
  PROGRAM_PID=$!
  WID="$(wait_for_main_window "$PROGRAM_PID" 90)" || {
    cat "$WORK/program.log" >&2
    fail "the main window did not appear"
  }
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$WID")"  # X, Y, WIDTH, HEIGHT
}

end_program() {
  exit_through_file_menu "$WID" "$PROGRAM_PID"
  wait_for_exit "$PROGRAM_PID" 30 || fail "File > Exit did not end the program"
  PROGRAM_PID=""
  [ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE"
}

# Clicks at (x, y) inside the main window.
click_at() {
  xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1
  sleep 0.3
}

# The text of the focused edit box, through the clipboard, selected with the keys that move.
focused_text() {
  xdotool key --clearmodifiers End shift+Home ctrl+c
  sleep 0.3
  xclip -o -selection clipboard 2>/dev/null || true
}

# Where the left-hand page's widgets are: the Map page's Lat box is the first edit box of the
# page, below the menu bar and the page tabs.
LAT_X=80
LAT_Y=60

# --- First run: a marker at 12.3N 45.6E ---
start_program
click_at "$LAT_X" "$LAT_Y"
xdotool key --clearmodifiers End shift+Home
xdotool type --delay 20 "12.3N"
xdotool key --clearmodifiers Tab End shift+Home
xdotool type --delay 20 "45.6E"
xdotool key --clearmodifiers shift+Tab  # leaving Long moves the cursor there
sleep 0.5
xdotool key --clearmodifiers ctrl+m
PROMPT=""
for i in $(seq 1 50); do
  PROMPT="$(xdotool search --onlyvisible --name '^Add Marker$' 2>/dev/null | head -n1 || true)"
  [ -n "$PROMPT" ] && break
  sleep 0.1
done
[ -n "$PROMPT" ] || fail "Ctrl+M asked for no name"
xdotool windowfocus --sync "$PROMPT" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "Campfire"
xdotool key --clearmodifiers Return
sleep 0.5
grep -q '^!.*,Campfire,Marker,12.3N,45.6E,0S,0E,' "$WORK/Markers.dat" ||
  fail "Markers.dat does not hold the marker: $(cat "$WORK/Markers.dat" 2>/dev/null)"
echo "Ctrl+M wrote the marker: $(tr -d '\r' <"$WORK/Markers.dat")"
end_program

# --- Second run: the marker is in the Nearby list ---
start_program
SHOT="$WORK/second.png"
import -window root "$SHOT"
# The marker's icon is a red flag; the only one on the left-hand page is the marker's row.
ROW="$(convert "$SHOT" -crop "$((WIDTH * 45 / 100))x$((HEIGHT - 150))+${X}+$((Y + 150))" +repage \
  txt:- | grep -m1 -iE '#FF0000' | cut -d: -f1 || true)"
[ -n "$ROW" ] || fail "no marker row in the Nearby list after the restart"
ROW_Y=$((${ROW#*,} + 150))
echo "marker row at y $ROW_Y in the Nearby list"
click_at 120 "$ROW_Y"
click_at "$LAT_X" "$LAT_Y"
LAT="$(focused_text)"
xdotool key --clearmodifiers Tab
LONG="$(focused_text)"
[ "$LAT,$LONG" = "12.3N,45.6E" ] || fail "the row selected an item at '$LAT,$LONG'"
echo "its row selects the marker at $LAT,$LONG"
end_program
COUNT="$(grep -c ',Campfire,Marker,' "$WORK/Markers.dat")"
[ "$COUNT" -eq 1 ] || fail "Markers.dat holds the marker $COUNT times"
echo "PASS"
