#!/usr/bin/env bash
# The real program at twice the scale (QT_SCALE_FACTOR=2) on a screen of 1600 x 1000 pixels
# under a window manager: the main window, Help > Contents, Help > About, the Add Marker
# dialog and the name prompt each open with their frame, title bar included, within the
# screen; and so does the main window where the settings file keeps it near the screen's
# bottom-right corner. A screenshot of the first start is kept.
# Usage: placement.sh <vorlith binary> <program folder with the sample world> <screenshot file>
set -euo pipefail
BINARY="$1"
SOURCE_DIR="$2"
SHOT="$3"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"

skip_without Xvfb xdotool xprop xwininfo import openbox

WORK="$(mktemp -d)"
PROGRAM_PID=""
trap end_run EXIT
SCREEN_W=1600
SCREEN_H=1000

make_program_folder "$WORK" "$BINARY" "$SOURCE_DIR" >/dev/null
cp -r "$SOURCE_DIR/help" "$WORK/"  # the guide, for Help > Contents
start_xvfb "${SCREEN_W}x${SCREEN_H}"
start_window_manager || fail "openbox did not start"

start_program() {
  (
    unset QT_QPA_PLATFORM
    cd "$WORK"
    QT_SCALE_FACTOR=2 exec "$WORK/vorlith"
  ) >>"$WORK/program.log" 2>&1 &
  PROGRAM_PID=$!
  WID="$(wait_for_main_window "$PROGRAM_PID" 90)" || {
    cat "$WORK/program.log" >&2
    fail "the main window did not appear"
  }
}

# The window whose title matches the pattern $1, waited for.
titled() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
has_titled() { [ -n "$(titled "$1")" ]; }
window_titled() {
  wait_until 5 has_titled "$1" || fail "no window titled '$1'"
  titled "$1"
}

# Window $1's frame as "x0 y0 x1 y1" (empty while the window manager has not framed it).
frame_of() {
  local x y w h left right top bottom
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF }
    /Absolute upper-left Y/ { y = $NF } /^  Width/ { w = $NF } /^  Height/ { h = $NF }
    END { print x, y, w, h }')
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null |
    grep '=' | sed 's/.*= *//; s/,/ /g')
  [ -n "$bottom" ] || return 0
  echo "$((x - left)) $((y - top)) $((x + w + right)) $((y + h + bottom))"
}

frame_within() {
  local x0 y0 x1 y1
  read -r x0 y0 x1 y1 < <(frame_of "$1")
  [ -n "$y1" ] && [ "$x0" -ge 0 ] && [ "$y0" -ge 0 ] && [ "$x1" -le "$SCREEN_W" ] &&
    [ "$y1" -le "$SCREEN_H" ]
}

# Fails unless window $1 (named $2 in the message), frame included, comes to lie within the
# screen once the window manager has framed it and the program has placed it.
check_within() {
  local wid="$1" what="$2" frame
  wait_until 5 frame_within "$wid" || true
  frame="$(frame_of "$wid")"
  [ -n "$frame" ] || fail "$what has no frame"
  read -r x0 y0 x1 y1 <<<"$frame"
  echo "$what: frame from $x0,$y0 to $x1,$y1"
  frame_within "$wid" || fail "$what reaches past the screen of ${SCREEN_W}x${SCREEN_H}"
}

# Closes window $1 with the keys a player presses: $2 (Escape for a dialog, Alt+F4 else), and
# waits until it has gone.
close_with() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key --clearmodifiers "$2"
  wait_until 5 window_gone "$1" || fail "the window did not close with $2"
}

# Opens the entry with accelerator $2 of the menu with accelerator $1 of the main window.
menu_entry() {
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
  xdotool key --clearmodifiers "alt+$1"
  wait_until 5 menu_is_open "$PROGRAM_PID" || true
  xdotool key --clearmodifiers "$2"
}

start_program
check_within "$WID" "the main window"
take_screenshot root "$SHOT"

menu_entry h c
HELP="$(window_titled '^Vorlith Help')"
check_within "$HELP" "the help window"
close_with "$HELP" alt+F4

menu_entry h a
ABOUT="$(window_titled '^About Vorlith')"
check_within "$ABOUT" "the About box"
close_with "$ABOUT" Escape

menu_entry m n
ADD="$(window_titled '^Add Marker')"
check_within "$ADD" "the Add Marker dialog"
close_with "$ADD" Escape

xdotool windowfocus --sync "$WID" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+m
PROMPT="$(window_titled '^Add Marker')"
check_within "$PROMPT" "the name prompt"
close_with "$PROMPT" Escape

exit_through_file_menu "$WID" "$PROGRAM_PID"
wait_for_exit "$PROGRAM_PID" 30 || fail "File > Exit did not end the program"
PROGRAM_PID=""

# Kept near the bottom-right corner (in the scaled screen's pixels), as after a move by hand.
INI="$WORK/vorlith.ini"
[ -f "$INI" ] || fail "no settings file"
sed -i 's/^Top=.*/Top=450/; s/^Left=.*/Left=700/' "$INI"
start_program
check_within "$WID" "the main window kept near the corner"
exit_through_file_menu "$WID" "$PROGRAM_PID"
wait_for_exit "$PROGRAM_PID" 30 || fail "File > Exit did not end the program"
PROGRAM_PID=""
echo "PASS"
