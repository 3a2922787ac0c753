#!/usr/bin/env bash
# The Windows installer as a player runs it, under Wine: installed silently (/S) into a fresh
# Wine prefix, the installed program started from its Start-menu target under Xvfb, its main
# window seen with the sample world copied into the Wine user's application data folder, ended
# through its File menu, then uninstalled silently: the program and its Start-menu entry go,
# the player's files stay. $1: the setup program, $2: a folder for the screenshot.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
SETUP="$1"
OUT="$2"
[ -f "$SETUP" ] || fail "no installer at $SETUP (scripts/windows makes it with cpack before the tests)"
for tool in wine wineboot wineserver Xvfb xdotool xprop import; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/windows installs it)"
done

PREFIX="$(mktemp -d)"
export WINEPREFIX="$PREFIX/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH
PROGRAM_PID=""
cleanup() {
  stop_process "$PROGRAM_PID"
  wineserver -k 2>/dev/null || true
  stop_xvfb
  rm -rf "$PREFIX"
}
trap cleanup EXIT

wineboot -i >/dev/null 2>&1 || fail "the fresh Wine prefix could not be made"
DRIVE="$WINEPREFIX/drive_c"
INSTALLED="$DRIVE/Program Files/Vorlith"
USER_DIR="$(find "$DRIVE/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n1)"
APPDATA="$USER_DIR/AppData/Roaming/Vorlith"
MENU="$DRIVE/ProgramData/Microsoft/Windows/Start Menu/Programs/Vorlith"

# The 64-bit installer, silent; it ends when it is done.
wine "$SETUP" /S >/dev/null 2>&1 || fail "the installer ended with exit code $?"
wineserver -w
[ -f "$INSTALLED/bin/vorlith.exe" ] || fail "nothing installed in Program Files\\Vorlith"
for f in bin/Qt6Core.dll bin/Qt6Widgets.dll bin/platforms/qwindows.dll bin/libstdc++-6.dll \
  share/vorlith/help/index.html share/vorlith/world/velmarch.bmp share/vorlith/world/Places.dat \
  Uninstall.exe; do
  [ -f "$INSTALLED/$f" ] || fail "the installation lacks $f"
done
[ -f "$MENU/Vorlith.lnk" ] || fail "no Start-menu entry (looked for $MENU/Vorlith.lnk)"
[ ! -e "$APPDATA" ] || fail "the player's folder exists before the first start"
echo "installed: $INSTALLED, Start menu: $MENU/Vorlith.lnk"

start_xvfb
(unset QT_QPA_PLATFORM; exec wine "C:\\Program Files\\Vorlith\\bin\\vorlith.exe") >/dev/null 2>&1 &
PROGRAM_PID=$!
WID="$(wait_for_main_window "$PROGRAM_PID" 120)" || fail "the installed program showed no main window"
for f in velmarch.bmp Places.dat Updates.dat; do
  [ -f "$APPDATA/$f" ] || fail "the sample world's $f was not copied into $APPDATA"
done
sleep 2  # the first paint of the map
mkdir -p "$OUT"
take_screenshot "$WID" "$OUT/installed-under-wine.png"
echo "main window $WID on the sample world in $APPDATA; screenshot $OUT/installed-under-wine.png"
exit_through_file_menu "$WID" "$PROGRAM_PID"
wait_for_exit "$PROGRAM_PID" 60 || fail "File > Exit did not end the installed program"
PROGRAM_PID=""
[ "$EXIT_CODE" = 0 ] || fail "the installed program ended with exit code $EXIT_CODE"

# A file of the player's own, beside what the first start made.
printf '!5001,Camp,Marker,1S,1E,0S,0E,\r\n' >"$APPDATA/Markers.dat"
before="$(cd "$APPDATA" && find . -type f | sort | xargs sha256sum)"
# The uninstaller copies itself away and goes on from there: wait for every process to end.
wine "C:\\Program Files\\Vorlith\\Uninstall.exe" /S >/dev/null 2>&1 || fail "the uninstaller ended with exit code $?"
wineserver -w
[ ! -e "$INSTALLED/bin/vorlith.exe" ] || fail "the uninstaller left the program"
[ ! -e "$INSTALLED" ] || fail "the uninstaller left $(cd "$INSTALLED" && find . | head -5 | tr '\n' ' ')"
[ ! -e "$MENU/Vorlith.lnk" ] || fail "the uninstaller left the Start-menu entry"
after="$(cd "$APPDATA" && find . -type f | sort | xargs sha256sum)"
[ "$before" = "$after" ] || fail "the uninstaller changed the player's files in $APPDATA"
echo "uninstalled; the player's $(echo "$after" | wc -l) files in $APPDATA stay"
