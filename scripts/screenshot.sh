#!/usr/bin/env bash
# Takes a screenshot of a Windows program running under Wine, for the documentation.
#
#   scripts/screenshot.sh [--size WxH] [--wait SECONDS] [--trim] [--keys KEYS] [--click X,Y] OUTPUT.png PROGRAM.exe [ARGS...]
#
# The program runs in a Wine virtual desktop (so that its windows have title bars) on an Xvfb
# display and in a Wine prefix of the script's own, so that nothing else on the machine shows up
# in the picture and ending the program ends only what the script started. The picture is taken
# once the screen has stopped changing (at most --wait seconds, default 30), cut to the desktop,
# and with --trim cut further to the windows on it. --keys types keys (xdotool's names, separated by
# blanks, e.g. "space" to press the focused button) once the screen has settled, to open the
# screen to be shown, and waits for it to settle again; --click then clicks the desktop's point X,Y
# (e.g. a tab that has no key), and waits again. The program's environment passes through
# (TOLVANE_CONFIG, TOLVANE_DATA, ...).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

size=1024x768
wait_max=30
trim=0
keys=""
click=""
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --wait) wait_max=$2; shift 2 ;;
    --trim) trim=1; shift ;;
    --keys) keys=$2; shift 2 ;;
    --click) click=$2; shift 2 ;;
    --) shift; break ;;
    -*) echo "screenshot: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
if [ $# -lt 2 ]; then
  sed -n '4p' "$0" | sed 's/^# *//' >&2
  exit 2
fi
output=$1
program=$2
shift 2

export LETTERS_WIN_BUILD=${LETTERS_WIN_BUILD:-$here/build-win}
export WINEPREFIX=${SCREENSHOT_WINEPREFIX:-$LETTERS_WIN_BUILD/screenshot-prefix}
source "$here/scripts/wine-env.sh"

# A display of our own.
xvfb_start_own "$size"
export DISPLAY=$XVFB_DISPLAY

cleanup() {
  wineserver -k 2>/dev/null || true   # this prefix's server: only what we started here
  kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT

wine_prefix_ready

wine explorer "/desktop=letters,$size" "$program" "$@" >/dev/null 2>&1 &

# Gives the desktop the keyboard focus, so that the active window is drawn as active.
sleep 2
xdotool search --name 'Wine desktop' windowfocus >/dev/null 2>&1 || true

# Waits until two pictures a second apart are the same (after the first two seconds).
pixels() { import -display "$DISPLAY" -window root rgb:- 2>/dev/null | md5sum; }
settle() {
  local previous current
  previous=$(pixels)
  for _ in $(seq "$wait_max"); do
    sleep 1
    current=$(pixels)
    [ "$current" = "$previous" ] && break
    previous=$current
  done
}
settle
if [ -n "$keys" ]; then
  # shellcheck disable=SC2086 # one argument per key
  xdotool key --delay 200 $keys
  settle
fi
if [ -n "$click" ]; then
  xdotool mousemove "${click%,*}" "${click#*,}" click 1
  settle
fi

mkdir -p "$(dirname "$output")"
import -display "$DISPLAY" -window root -crop "${size}+0+0" +repage "$output"
if [ "$trim" = 1 ]; then
  # The desktop's plain background is cut away, with a small margin of it kept around the windows.
  background=$(convert "$output" -format '%[pixel:p{0,0}]' info:)
  convert "$output" -trim +repage -bordercolor "$background" -border 16 "$output"
fi
echo "screenshot: $output"
