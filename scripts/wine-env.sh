# Sourced by the scripts that run Windows programs: one Wine prefix inside the Windows build
# folder, no Wine chatter, and the display of the private Xvfb server when one runs.
here_env=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export LETTERS_WIN_BUILD=${LETTERS_WIN_BUILD:-$here_env/build-win}
export WINEPREFIX=${WINEPREFIX:-$LETTERS_WIN_BUILD/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
[ -f "$LETTERS_WIN_BUILD/xvfb.display" ] && export DISPLAY=${LETTERS_DISPLAY:-$(cat "$LETTERS_WIN_BUILD/xvfb.display")}

# Creates the prefix once, without any prompt (no Mono or Gecko installers).
wine_prefix_ready() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
}

# Starts a private Xvfb display for this build folder unless one already answers.
xvfb_start() {
  local f="$LETTERS_WIN_BUILD/xvfb.display"
  mkdir -p "$LETTERS_WIN_BUILD"
  if [ -f "$f" ] && xdpyinfo -display "$(cat "$f")" >/dev/null 2>&1; then
    export DISPLAY=$(cat "$f"); return 0
  fi
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    echo $! > "$LETTERS_WIN_BUILD/xvfb.pid"
    for _ in $(seq 50); do xdpyinfo -display ":$n" >/dev/null 2>&1 && break; sleep 0.1; done
    if xdpyinfo -display ":$n" >/dev/null 2>&1; then
      echo ":$n" > "$f"; export DISPLAY=":$n"; return 0
    fi
  done
  echo "xvfb: no free display" >&2; return 1
}

xvfb_stop() {
  local p="$LETTERS_WIN_BUILD/xvfb.pid"
  [ -f "$p" ] && kill "$(cat "$p")" 2>/dev/null || true
  rm -f "$p" "$LETTERS_WIN_BUILD/xvfb.display"
}
