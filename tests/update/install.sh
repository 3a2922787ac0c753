#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands where: the program, the
# desktop entry, the icons, the guide and the sample world. Then starts the installed program
# under Xvfb: with --data on an empty folder (seeded from the installed world, a location it
# cannot read reported on stderr), once more on that folder (nothing of the user's is
# overwritten), and without --data (the user's data folder is used and seeded, the installed
# folders stay untouched).
# Usage: install.sh <build folder> <output folder>
set -euo pipefail
BUILD="$1"
OUT="$2"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_steps.sh"
require_x_tools identify desktop-file-validate

WORK="$(mktemp -d)"
PROGRAM_PID=""
cleanup() {
  stop_process "$PROGRAM_PID"
  stop_xvfb
  rm -rf "$WORK"
}
trap cleanup EXIT

PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || {
  cat "$WORK/install.log" >&2
  fail "cmake --install failed"
}
SHARE="$PREFIX/share"
for f in bin/vorlith share/applications/vorlith.desktop share/icons/hicolor/scalable/apps/vorlith.svg \
  share/vorlith/help/index.html share/vorlith/help/download.html \
  share/vorlith/world/velmarch.bmp share/vorlith/world/Places.dat share/vorlith/world/Updates.dat; do
  [ -s "$PREFIX/$f" ] || fail "the installation lacks $f"
done
[ -x "$PREFIX/bin/vorlith" ] || fail "bin/vorlith is not executable"
ls "$SHARE"/vorlith/world/*.map >/dev/null 2>&1 || fail "the installation has no town plans"
for size in 16 32 48 64 128 256; do
  icon="$SHARE/icons/hicolor/${size}x${size}/apps/vorlith.png"
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] ||
    fail "$icon is not a ${size}x${size} picture"
done
grep -qx 'Exec=vorlith %u' "$SHARE/applications/vorlith.desktop" || fail "the desktop entry starts no vorlith"
grep -qx 'MimeType=x-scheme-handler/vorlith;' "$SHARE/applications/vorlith.desktop" ||
  fail "the desktop entry does not open vorlith: links"
grep -qx 'Icon=vorlith' "$SHARE/applications/vorlith.desktop" || fail "the desktop entry names no icon"
desktop-file-validate "$SHARE/applications/vorlith.desktop" || fail "the desktop entry is not valid"
[ "$(ls "$PREFIX/bin")" = "vorlith" ] || fail "bin/ holds more than the program"
echo "installed: program, desktop entry, icons at six sizes and SVG, guide, sample world"

# --version and --help print without a display.
VERSION="$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$PREFIX/bin/vorlith" --version)"
[ "$VERSION" = "Vorlith 2.1" ] || fail "--version printed '$VERSION'"
env -u DISPLAY -u WAYLAND_DISPLAY "$PREFIX/bin/vorlith" --help | grep -q -- '--data <folder>' ||
  fail "--help does not tell of --data"
echo "--version: $VERSION; --help lists --data"

start_xvfb
export HOME="$WORK/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME"

# Runs the installed program with the arguments given, waits for its window, takes a
# screenshot ($1) and ends it through the File menu; its standard error goes to $WORK/stderr.
run_installed() {
  local shot="$1"
  shift
  (
    unset QT_QPA_PLATFORM
    cd "$WORK"
    exec "$PREFIX/bin/vorlith" "$@"
  ) >"$WORK/stdout" 2>"$WORK/stderr" &
  PROGRAM_PID=$!
  local wid
  wid="$(wait_for_main_window "$PROGRAM_PID" 90)" || {
    cat "$WORK/stderr" >&2
    fail "the installed program showed no window ($*)"
  }
  sleep 1
  take_screenshot "$wid" "$shot"
  exit_through_file_menu "$wid" "$PROGRAM_PID"
  wait_for_exit "$PROGRAM_PID" 30 || fail "File > Exit did not end the installed program"
  PROGRAM_PID=""
  [ "$EXIT_CODE" -eq 0 ] || fail "the installed program ended with $EXIT_CODE"
}

# An empty folder given with --data gets the sample world; a location that cannot be read is
# reported and the program starts anyway.
DATA="$WORK/data"
mkdir "$DATA"
run_installed "$OUT/installed-data.png" --data "$DATA" "zzzzzzzz"
for f in velmarch.bmp Places.dat Updates.dat; do
  cmp -s "$DATA/$f" "$SHARE/vorlith/world/$f" || fail "--data folder was not seeded with $f"
done
for plan in "$SHARE"/vorlith/world/*.map; do
  cmp -s "$DATA/$(basename "$plan")" "$plan" || fail "--data folder lacks $(basename "$plan")"
done
[ -f "$DATA/vorlith.ini" ] || fail "no settings file in the --data folder"
grep -q 'cannot read the location "zzzzzzzz"' "$WORK/stderr" ||
  fail "an unreadable location was not reported: $(cat "$WORK/stderr")"
echo "--data on an empty folder: seeded from the installed world, settings there; bad location reported"

# The user's own files there are never overwritten; a readable location is taken silently.
printf 'mine\r\n' >"$DATA/Updates.dat"
rm "$DATA/nouskonvale.map" 2>/dev/null || rm "$(ls "$DATA"/*.map | head -n1)"
run_installed "$OUT/installed-again.png" --data "$DATA" "(a0a00024, x: 130.0, y: 10.0)"
[ "$(cat "$DATA/Updates.dat")" = "$(printf 'mine\r')" ] || fail "a user's file was overwritten"
[ "$(ls "$DATA"/*.map | wc -l)" -eq $(($(ls "$SHARE"/vorlith/world/*.map | wc -l) - 1)) ] ||
  fail "a folder holding a world was seeded again"
! grep -q 'cannot read the location' "$WORK/stderr" || fail "a readable location was reported"
echo "--data on a folder with a world: nothing overwritten, nothing added"

# Without --data the installed program keeps its files in the user's data folder.
run_installed "$OUT/installed-user.png"
USERDIR="$HOME/.local/share/Vorlith"
[ -s "$USERDIR/Places.dat" ] && [ -s "$USERDIR/velmarch.bmp" ] ||
  fail "the user's data folder $USERDIR was not seeded"
[ -f "$USERDIR/vorlith.ini" ] || fail "no settings file in the user's data folder"
[ "$(ls "$PREFIX/bin")" = "vorlith" ] || fail "the program wrote into its installed folder"
[ ! -e "$SHARE/vorlith/world/vorlith.ini" ] || fail "the program wrote into the installed world"
echo "without --data: files in $USERDIR, installed folders untouched"
echo "PASS"
