#!/usr/bin/env bash
# Starts the real vorlith binary on a virtual X display in a temporary program folder (a copy
# of the binary and of the sample world beside it), waits for the main window, checks its
# title, takes a screenshot, ends the program through File > Exit with the keyboard and
# checks the settings file it leaves behind.
# Usage: smoke.sh <vorlith binary> <program folder with the sample world> <screenshot file>
set -euo pipefail
BINARY="$1"
SOURCE_DIR="$2"
SHOT="$3"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"

skip_without Xvfb xdotool import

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
(
  unset QT_QPA_PLATFORM
  cd "$WORK"
  exec "$WORK/vorlith"
) >"$WORK/program.log" 2>&1 &
PROGRAM_PID=$!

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

exit_through_file_menu "$WID" "$PROGRAM_PID"
wait_for_exit "$PROGRAM_PID" 30 || fail "File > Exit did not end the program"
PROGRAM_PID=""
[ "$EXIT_CODE" -eq 0 ] || {
  cat "$WORK/program.log" >&2
  fail "exit code $EXIT_CODE"
}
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
echo "PASS"
