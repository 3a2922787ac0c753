#!/usr/bin/env bash
# Starts the real vorlith binary on a virtual X display, once for each program folder with a
# hostile file in it (a copy of the binary and the sample world, one file damaged, absurd or
# not a file at all; or a disk with no room for a save the player makes), and checks for each:
# the main window appears within the time limit, a message box comes when something is wrong
# (and none when nothing is), the program ends through File > Exit, and every file of the
# folder has its bytes and its type as before. Only the settings file may be created where
# there was none, and a damaged one is replaced, with its copy as "vorlith.ini.bad".
# Usage: hostile.sh <vorlith binary> <program folder with the sample world> [case ...]
# HOSTILE_ALL=1 also runs the cases of WAITING below; HOSTILE_LIMIT sets the window's limit.
set -euo pipefail
BINARY="$1"
SOURCE_DIR="$2"
shift 2
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"

skip_without Xvfb xdotool xprop

LIMIT="${HOSTILE_LIMIT:-30}"
CASES=(places-empty places-nul places-long-line places-random places-directory places-fifo
  places-dangling picture-truncated picture-absurd picture-declared picture-missing ini-fifo
  ini-directory ini-random user-30000 markers-full-disk)
# Cases that wait for the world library's mends of Places.dat and User.dat: until those are in,
# they hang, take minutes or say nothing, so they run only when asked for.
WAITING=" "

[ $# -gt 0 ] && CASES=("$@")

WORK="$(mktemp -d)"
PROGRAM_PID=""
cleanup() {
  if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
  fi
  stop_xvfb
  rm -rf "$WORK"
}
trap cleanup EXIT

# $2 as $1 little-endian bytes.
le() {
  local v="$2" i
  for ((i = 0; i < $1; i++)); do printf "\\x$(printf %02x $(((v >> (8 * i)) & 255)))"; done
}

# The 54-byte header of a 24-bit BMP of $1 x $2 pixels.
bmp_header() {
  local w="$1" h="$2" data=$((($1 * 24 + 31) / 32 * 4 * $2))
  printf 'BM'
  le 4 $((54 + data))
  le 4 0
  le 4 54
  le 4 40
  le 4 "$w"
  le 4 "$h"
  le 2 1
  le 2 24
  le 4 0
  le 4 "$data"
  le 4 2835
  le 4 2835
  le 4 0
  le 4 0
}

# The hostile file of case $1 in folder $2.
make_case() {
  local dir="$2"
  case "$1" in
    places-empty) : >"$dir/Places.dat" ;;
    places-nul) head -c 1048576 /dev/zero >"$dir/Places.dat" ;;
    places-long-line) head -c 10485760 /dev/zero | tr '\0' 'x' >"$dir/Places.dat" ;;
    places-random) head -c 1048576 /dev/urandom >"$dir/Places.dat" ;;
    places-directory) rm -f "$dir/Places.dat" && mkdir "$dir/Places.dat" ;;
    places-fifo) rm -f "$dir/Places.dat" && mkfifo "$dir/Places.dat" ;;
    places-dangling) rm -f "$dir/Places.dat" && ln -s "$dir/gone/Places.dat" "$dir/Places.dat" ;;
    picture-truncated)
      head -c 6000000 "$dir/velmarch.bmp" >"$dir/cut" && mv "$dir/cut" "$dir/velmarch.bmp"
      ;;
    picture-absurd)
      { bmp_header 2200000 1 && head -c 6600000 /dev/zero; } >"$dir/velmarch.bmp"
      ;;
    picture-declared) bmp_header 100000 100000 >"$dir/velmarch.bmp" ;;
    picture-missing) rm -f "$dir/velmarch.bmp" ;;
    ini-fifo) mkfifo "$dir/vorlith.ini" ;;
    ini-directory) mkdir "$dir/vorlith.ini" ;;
    ini-random) head -c 1048576 /dev/urandom >"$dir/vorlith.ini" ;;
    user-30000)
      # Ids that the database does not hold: each record is one more item.
      awk 'BEGIN { for (i = 0; i < 30000; i++)
        printf "!%d,Spot %d,Town,%d.%dN,%d.%dE,0S,0E,\r\n", 600000 + i, i, i % 90, i % 10, i % 80, i % 7 }' \
        >"$dir/User.dat"
      ;;
    markers-full-disk)
      # More than the 4 KB the program may write (see limit_case): Ctrl+M must fail whole.
      awk 'BEGIN { for (i = 0; i < 150; i++)
        printf "!%d,Pin %d,Marker,%d.%dS,%d.%dW,0S,0E,\r\n", 1 + i, i, i % 90, i % 10, i % 80, i % 7 }' \
        >"$dir/Markers.dat"
      ;;
    *)
      echo "unknown case $1" >&2
      return 1
      ;;
  esac
}

# Run in the program's shell before it starts: case markers-full-disk may write no file beyond
# 4 KB (a file system with 4 KB left; the signal the limit sends is ignored, so a write fails
# with EFBIG as it would with ENOSPC). The settings file stays below that.
limit_case() {
  if [ "$1" = markers-full-disk ]; then
    trap '' XFSZ
    ulimit -f 4
  fi
}

# The visible window of process $1 whose title is exactly $2 (a search by name also yields
# windows that merely hold such a window).
window_titled() {
  local wid
  for wid in $(xdotool search --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null || true); do
    if xprop -id "$wid" WM_NAME 2>/dev/null | grep -qxF "WM_NAME(STRING) = \"$2\""; then
      echo "$wid"
      return 0
    fi
  done
  return 1
}

# What the player does in case $1 once the window $2 of process $3 is there: in
# markers-full-disk, Ctrl+M and Return to the name prompt, which is answered before the
# messages are counted (it is no message).
act_in_case() {
  [ "$1" = markers-full-disk ] || return 0
  local i prompt=""
  xdotool windowfocus --sync "$2" 2>/dev/null || true
  sleep 0.3
  xdotool key --clearmodifiers ctrl+m
  for i in $(seq 1 50); do
    prompt="$(window_titled "$3" "Add Marker")" && break
    sleep 0.1
  done
  [ -n "$prompt" ] || return 1
  for i in $(seq 1 20); do
    xdotool windowfocus "$prompt" 2>/dev/null || true
    sleep 0.2
    xdotool key --clearmodifiers Return
    sleep 0.3
    window_titled "$3" "Add Marker" >/dev/null || return 0
  done
  return 1
}

# Whether case $1 has something to say at start.
expects_message() { [ "$1" != user-30000 ]; }

# One line per entry of folder $1: its name, its type and, for a file, the hash of its bytes.
snapshot() {
  (
    cd "$1"
    find . -mindepth 1 -maxdepth 1 -printf '%P %y\n' | LC_ALL=C sort | while read -r name type; do
      case "$type" in
        f) echo "$name file $(sha256sum "$name" | cut -c1-64)" ;;
        l) echo "$name link $(readlink "$name")" ;;
        d) echo "$name directory of $(find "$name" -mindepth 1 | wc -l)" ;;
        *) echo "$name type $type" ;;
      esac
    done
  )
}

# Answers, for $2 seconds, the message boxes that process $1 puts up after its window is there
# (the load's messages come once the splash is gone); notes each in $MESSAGE_LOG.
answer_late_messages() {
  local pid="$1" i wid
  for ((i = 0; i < $2 * 10; i++)); do
    for wid in $(xdotool search --onlyvisible --pid "$pid" --name '^Vorlith$' 2>/dev/null || true); do
      if is_dialog_window "$wid"; then
        echo "$wid" >>"$MESSAGE_LOG"
        xdotool windowfocus --sync "$wid" 2>/dev/null || true
        xdotool key --clearmodifiers Return 2>/dev/null || true
        sleep 0.3
      fi
    done
    sleep 0.1
  done
}

FAILED=()
PASSED=()
SKIPPED=()
fail_case() {
  echo "FAIL $1: $2" >&2
  FAILED+=("$1")
}

run_case() {
  local name="$1" dir="$WORK/$1" started waited before after ini_before
  mkdir -p "$dir"
  cp "$BINARY" "$dir/vorlith"
  find "$SOURCE_DIR" -maxdepth 1 -type f \( -iname 'velmarch.bmp' -o -iname '*.dat' -o -iname '*.map' \) \
    -exec cp {} "$dir/" \;
  make_case "$name" "$dir"
  before="$(snapshot "$dir")"
  ini_before="$(grep '^vorlith.ini ' <<<"$before" || true)"
  MESSAGE_LOG="$WORK/$name.messages"
  : >"$MESSAGE_LOG"
  started=$(date +%s)
  (
    unset QT_QPA_PLATFORM
    cd "$dir"
    limit_case "$name"
    exec "$dir/vorlith"
  ) >"$WORK/$name.log" 2>&1 &
  PROGRAM_PID=$!
  local wid
  if ! wid="$(wait_for_main_window "$PROGRAM_PID" "$LIMIT")"; then
    fail_case "$name" "no main window within $LIMIT s; the program said: $(tail -n 5 "$WORK/$name.log" | tr '\n' ' ')"
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
    PROGRAM_PID=""
    return
  fi
  waited=$(($(date +%s) - started))
  if ! act_in_case "$name" "$wid" "$PROGRAM_PID"; then
    fail_case "$name" "the player's steps could not be taken"
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
    PROGRAM_PID=""
    return
  fi
  answer_late_messages "$PROGRAM_PID" 2
  local messages
  messages=$(sort -u "$MESSAGE_LOG" | grep -c . || true)
  exit_through_file_menu "$wid" "$PROGRAM_PID"
  if ! wait_for_exit "$PROGRAM_PID" 30; then
    fail_case "$name" "File > Exit did not end the program"
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
    PROGRAM_PID=""
    return
  fi
  PROGRAM_PID=""
  [ "$EXIT_CODE" -eq 0 ] || {
    fail_case "$name" "exit code $EXIT_CODE"
    return
  }
  if expects_message "$name" && [ "$messages" -eq 0 ]; then
    fail_case "$name" "nothing was said of what is wrong"
    return
  fi
  if ! expects_message "$name" && [ "$messages" -gt 0 ]; then
    fail_case "$name" "$messages message(s) although nothing is wrong"
    return
  fi

  after="$(snapshot "$dir")"
  if [ "$name" = ini-random ]; then
    # The damaged settings file is kept as it was under ".bad" and replaced by the program's own.
    local bad_hash
    bad_hash="$(grep '^vorlith.ini.bad file ' <<<"$after" | cut -d' ' -f3)"
    [ "$bad_hash" = "$(cut -d' ' -f3 <<<"$ini_before")" ] || {
      fail_case "$name" "vorlith.ini.bad is not the settings file as it was"
      return
    }
    local size sections
    size=$(stat -c %s "$dir/vorlith.ini")
    sections="$(grep -a '^\[' "$dir/vorlith.ini" | tr '\n' ' ')"
    [ "$size" -lt 2000 ] && [ "$sections" = "[Settings] [Main] " ] || {
      fail_case "$name" "vorlith.ini holds $size bytes with sections $sections"
      return
    }
    before="$(grep -v '^vorlith.ini ' <<<"$before")"
    after="$(grep -v '^vorlith.ini\(.bad\)\? ' <<<"$after")"
  elif [ -z "$ini_before" ]; then
    after="$(grep -v '^vorlith.ini ' <<<"$after")"  # written where there was none
  fi
  if [ "$before" != "$after" ]; then
    fail_case "$name" "the folder changed: $(diff <(echo "$before") <(echo "$after") | grep '^[<>]' | tr '\n' ';')"
    return
  fi
  echo "PASS $name: window after ${waited} s, $messages message(s), every file as it was"
  PASSED+=("$name")
}

start_xvfb
echo "virtual display $DISPLAY, window limit $LIMIT s"
for name in "${CASES[@]}"; do
  if [ -z "${HOSTILE_ALL:-}" ] && [ $# -eq 0 ] && [[ "$WAITING" == *" $name "* ]]; then
    echo "WAIT $name: waits for the world library's mends (HOSTILE_ALL=1 runs it)"
    SKIPPED+=("$name")
    continue
  fi
  run_case "$name"
done
echo "${#PASSED[@]} passed, ${#FAILED[@]} failed, ${#SKIPPED[@]} skipped"
[ ${#FAILED[@]} -eq 0 ]
