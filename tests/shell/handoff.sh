#!/usr/bin/env bash
# One Vorlith per folder, as a player meets it under a window manager on a virtual X display:
# the build installed into a temporary prefix, its program started on the user's data folder,
# then started again on the same folder:
# 1. with a "/loc" readout: the second hands it to the first and ends with 0, no window of its
#    own; the first's location boxes show the place;
# 2. through the installed desktop entry, as a browser or a chat opens a vorlith: link: its
#    Exec line with %u put in; the first, minimised, comes back and goes there;
# 3. with a link that does not read: the second says so and ends with 4, the first stays
#    where it was and says so on its stderr; with words that are no location the same;
# 4. without an argument: the second ends with 0, the first still the only one.
# (A first program that does not answer keeps a second out as before: tests/install/folders.sh.)
# Usage: handoff.sh <build folder> <output folder>
set -euo pipefail
BUILD="$1"
OUT="$2"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"

skip_without Xvfb xdotool xprop xwininfo xclip openbox desktop-file-validate import

WORK="$(mktemp -d)"
PROGRAM_PID=""
FIRST_PID=""
cleanup() {
  stop_process "$FIRST_PID"
  end_run
}
trap cleanup EXIT

PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || {
  cat "$WORK/install.log" >&2
  fail "cmake --install failed"
}
ENTRY="$PREFIX/share/applications/vorlith.desktop"
desktop-file-validate "$ENTRY" || fail "the desktop entry is not valid"
grep -qx 'MimeType=x-scheme-handler/vorlith;' "$ENTRY" || fail "the desktop entry takes no vorlith: links"
EXEC="$(sed -n 's/^Exec=//p' "$ENTRY")"
[[ " $EXEC " == *" %u "* ]] || fail "the desktop entry's Exec ($EXEC) takes no link"
export PATH="$PREFIX/bin:$PATH"
export HOME="$WORK/home"
mkdir -p "$HOME"
unset XDG_DATA_HOME XDG_CONFIG_HOME QT_QPA_PLATFORM
start_xvfb
start_window_manager

FIRST_WID=""
start_first() {
  (cd "$WORK" && exec vorlith) >"$WORK/first.stdout" 2>"$WORK/first.stderr" &
  FIRST_PID=$!
  FIRST_WID="$(wait_for_main_window "$FIRST_PID" 90)" || {
    cat "$WORK/first.stderr" >&2
    fail "the first program showed no window"
  }
}

# Runs a second start with the arguments given; its output goes to $WORK/second.*; sets
# EXIT_CODE. A second start that hands over shows no window and ends by itself.
second_start() {
  (cd "$WORK" && exec "$@") >"$WORK/second.stdout" 2>"$WORK/second.stderr" &
  PROGRAM_PID=$!
  wait_for_exit "$PROGRAM_PID" 60 || fail "the second start did not end: $(cat "$WORK/second.stderr")"
  PROGRAM_PID=""
}

# The text of the focused edit box, through the clipboard, selected with the keys that move.
# The clipboard is emptied first, so that the copy has arrived once it holds a text (a location
# box is never empty).
clipboard_holds_text() { [ -n "$(xclip -o -selection clipboard 2>/dev/null)" ]; }
focused_text() {
  echo -n "" | xclip -selection clipboard
  xdotool key --clearmodifiers End shift+Home ctrl+c
  wait_until 5 clipboard_holds_text || true
  xclip -o -selection clipboard 2>/dev/null || true
}

# "LAT,LONG" as the first program's location boxes show them (the Map page's Lat is its first
# edit box, below the menu bar and the page tabs). The click, the Tab and the keys reach the
# program in the order they are sent, each after the focus that --sync waited for.
first_location() {
  xdotool windowactivate --sync "$FIRST_WID" 2>/dev/null || xdotool windowfocus --sync "$FIRST_WID"
  xdotool mousemove --window "$FIRST_WID" 80 60 click 1
  local lat long
  lat="$(focused_text)"
  xdotool key --clearmodifiers Tab
  long="$(focused_text)"
  echo "$lat,$long"
}

map_state() { xwininfo -id "$1" | awk '/Map State:/ { print $3 }'; }
has_map_state() { [ "$(map_state "$1")" = "$2" ]; }

# Waits up to $2 seconds for window $1 to reach map state $3 (IsViewable, IsUnMapped).
wait_for_map_state() { wait_until "$2" has_map_state "$1" "$3"; }

# The second start ended by itself (second_start waits for that): the first must go on.
only_first_runs() { kill -0 "$FIRST_PID" 2>/dev/null || fail "the first program ended"; }

start_first
echo "the first program runs (process $FIRST_PID)"

# --- 1. A readout on the command line ---
second_start vorlith "(a0a00024, x: 130.0, y: 10.0)"
[ "$EXIT_CODE" -eq 0 ] || fail "the second start ended with $EXIT_CODE: $(cat "$WORK/second.stderr")"
only_first_runs
AT="$(first_location)"
[ "$AT" = "26.36N,26.54E" ] || fail "the first program is at '$AT', not at the readout"
echo "a second start with a readout: handed over, exit code 0; the first went to $AT"

# --- 2. A link opened through the desktop entry ---
LINK="vorlith:12.3N,45.6W"
read -r -a COMMAND <<<"$EXEC"
for i in "${!COMMAND[@]}"; do [ "${COMMAND[$i]}" = "%u" ] && COMMAND[$i]="$LINK"; done
xdotool windowminimize --sync "$FIRST_WID"
wait_for_map_state "$FIRST_WID" 10 IsUnMapped || fail "the first window did not minimise"
second_start "${COMMAND[@]}"
[ "$EXIT_CODE" -eq 0 ] || fail "the link through the desktop entry ended with $EXIT_CODE: $(cat "$WORK/second.stderr")"
wait_for_map_state "$FIRST_WID" 10 IsViewable || fail "the first window did not come back"
only_first_runs
AT="$(first_location)"
[ "$AT" = "12.3N,45.6W" ] || fail "the first program is at '$AT', not at $LINK"
take_screenshot root "$OUT/handoff-link.png"
echo "the desktop entry's command line (${COMMAND[*]}): exit code 0; the first came back, at $AT"

# --- 3. What is no location ---
for given in "vorlith:12.3N" "meet me at the mill"; do
  second_start vorlith "$given"
  [ "$EXIT_CODE" -eq 4 ] || fail "'$given' ended with $EXIT_CODE, not 4"
  grep -qF "$given" "$WORK/second.stderr" || fail "the second start did not say why: $(cat "$WORK/second.stderr")"
  grep -qF "$given" "$WORK/first.stderr" || fail "the first program did not say what it ignored"
  only_first_runs
done
AT="$(first_location)"
[ "$AT" = "12.3N,45.6W" ] || fail "what is no location moved the first program to '$AT'"
echo "a link that does not read and words: exit code 4, said why, nothing moved"

# --- 4. No argument ---
second_start vorlith
[ "$EXIT_CODE" -eq 0 ] || fail "a second start without an argument ended with $EXIT_CODE"
only_first_runs
echo "a second start without an argument: exit code 0, the first the only one"

exit_through_file_menu "$FIRST_WID" "$FIRST_PID"
wait_for_exit "$FIRST_PID" 30 || fail "File > Exit did not end the first program"
FIRST_PID=""
[ "$EXIT_CODE" -eq 0 ] || fail "the first program ended with $EXIT_CODE"
echo "PASS"
