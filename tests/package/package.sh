#!/usr/bin/env bash
# The Debian package: cpack -G DEB makes vorlith_<version>_<arch>.deb from the build; its
# control fields (name, version, architecture, a description, the libraries the program needs
# and the windowing plugin) and its files (the program in /usr/bin, the desktop entry, the icons,
# the guide and the sample world under /usr/share, nothing outside /usr, owned by root,
# readable by all) are checked with dpkg-deb, and its dependencies against what this machine
# has installed. Then the package is unpacked into a throw-away root and its program started
# under Xvfb with an empty home: it starts on the sample world in the user's data folder, shows
# the guide, ends through File > Exit and writes nothing into the unpacked tree.
# Usage: package.sh <build folder> <output folder>
set -euo pipefail
BUILD="$1"
OUT="$2"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../update/xvfb_steps.sh"
require_x_tools cpack dpkg-deb dpkg-shlibdeps file

WORK="$(mktemp -d)"
PROGRAM_PID=""
trap end_run EXIT

VERSION="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD/CPackConfig.cmake")"
[ -n "$VERSION" ] || fail "no package version in $BUILD/CPackConfig.cmake"
ARCH="$(dpkg --print-architecture)"
(cd "$WORK" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/out") >"$WORK/cpack.log" 2>&1 || {
  cat "$WORK/cpack.log" >&2
  fail "cpack -G DEB failed"
}
DEB="$WORK/out/vorlith_${VERSION}_${ARCH}.deb"
[ -s "$DEB" ] || fail "no $(basename "$DEB"): $(ls "$WORK/out")"
cp "$DEB" "$OUT/"
echo "built $(basename "$DEB") ($(stat -c %s "$DEB") bytes)"

# --- The control fields ---
field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = vorlith ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$VERSION" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$ARCH" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
DESCRIPTION="$(field Description)"
[ "$(head -n1 <<<"$DESCRIPTION")" = "map viewer and route planner for the world of Velmarch" ] ||
  fail "the description's summary is '$(head -n1 <<<"$DESCRIPTION")'"
[ "$(wc -l <<<"$DESCRIPTION")" -gt 2 ] || fail "the description has no long part"
! awk 'length > 80' <<<"$DESCRIPTION" | grep -q . || fail "a description line is longer than 80"
DEPENDS="$(field Depends)"
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 qt6-qpa-plugins; do
  grep -Eq "(^|, )${lib//+/\\+}( \(|,|$)" <<<"$DEPENDS" || fail "Depends lacks $lib: $DEPENDS"
done
# Each dependency names a package this machine has, in a version that satisfies it.
VERSIONED='\((>=|<=|=|>>|<<) ([^)]+)\)'
IFS=',' read -r -a clauses <<<"$DEPENDS"
for clause in "${clauses[@]}"; do
  clause="$(sed 's/^ *//; s/ *$//' <<<"$clause")"
  name="${clause%% *}"
  have="$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null)" || fail "$name of Depends is not installed"
  [[ "$clause" =~ $VERSIONED ]] || continue
  case "${BASH_REMATCH[1]}" in
    '>=') op=ge ;; '<=') op=le ;; '>>') op=gt ;; '<<') op=lt ;; *) op=eq ;;
  esac
  dpkg --compare-versions "$have" "$op" "${BASH_REMATCH[2]}" || fail "$name $have does not satisfy $clause"
done
echo "control: vorlith $VERSION $ARCH, a description, Depends: $DEPENDS"

# --- The files ---
dpkg-deb -c "$DEB" >"$WORK/contents"
# Columns: mode, owner/group, size, date, time, path.
awk '{ print $6 }' "$WORK/contents" | sed 's|^\./||; s|/$||' | grep -v '^$' | sort >"$WORK/paths"
! grep -v '^usr\(/\|$\)' "$WORK/paths" | grep -q . ||
  fail "files outside /usr: $(grep -v '^usr\(/\|$\)' "$WORK/paths" | tr '\n' ' ')"
! awk '$2 != "root/root"' "$WORK/contents" | grep -q . || fail "files not owned by root"
! awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' "$WORK/contents" | grep -q . || fail "folders not 755"
! awk '$1 ~ /^-/ && $6 != "./usr/bin/vorlith" && $1 != "-rw-r--r--"' "$WORK/contents" | grep -q . ||
  fail "files not 644: $(awk '$1 ~ /^-/ && $1 != "-rw-r--r--" { print $6 }' "$WORK/contents")"
grep -q '^-rwxr-xr-x .* \./usr/bin/vorlith$' "$WORK/contents" || fail "/usr/bin/vorlith is no program"
[ "$(grep '^usr/bin/' "$WORK/paths")" = usr/bin/vorlith ] || fail "/usr/bin holds more than vorlith"
for f in usr/share/applications/vorlith.desktop usr/share/icons/hicolor/scalable/apps/vorlith.svg \
  usr/share/vorlith/help/index.html usr/share/vorlith/world/velmarch.bmp \
  usr/share/vorlith/world/Places.dat usr/share/vorlith/world/Updates.dat; do
  grep -qx "$f" "$WORK/paths" || fail "the package lacks /$f"
done
for size in 16 32 48 64 128 256; do
  grep -qx "usr/share/icons/hicolor/${size}x${size}/apps/vorlith.png" "$WORK/paths" ||
    fail "the package lacks the ${size}x${size} icon"
done
for page in "$(dirname "${BASH_SOURCE[0]}")"/../../help/*.html; do
  grep -qx "usr/share/vorlith/help/$(basename "$page")" "$WORK/paths" ||
    fail "the package lacks the guide's $(basename "$page")"
done
grep -q '^usr/share/vorlith/world/.*\.map$' "$WORK/paths" || fail "the package has no town plans"
! grep -Eiq '(^|/)(user|markers)\.dat$|\.ini$' "$WORK/paths" || fail "the package holds a player's files"
echo "files: $(wc -l <"$WORK/paths") entries, all under /usr, root's, readable by all"

# --- Unpacked and started ---
ROOT="$WORK/root"
dpkg-deb -x "$DEB" "$ROOT"
BEFORE="$(cd "$ROOT" && find . -printf '%p %s %m\n' | sort)"
file "$ROOT/usr/bin/vorlith" | grep -q 'ELF' || fail "/usr/bin/vorlith is not a program"
# The desktop entry opens vorlith: links (the desktop's database of handlers reads it).
grep -qx 'MimeType=x-scheme-handler/vorlith;' "$ROOT/usr/share/applications/vorlith.desktop" &&
  grep -qx 'Exec=vorlith %u' "$ROOT/usr/share/applications/vorlith.desktop" ||
  fail "the package's desktop entry does not open vorlith: links"
start_xvfb
export HOME="$WORK/home"
mkdir "$HOME"
unset XDG_DATA_HOME XDG_CONFIG_HOME
(
  unset QT_QPA_PLATFORM
  cd "$WORK"
  exec "$ROOT/usr/bin/vorlith"
) >"$WORK/stdout" 2>"$WORK/stderr" &
PROGRAM_PID=$!
WID="$(wait_for_main_window "$PROGRAM_PID" 90)" || {
  cat "$WORK/stderr" >&2
  fail "the packaged program showed no window"
}
sleep 1
take_screenshot "$WID" "$OUT/packaged-program.png"
DATA="$HOME/.local/share/Vorlith"
for f in velmarch.bmp Places.dat Updates.dat; do
  cmp -s "$DATA/$f" "$ROOT/usr/share/vorlith/world/$f" || fail "the user's data folder lacks $f"
done
HELP="$(window_from_menu "$WID" "$PROGRAM_PID" alt+h c '^Vorlith Help - Contents$')" ||
  fail "Help > Contents showed no guide"
xdotool windowclose "$HELP" 2>/dev/null || xdotool key --window "$HELP" Escape || true
exit_through_file_menu "$WID" "$PROGRAM_PID"
wait_for_exit "$PROGRAM_PID" 30 || fail "File > Exit did not end the packaged program"
PROGRAM_PID=""
[ "$EXIT_CODE" -eq 0 ] || fail "the packaged program ended with $EXIT_CODE: $(cat "$WORK/stderr")"
[ -f "$DATA/vorlith.ini" ] || fail "no settings file in the user's data folder"
[ "$(cd "$ROOT" && find . -printf '%p %s %m\n' | sort)" = "$BEFORE" ] ||
  fail "the program wrote into its installed tree"
echo "unpacked and started: the sample world in $DATA, the guide shown, ended with 0"
echo "PASS"
