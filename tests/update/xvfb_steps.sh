# Steps of the Xvfb tests of the update folder, on top of scripts/common.sh: menus, windows,
# message boxes and list rows of the real program, read through the clipboard.

# Skips the test (77) when the X tools it drives are missing; scripts/test installs them.
require_x_tools() { skip_without Xvfb xdotool xprop import xclip "$@"; }

# Prints the id of a visible window whose name matches $1, waiting up to $2 seconds.
wait_for_window() {
  local pattern="$1" limit="${2:-20}" i wid
  for i in $(seq 1 $((limit * 10))); do
    wid="$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n1 || true)"
    if [ -n "$wid" ]; then
      echo "$wid"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Opens the menu of key $3 (alt+h) of window $1 (process $2), chooses the entry of key $4 and
# prints the id of the window named like $5 that this opens. A key can arrive before the menu
# is up on a busy machine, so the whole is tried up to three times.
window_from_menu() {
  local wid="$1" pid="$2" menu="$3" entry="$4" pattern="$5" attempt i opened
  for attempt in 1 2 3; do
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    sleep 0.2
    xdotool key --clearmodifiers "$menu"
    for i in $(seq 1 20); do
      menu_is_open "$pid" && break
      sleep 0.1
    done
    xdotool key --clearmodifiers "$entry"
    if opened="$(wait_for_window "$pattern" 10)"; then
      echo "$opened"
      return 0
    fi
    echo "the menu entry $menu $entry opened nothing; trying again" >&2
    xdotool key --clearmodifiers Escape 2>/dev/null || true
  done
  take_screenshot root "${OUT:-/tmp}/menu-failed.png"
  return 1
}

# Prints the id of a message box (a dialog titled "Vorlith"), waiting up to $1 seconds.
wait_for_message_box() {
  local limit="${1:-30}" i wid
  for i in $(seq 1 $((limit * 10))); do
    for wid in $(xdotool search --onlyvisible --name '^Vorlith$' 2>/dev/null || true); do
      if is_dialog_window "$wid"; then
        echo "$wid"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

close_message_box() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key --clearmodifiers Return
  sleep 0.5
}

# The text of the Nearby row of main window $1 that begins with $2, or nothing: a click into
# the list, typing the name (the list jumps to the row that begins with it), Ctrl+C copies the
# current row.
nearby_row() {
  local wid="$1" name="$2" row
  echo -n "" | xclip -selection clipboard
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  # The Nearby list fills the lower left part of the window.
  xdotool mousemove --window "$wid" 120 200 click 1
  sleep 0.3
  xdotool key --clearmodifiers Home
  sleep 1.2  # a pause ends the list's type-ahead of earlier keys
  xdotool type --delay 20 "$name"
  sleep 0.3
  xdotool key --clearmodifiers ctrl+c
  sleep 0.3
  row="$(xclip -o -selection clipboard 2>/dev/null || true)"
  case "$row" in
    "$name"*) echo "$row" ;;
  esac
}
