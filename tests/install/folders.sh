#!/usr/bin/env bash
# The real program on folders it cannot use as they are, under a virtual X display:
# 1. --data on a folder that cannot be created (a file stands where a folder of its path would
#    be) or written (closed to the player): the program says so on stderr and in a message box
#    and ends with a non-zero code, without a main window and without touching anything.
#    --data without a folder is refused the same way.
# 2. A program folder the player cannot write, holding their User.dat and Markers.dat: the
#    program keeps its files in the player's data folder and says so the first time (which
#    folder, why, and that those two files are not used), not at the next start; the program
#    folder stays as it was. Once it can be written again, the files stay in use where they
#    are: the player's marker is not left behind.
# 3. Two programs on one folder: the second hands over to the first and ends, also when the lock
#    file was deleted meanwhile; while the first does not answer, the second says the folder is
#    in use (by which process) and ends; the first goes on; a folder whose program was killed
#    opens again. Nothing found where the lock file would be (empty, random,
#    a directory, links, a file the player may not open, one naming a running Vorlith) keeps a
#    folder from opening.
# 4. A disk that takes no more data: the program starts on the world, says so once, and the
#    save that then fails says so too; every file stays as it was.
# 5. --data on a new folder, run from a copy in which the player drew a plan and changed
#    another: the new folder gets the sample world as shipped, neither of the player's plans.
# Folders closed to the player: run as root (as CI does), the program runs as "nobody" through
# setpriv; run as another user, it runs as that user and the folders are closed with chmod.
# Usage: folders.sh <vorlith binary> <program folder with the sample world>
set -euo pipefail
BINARY="$1"
SOURCE_DIR="$2"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"

skip_without Xvfb xdotool xprop setpriv

WORK="$(mktemp -d)"
chmod 755 "$WORK"
# The player may not reach the build tree (a clone inside a folder closed to others): they run
# a copy of the program from the test's own folder.
mkdir "$WORK/bin"
PLAYER_BINARY="$WORK/bin/vorlith"
install -m 755 "$BINARY" "$PLAYER_BINARY"
PROGRAM_PID=""
OTHER_PID=""
cleanup() {
  [ -z "$OTHER_PID" ] || kill -CONT "$OTHER_PID" 2>/dev/null || true
  stop_process "$OTHER_PID"
  end_run
}
trap cleanup EXIT

# The player: "nobody" when the test runs as root, else the user running it.
if [ "$(id -u)" -eq 0 ]; then
  PLAYER=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
  PLAYER_OWNER="$(id -u nobody):$(id -g nobody)"
else
  PLAYER=()
  PLAYER_OWNER=""
fi

# A folder the player owns.
player_folder() {
  mkdir -p "$1"
  [ -z "$PLAYER_OWNER" ] || chown "$PLAYER_OWNER" "$1"
}

# A folder closed to the player: owned by root when the player is nobody, without write
# permission in any case.
closed_folder() {
  mkdir -p "$1"
  chmod 555 "$1"
}

# Starts the program as the player with HOME $1 and the further arguments; its output goes to
# $WORK/stdout and $WORK/stderr. Sets PROGRAM_PID.
start_as_player() {
  local home="$1"
  shift
  (
    unset QT_QPA_PLATFORM XDG_DATA_HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR
    cd "$WORK"
    # A player's desktop has a session bus; without one, libdbus would start one for the X
    # display (where dbus-x11 is installed) and note it in the home folder.
    exec "${PLAYER[@]}" env HOME="$home" DBUS_SESSION_BUS_ADDRESS=disabled: "$@"
  ) >"$WORK/stdout" 2>"$WORK/stderr" &
  PROGRAM_PID=$!
}

# The window ids of process $1 that are message boxes (dialogs titled "Vorlith").
dialogs_of() {
  local wid
  for wid in $(xdotool search --all --onlyvisible --pid "$1" --name '^Vorlith$' 2>/dev/null || true); do
    if is_dialog_window "$wid"; then echo "$wid"; fi
  done
}

# Answers message box $1 with Return and waits until it has gone, so that it is never answered
# (or counted) twice.
answer() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key --clearmodifiers Return 2>/dev/null || true
  wait_until 5 window_gone "$1" || true
}

# Answers the first message box of process $1, if it shows one; fails while none is there
# and the process runs.
answered_a_box() {
  local wid
  wid="$(dialogs_of "$1" | head -n1)"
  if [ -n "$wid" ]; then
    answer "$wid"
    return 0
  fi
  kill -0 "$1" 2>/dev/null || return 2
  return 1
}

# Waits up to $2 seconds for a message box of process $1 and answers it; fails when none comes.
answer_message_box() { wait_until "$2" answered_a_box "$1"; }

# One look at process $1 that must refuse to start: its message boxes answered and counted in
# BOXES; true once it has ended.
refusal_ended() {
  kill -0 "$1" 2>/dev/null || return 0
  local wid
  for wid in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null || true); do
    if is_dialog_window "$wid"; then
      BOXES=$((BOXES + 1))
      answer "$wid"
    elif [ "$(xdotool getwindowname "$wid" 2>/dev/null)" = Vorlith ]; then
      fail "the program started its main window: $(cat "$WORK/stderr")"
    fi
  done
  return 1
}

# Process $1 must refuse to start: it shows a message box (answered here), never a main window,
# and ends by itself with a non-zero code. Sets EXIT_CODE.
expect_refusal() {
  local pid="$1"
  BOXES=0
  wait_until 60 refusal_ended "$pid" || true
  wait_for_exit "$pid" 5 || fail "the program did not end"
  [ "$BOXES" -gt 0 ] || fail "no message box said why the program ends"
  [ "$EXIT_CODE" -ne 0 ] || fail "the program ended with 0"
}

# Ends process $2 (main window $1) through File > Exit; its exit code must be 0.
end_through_menu() {
  exit_through_file_menu "$1" "$2"
  wait_for_exit "$2" 30 ||
    fail "File > Exit did not end the program (windows: $(xdotool search --onlyvisible --pid "$2" getwindowname %@ 2>/dev/null | tr '\n' ';')): $(cat "$WORK/stderr")"
  [ "$EXIT_CODE" -eq 0 ] || fail "the program ended with $EXIT_CODE: $(cat "$WORK/stderr")"
}

# One line per entry below folder $1: its path, type and, for a file, its bytes' hash.
snapshot() {
  (cd "$1" && find . -printf '%p %y %m\n' | LC_ALL=C sort | while read -r name type mode; do
    if [ "$type" = f ]; then echo "$name $mode $(sha256sum "$name" | cut -c1-16)"; else echo "$name $type $mode"; fi
  done)
}

start_xvfb
echo "virtual display $DISPLAY"

# --- 1. --data on a folder that cannot be created or written ---
HOME1="$WORK/home1"
player_folder "$HOME1"
printf 'mine\n' >"$WORK/afile"
start_as_player "$HOME1" "$PLAYER_BINARY" --data "$WORK/afile/x"
expect_refusal "$PROGRAM_PID"
PROGRAM_PID=""
grep -q "The folder $WORK/afile/x cannot be created: $WORK/afile is a file, not a folder." \
  "$WORK/stderr" || fail "stderr does not say what happened: $(cat "$WORK/stderr")"
[ "$(cat "$WORK/afile")" = mine ] || fail "the file in the way was changed"
echo "--data below a file: refused with \"$(grep -o 'The folder.*folder\.' "$WORK/stderr")\", exit code $EXIT_CODE"

closed_folder "$WORK/closed"
for asked in "$WORK/closed" "$WORK/closed/new"; do
  start_as_player "$HOME1" "$PLAYER_BINARY" --data "$asked"
  expect_refusal "$PROGRAM_PID"
  PROGRAM_PID=""
  if [ "$asked" = "$WORK/closed" ]; then
    said="The folder $asked cannot be written (Permission denied)."
  else
    said="The folder $asked cannot be created (Permission denied)."
  fi
  grep -qF "$said" "$WORK/stderr" || fail "stderr does not say \"$said\": $(cat "$WORK/stderr")"
  echo "--data $asked: refused with \"$said\", exit code $EXIT_CODE"
done
[ -z "$(ls -A "$WORK/closed")" ] || fail "something was written into the closed folder"
start_as_player "$HOME1" "$PLAYER_BINARY" --data ""
expect_refusal "$PROGRAM_PID"
PROGRAM_PID=""
[ "$EXIT_CODE" -eq 2 ] || fail "--data \"\" ended with $EXIT_CODE, not 2"
grep -qF -- "--data was given without a folder." "$WORK/stderr" ||
  fail "stderr does not say that --data named no folder: $(cat "$WORK/stderr")"
echo "--data \"\": refused, exit code $EXIT_CODE"
[ -z "$(ls -A "$HOME1")" ] || fail "a refused start wrote into the player's home: $(ls -A "$HOME1")"

# --- 2. A program folder the player cannot write ---
PROGRAM="$WORK/program"
mkdir "$PROGRAM"
make_program_folder "$PROGRAM" "$BINARY" "$SOURCE_DIR" >/dev/null
printf '!50001,My own spot,Town,1.5N,2.5E,0S,0E,Mine\r\n' >"$PROGRAM/User.dat"
printf '!50002,Campfire,Marker,3.5N,4.5E,0S,0E,\r\n' >"$PROGRAM/Markers.dat"
chmod 555 "$PROGRAM"
BEFORE="$(snapshot "$PROGRAM")"
HOME2="$WORK/home2"
player_folder "$HOME2"
DATA="$HOME2/.local/share/Vorlith"

# A box that comes up before the main window is answered (and noted) on the way to it.
MESSAGE_LOG="$WORK/boxes"
: >"$MESSAGE_LOG"
start_as_player "$HOME2" "$PROGRAM/vorlith"
WID="$(wait_for_main_window "$PROGRAM_PID" 90)" || fail "no main window: $(cat "$WORK/stderr")"
answer_message_box "$PROGRAM_PID" 20 || [ -s "$MESSAGE_LOG" ] ||
  fail "nothing said at the first start which folder is used"
grep -qF "The program's folder $PROGRAM cannot be written, so Vorlith keeps its files in $DATA from now on" \
  "$WORK/stderr" || fail "the note does not name both folders: $(cat "$WORK/stderr")"
grep -qF "Your User.dat and Markers.dat in $PROGRAM are not used now." "$WORK/stderr" ||
  fail "the note does not name the player's files: $(cat "$WORK/stderr")"
end_through_menu "$WID" "$PROGRAM_PID"
PROGRAM_PID=""
[ -s "$DATA/Places.dat" ] && [ -s "$DATA/velmarch.bmp" ] && [ -f "$DATA/vorlith.ini" ] ||
  fail "the data folder was not given the world and the settings"
[ "$(snapshot "$PROGRAM")" = "$BEFORE" ] || fail "the program folder changed"
echo "read-only program folder: files in $DATA, said at the first start; the program folder as it was"

: >"$MESSAGE_LOG"
start_as_player "$HOME2" "$PROGRAM/vorlith"
WID="$(wait_for_main_window "$PROGRAM_PID" 90)" || fail "no main window at the second start"
! answer_message_box "$PROGRAM_PID" 3 && [ ! -s "$MESSAGE_LOG" ] ||
  fail "the note came again at the second start"
! grep -q "cannot be written" "$WORK/stderr" || fail "the note came again: $(cat "$WORK/stderr")"
end_through_menu "$WID" "$PROGRAM_PID"
PROGRAM_PID=""
echo "second start: nothing said again"

# The player drops a marker there; then the program folder becomes the player's to write.
"${PLAYER[@]}" sh -c "printf '!50003,Camp by the ford,Marker,5.5N,6.5E,0S,0E,\r\n' >'$DATA/Markers.dat'"
chmod 777 "$PROGRAM"
start_as_player "$HOME2" "$PROGRAM/vorlith"
WID="$(wait_for_main_window "$PROGRAM_PID" 90)" || fail "no main window once writable"
[ -e "$DATA/vorlith.lock" ] && [ ! -e "$PROGRAM/vorlith.lock" ] ||
  fail "writable again, the program left the player's files in $DATA behind"
end_through_menu "$WID" "$PROGRAM_PID"
PROGRAM_PID=""
[ ! -e "$PROGRAM/vorlith.ini" ] || fail "the settings went to the program folder"
grep -q 'Camp by the ford' "$DATA/Markers.dat" || fail "the player's marker is gone"
grep -qF "InPlaceOf=$PROGRAM" "$DATA/vorlith.ini" || fail "the data folder does not say for which folder it stands"
echo "program folder writable again: the files in $DATA stay in use"

# --- 3. Two programs on one folder ---
SHARED="$WORK/shared"
mkdir "$SHARED"
make_program_folder "$SHARED" "$BINARY" "$SOURCE_DIR" >/dev/null
rm "$SHARED/vorlith"
HOME3="$WORK/home3"
mkdir "$HOME3"
run_on_shared() {
  (
    unset QT_QPA_PLATFORM
    cd "$WORK"
    exec env HOME="$HOME3" "$BINARY" --data "$SHARED"
  ) >"$WORK/$1.stdout" 2>"$WORK/$1.stderr" &
}
run_on_shared first
OTHER_PID=$!
FIRST_WID="$(wait_for_main_window "$OTHER_PID" 90)" || fail "the first program showed no window"
[ -e "$SHARED/vorlith.lock" ] || fail "the first program holds no lock on its folder"
# The lock file deleted while the first runs lets no second program in: the second hands over
# to the first (which comes to the front) and ends, showing no window of its own.
rm -f "$SHARED/vorlith.lock"
run_on_shared second
PROGRAM_PID=$!
wait_for_exit "$PROGRAM_PID" 60 || fail "the second program did not end: $(cat "$WORK/second.stderr")"
PROGRAM_PID=""
[ "$EXIT_CODE" -eq 0 ] || fail "the second program, handing over, ended with $EXIT_CODE: $(cat "$WORK/second.stderr")"
kill -0 "$OTHER_PID" || fail "the first program ended"
# A first program that does not answer (stopped here) keeps the second out as before.
kill -STOP "$OTHER_PID"
run_on_shared second
PROGRAM_PID=$!
expect_refusal "$PROGRAM_PID"
PROGRAM_PID=""
kill -CONT "$OTHER_PID"
REFUSED="$EXIT_CODE"
[ "$REFUSED" -eq 3 ] || fail "the second program ended with $REFUSED, not 3"
grep -qF "The folder $SHARED is in use by another Vorlith (process $OTHER_PID)." "$WORK/second.stderr" ||
  fail "the second program does not say the folder is in use: $(cat "$WORK/second.stderr")"
kill -0 "$OTHER_PID" || fail "the first program ended"

# Lock files that hold no program: none keeps a folder from opening, and a start there names
# no one as its holder. The player opens each folder with --data.
HOME4="$WORK/home4"
player_folder "$HOME4"
jam_folder() {
  local dir="$WORK/jam-$1"
  player_folder "$dir"
  make_program_folder "$dir" "$BINARY" "$SOURCE_DIR" >/dev/null
  rm "$dir/vorlith"
  [ -z "$PLAYER_OWNER" ] || chown -R "$PLAYER_OWNER" "$dir"
  echo "$dir"
}
for kind in empty random directory dangling link-to-a-file closed another-vorlith; do
  dir="$(jam_folder "$kind")"
  lock="$dir/vorlith.lock"
  case "$kind" in
    empty) : >"$lock" ;;
    random) head -c 100 /dev/urandom >"$lock" ;;
    directory) mkdir "$lock" ;;
    dangling) ln -s "$dir/gone" "$lock" ;;
    link-to-a-file) printf '1\n' >"$dir/elsewhere" && ln -s "$dir/elsewhere" "$lock" ;;
    # Left by root for a process long gone, and closed to everyone else.
    closed) printf '999999\nvorlith\n%s\n' "$(hostname)" >"$lock" && chmod 000 "$lock" ;;
    # Naming a Vorlith that runs, but on another folder.
    another-vorlith) printf '%s\nvorlith\n%s\n' "$OTHER_PID" "$(hostname)" >"$lock" ;;
  esac
  start_as_player "$HOME4" "$PLAYER_BINARY" --data "$dir"
  WID="$(wait_for_main_window "$PROGRAM_PID" 90)" ||
    fail "a lock file ($kind) keeps the folder from opening: $(cat "$WORK/stderr")"
  end_through_menu "$WID" "$PROGRAM_PID"
  PROGRAM_PID=""
  ! grep -q "in use" "$WORK/stderr" || fail "a lock file ($kind) was taken for a program: $(cat "$WORK/stderr")"
  echo "a lock file ($kind): the folder opens"
  case "$kind" in
    directory) [ -d "$lock" ] || fail "the directory in the lock's place was removed" ;;
    dangling | link-to-a-file) [ -L "$lock" ] || fail "the link in the lock's place was removed" ;;
  esac
done
echo "lock files that hold no program: the folder opens in each case"
end_through_menu "$FIRST_WID" "$OTHER_PID"
OTHER_PID=""
[ ! -e "$SHARED/vorlith.lock" ] || fail "the lock outlived its program"
echo "a second program on the folder: handed over, or refused while the first did not answer (exit code $REFUSED); the first went on; its end freed the folder"

run_on_shared killed
PROGRAM_PID=$!
wait_for_main_window "$PROGRAM_PID" 90 >/dev/null || fail "no window before the kill"
kill -9 "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true
[ -e "$SHARED/vorlith.lock" ] || fail "a killed program left no lock (nothing to test)"
run_on_shared after
PROGRAM_PID=$!
WID="$(wait_for_main_window "$PROGRAM_PID" 90)" ||
  fail "the folder of a killed program stays locked: $(cat "$WORK/after.stderr")"
end_through_menu "$WID" "$PROGRAM_PID"
PROGRAM_PID=""
echo "the lock of a killed program is taken over"

# --- 4. A disk that takes no more data ---
# No file of the program may grow at all (the signal the limit sends is ignored, so a write
# fails as on a full disk); its messages reach the test's file through a pipe, which the limit
# does not touch. The player's marker (Ctrl+M, Return to the name) cannot be saved.
FULL="$WORK/full"
player_folder "$FULL"
make_program_folder "$FULL" "$BINARY" "$SOURCE_DIR" >/dev/null
rm "$FULL/vorlith"
printf '[Settings]\nGrid=1\n' >"$FULL/vorlith.ini"
printf '!50004,Old camp,Marker,3.5N,4.5E,0S,0E,\r\n' >"$FULL/Markers.dat"
[ -z "$PLAYER_OWNER" ] || chown -R "$PLAYER_OWNER" "$FULL"
FULL_BEFORE="$(snapshot "$FULL")"
MESSAGE_LOG="$WORK/full-boxes"
: >"$MESSAGE_LOG"
start_as_player "$HOME4" bash -c 'trap "" XFSZ; exec 2> >(cat >&2); ulimit -f 0; exec "$@"' full \
  "$PLAYER_BINARY" --data "$FULL"
WID="$(wait_for_main_window "$PROGRAM_PID" 90)" ||
  fail "a full disk keeps the program from starting: $(cat "$WORK/stderr")"
answer_message_box "$PROGRAM_PID" 20 || [ -s "$MESSAGE_LOG" ] || fail "nothing said that the disk is full"
grep -qF "The disk that holds $FULL takes no more data" "$WORK/stderr" ||
  fail "the note does not say that the disk is full: $(cat "$WORK/stderr")"
: >"$MESSAGE_LOG"
# The focus is the window's once windowfocus --sync returns; the key follows it in X's order.
xdotool windowfocus --sync "$WID" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+m
add_marker_prompt() {
  xdotool search --all --onlyvisible --pid "$PROGRAM_PID" --name '^Add Marker$' 2>/dev/null | head -n1
}
has_add_marker_prompt() { [ -n "$(add_marker_prompt)" ]; }
wait_until 5 has_add_marker_prompt || fail "Ctrl+M opened no prompt"
prompt="$(add_marker_prompt)"
xdotool windowfocus --sync "$prompt" 2>/dev/null || true
xdotool key --clearmodifiers Return
answer_message_box "$PROGRAM_PID" 20 || fail "the marker that could not be saved was not told"
# Closing writes the settings, which fails and is told as well; each box is answered until
# the program has ended.
exit_through_file_menu "$WID" "$PROGRAM_PID" &
MENU_PID=$!
answered_to_the_end() {
  kill -0 "$PROGRAM_PID" 2>/dev/null || return 0
  local wid
  for wid in $(dialogs_of "$PROGRAM_PID"); do answer "$wid"; done
  return 1
}
wait_until 30 answered_to_the_end || true
wait "$MENU_PID" 2>/dev/null || true
wait_for_exit "$PROGRAM_PID" 10 || fail "the program did not end on the full disk"
PROGRAM_PID=""
[ "$EXIT_CODE" -eq 0 ] || fail "the program ended with $EXIT_CODE on the full disk"
[ "$(snapshot "$FULL")" = "$FULL_BEFORE" ] || fail "a file changed on the full disk: $(diff <(echo "$FULL_BEFORE") <(snapshot "$FULL"))"
echo "a full disk: the program started, said so, told the failed save; every file as it was"

# --- 5. A new folder from a copy the player has worked in ---
COPY="$WORK/copy"
player_folder "$COPY"
make_program_folder "$COPY" "$BINARY" "$SOURCE_DIR" >/dev/null
cp "$SOURCE_DIR/sample-world.sha256" "$COPY/"
# The files still as shipped (a developer may have changed one in the build folder).
mapfile -t SHIPPED < <(cd "$COPY" && sha256sum -c sample-world.sha256 2>/dev/null | sed -n 's/: OK$//p')
CHANGED=""
for f in "${SHIPPED[@]}"; do
  case "$f" in *.map) CHANGED="$f" && break ;; esac
done
[ -n "$CHANGED" ] || fail "the sample world has no plan as shipped"
printf '!10001,My hut,Building,1S,1E,0S,0E,=1S,1E 1S,1.5E 1.5S,1.5E\r\n' >"$COPY/myhut.map"
printf '!10002,Shed,Building,2S,2E,0S,0E,\r\n' >>"$COPY/$CHANGED"
[ -z "$PLAYER_OWNER" ] || chown -R "$PLAYER_OWNER" "$COPY"
NEW="$HOME4/new-data"
start_as_player "$HOME4" "$COPY/vorlith" --data "$NEW"
WID="$(wait_for_main_window "$PROGRAM_PID" 90)" || fail "no main window on the new folder: $(cat "$WORK/stderr")"
end_through_menu "$WID" "$PROGRAM_PID"
PROGRAM_PID=""
[ ! -e "$NEW/myhut.map" ] || fail "the player's own plan was copied as part of the sample world"
[ ! -e "$NEW/$CHANGED" ] || fail "a plan the player changed was copied as part of the sample world"
for f in "${SHIPPED[@]}"; do
  [ "$f" = "$CHANGED" ] || cmp -s "$NEW/$f" "$COPY/$f" || fail "the new folder lacks $f"
done
grep -qF "$CHANGED (changed since the program came with it)" "$WORK/stderr" ||
  fail "nothing said of the changed plan left out: $(cat "$WORK/stderr")"
echo "a new folder from a copy with the player's plans: the shipped sample world alone"
echo "PASS"
