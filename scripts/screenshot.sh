#!/usr/bin/env bash
# Takes a screenshot of a Windows program running under Wine, for the documentation.
#
#   scripts/screenshot.sh [--size WxH] [--wait SECONDS] [--trim] OUTPUT.png PROGRAM.exe [ARGS...]
#
# The program runs in a Wine virtual desktop (so that its windows have title bars) on an Xvfb
# display and in a Wine prefix of the script's own, so that nothing else on the machine shows up
# in the picture and ending the program ends only what the script started. The picture is taken
# once the screen has stopped changing (at most --wait seconds, default 30), cut to the desktop,
# and with --trim cut further to the windows on it. The program's environment passes through
# (TOLVANE_CONFIG, TOLVANE_DATA, ...).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

size=1024x768
wait_max=30
trim=0
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --wait) wait_max=$2; shift 2 ;;
    --trim) trim=1; shift ;;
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
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# A display of our own.
display=""
for n in $(seq 150 199); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do xdpyinfo -display ":$n" >/dev/null 2>&1 && break; sleep 0.1; done
  if xdpyinfo -display ":$n" >/dev/null 2>&1; then display=":$n"; break; fi
  kill "$xvfb_pid" 2>/dev/null || true
done
[ -n "$display" ] || { echo "screenshot: no free display" >&2; exit 1; }
export DISPLAY=$display

cleanup() {
  wineserver -k 2>/dev/null || true   # this prefix's server: only what we started here
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
fi
# Wine's own TrueType fonts (Debian's fonts-wine: Tahoma for the dialogs, Marlett for the title
# bar buttons) are not found by this Wine on its own; without them the buttons show letters.
fonts=/usr/share/wine/fonts
if [ -d "$fonts" ]; then
  cp -n "$fonts"/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
else
  echo "screenshot: no $fonts (package fonts-wine): title bar buttons will show letters" >&2
fi

wine explorer "/desktop=letters,$size" "$program" "$@" >/dev/null 2>&1 &

# Gives the desktop the keyboard focus, so that the active window is drawn as active.
sleep 2
xdotool search --name 'Wine desktop' windowfocus >/dev/null 2>&1 || true

# Waits until two pictures a second apart are the same (after the first two seconds).
pixels() { import -display "$DISPLAY" -window root rgb:- 2>/dev/null | md5sum; }
previous=$(pixels)
for _ in $(seq "$wait_max"); do
  sleep 1
  current=$(pixels)
  [ "$current" = "$previous" ] && break
  previous=$current
done

mkdir -p "$(dirname "$output")"
import -display "$DISPLAY" -window root -crop "${size}+0+0" +repage "$output"
if [ "$trim" = 1 ]; then
  # The desktop's plain background is cut away, with a small margin of it kept around the windows.
  background=$(convert "$output" -format '%[pixel:p{0,0}]' info:)
  convert "$output" -trim +repage -bordercolor "$background" -border 16 "$output"
fi
echo "screenshot: $output"
