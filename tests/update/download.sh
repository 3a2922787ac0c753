#!/usr/bin/env bash
# The download on the real program under Xvfb: a program folder with the sample world and a
# settings file whose DBURL points at a small server on 127.0.0.1 (vorlith-testserver, built
# with the tests) that sends a new places database slowly. Help > Update data files...,
# Download, the success message, the new places in the Nearby list; then Help > Contents shows
# the guide. Screenshots of each step go to the output folder.
# Usage: download.sh <vorlith binary> <program folder with the sample world> <test server>
#        <output folder>
set -euo pipefail
BINARY="$1"
SOURCE_DIR="$2"
SERVER="$3"
OUT="$4"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_steps.sh"
require_x_tools

WORK="$(mktemp -d)"
PROGRAM_PID=""
SERVER_PID=""
cleanup() {
  stop_process "$PROGRAM_PID"
  stop_process "$SERVER_PID"
  stop_xvfb
  rm -rf "$WORK"
}
trap cleanup EXIT

# The program folder: the binary, the sample world and the guide.
mkdir "$WORK/program"
cp "$BINARY" "$WORK/program/vorlith"
find "$SOURCE_DIR" -maxdepth 1 -type f \( -iname 'velmarch.bmp' -o -iname 'Places.dat' \
  -o -iname 'Updates.dat' -o -iname '*.map' \) -exec cp {} "$WORK/program/" \;
cp -r "$SOURCE_DIR/help" "$WORK/program/help"
OLD="$WORK/old-places.dat"
cp "$WORK/program/Places.dat" "$OLD"

# What the server sends: the sample database with two new towns (identifiers that no update
# record names).
NEW="$WORK/new-places.dat"
{
  cat "$OLD"
  printf '!60001,Zephyr Hold,Town,20.0N 30.0E,5/1/2024,a,b,c,A new town on the hill.\r\n'
  printf '!60002,Quillmere,Town,25.0S 35.0W,5/1/2024,a,b,c,A new town by the lake.\r\n'
} >"$NEW"

"$SERVER" "$NEW" --chunks 25 --delay 120 --seconds 240 >"$WORK/port" 2>"$WORK/server.log" &
SERVER_PID=$!
for i in $(seq 1 50); do [ -s "$WORK/port" ] && break; sleep 0.1; done
PORT="$(head -n1 "$WORK/port")"
[ -n "$PORT" ] || fail "the test server did not start"
printf '[Settings]\r\nDBURL=http://127.0.0.1:%s/places.asp\r\n' "$PORT" >"$WORK/program/vorlith.ini"
echo "test server on port $PORT"

start_xvfb
(
  unset QT_QPA_PLATFORM
  cd "$WORK/program"
  exec ./vorlith
) >"$WORK/program.log" 2>&1 &
PROGRAM_PID=$!
WID="$(wait_for_main_window "$PROGRAM_PID" 90)" || {
  cat "$WORK/program.log" >&2
  fail "the main window did not appear"
}
sleep 1
[ -z "$(nearby_row "$WID" "Zephyr Hold")" ] || fail "the new town is listed before the download"

DIALOG="$(window_from_menu "$WID" "$PROGRAM_PID" alt+h u '^Update Data File$')" ||
  fail "Help > Update data files... showed no dialog"
take_screenshot "$DIALOG" "$OUT/download-dialog.png"
xdotool windowfocus --sync "$DIALOG" 2>/dev/null || true
xdotool key --clearmodifiers Return
sleep 1.5
xdotool search --onlyvisible --name '^Update Data File$' >/dev/null ||
  fail "the dialog did not stay up while downloading"
take_screenshot root "$OUT/downloading.png"
echo "downloading with the dialog up: $OUT/downloading.png"

# The message box's text cannot be read from outside (the offscreen tests check it word for
# word); what it reports is told by the files: only a success replaces Places.dat, and it is
# the one message of that road.
BOX="$(wait_for_message_box 60)" || fail "no message after the download"
take_screenshot root "$OUT/download-message.png"
cmp -s "$WORK/program/Places.dat" "$NEW" || fail "Places.dat is not the downloaded database"
cmp -s "$WORK/program/Places.bak" "$OLD" || fail "Places.bak is not the previous database"
[ ! -e "$WORK/program/_temp.htm" ] || fail "the temporary file is left behind"
echo "success message shown: Places.dat replaced, the old one kept as Places.bak, no temporary file"
close_message_box "$BOX"

for town in "Zephyr Hold (20N,30E)" "Quillmere (25S,35W)"; do
  ROW="$(nearby_row "$WID" "${town%% (*}")"
  [ "$ROW" = "$town" ] || fail "the Nearby list does not show '$town' after the download (got '$ROW')"
done
echo "the Nearby list shows the new towns"
take_screenshot "$WID" "$OUT/after-download.png"

HELP="$(window_from_menu "$WID" "$PROGRAM_PID" alt+h c '^Vorlith Help - Contents$')" ||
  fail "Help > Contents showed no guide"
sleep 0.5
take_screenshot "$HELP" "$OUT/help-window.png"
echo "Help > Contents shows the guide: $OUT/help-window.png"

exit_through_file_menu "$WID" "$PROGRAM_PID"
wait_for_exit "$PROGRAM_PID" 30 || fail "File > Exit did not end the program"
PROGRAM_PID=""
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE"
echo "PASS"
