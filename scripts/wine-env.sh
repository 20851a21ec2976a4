# Sourced by the scripts that run Windows programs: one Wine prefix inside the Windows build
# folder, no Wine chatter, and the display of the private Xvfb server when one runs.
here_env=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export LETTERS_WIN_BUILD=${LETTERS_WIN_BUILD:-$here_env/build-win}
export WINEPREFIX=${WINEPREFIX:-$LETTERS_WIN_BUILD/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
[ -f "$LETTERS_WIN_BUILD/xvfb.display" ] && export DISPLAY=${LETTERS_DISPLAY:-$(cat "$LETTERS_WIN_BUILD/xvfb.display")}

# Wine's own TrueType fonts (Debian's fonts-wine: Tahoma for the dialogs, Marlett for the title
# bar buttons) are not found by this Wine on its own; without them the buttons show letters.
wine_prefix_fonts() {
  local prefix=${1:-$WINEPREFIX} fonts=/usr/share/wine/fonts
  if [ ! -d "$fonts" ]; then
    echo "wine: no $fonts (package fonts-wine): title bar buttons will show letters" >&2
    return 0
  fi
  mkdir -p "$prefix/drive_c/windows/Fonts"
  cp -n "$fonts"/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
}

# Creates the prefix once, without any prompt (no Mono or Gecko installers), with Wine's fonts
# and the Word stand-in registered.
# With a second argument, a new prefix is made from that ready one, which is much quicker: its
# files are linked, but for those Wine writes into (the registry and the profiles of the Windows
# folder), which are copied.
wine_prefix_ready() {
  local prefix=${1:-$WINEPREFIX} template=${2:-}
  if [ ! -f "$prefix/system.reg" ]; then
    if [ -n "$template" ] && [ -f "$template/system.reg" ]; then
      WINEPREFIX=$template wineserver -w 2>/dev/null || true  # the registry written out whole
      rm -rf "$prefix"
      cp -al "$template" "$prefix" 2>/dev/null || { rm -rf "$prefix"; cp -a "$template" "$prefix"; }
      local reg
      for reg in "$template"/*.reg; do cp --remove-destination "$reg" "$prefix/"; done
      for reg in "$template"/drive_c/windows/*.ini; do
        if [ -f "$reg" ]; then cp --remove-destination "$reg" "$prefix/drive_c/windows/"; fi
      done
    else
      mkdir -p "$prefix"
      WINEPREFIX=$prefix wineboot -i >/dev/null 2>&1 || true
      WINEPREFIX=$prefix wineserver -w || true
    fi
  fi
  [ -f "$prefix/drive_c/windows/Fonts/marlett.ttf" ] || wine_prefix_fonts "$prefix"
  wine_register_word_standin "$prefix"
}

# Starts an Xvfb server on a display number it picks itself (so that two scripts starting one at
# the same time never share it); sets XVFB_DISPLAY and XVFB_PID. The caller stops it by its pid.
xvfb_start_own() {
  local size=${1:-1280x1024} numberFile
  numberFile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$numberFile" >/dev/null 2>&1 &
  XVFB_PID=$!
  local _
  for _ in $(seq 100); do
    [ -s "$numberFile" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  XVFB_DISPLAY=":$(tr -d '[:space:]' <"$numberFile")"
  rm -f "$numberFile"
  if [ "$XVFB_DISPLAY" = ":" ] || ! xdpyinfo -display "$XVFB_DISPLAY" >/dev/null 2>&1; then
    kill "$XVFB_PID" 2>/dev/null || true
    echo "xvfb: no display could be started" >&2
    return 1
  fi
}

# The UI tests' windows are left unmanaged: no window manager runs on their Xvfb displays, and
# Wine would otherwise wait up to 2 s for one whenever a window is hidden, which is after every
# message box and dialog a test closes. Only the tests' prefixes get this (the demo, which may run
# on a desktop, has a prefix of its own).
wine_windows_unmanaged() {
  local prefix=${1:-$WINEPREFIX}
  grep -q '^"Managed"="N"' "$prefix/user.reg" 2>/dev/null && return 0
  WINEPREFIX=$prefix wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
}

# The Word stand-in (build-win/bin/winword.exe) stands where Word stands: under the App Paths
# key that the letters program reads to start Word, in both registry views, since the 32-bit
# program reads the 32-bit one first. Written again whenever the prefix's registry lacks it (a
# test may have removed it) or names another build folder; looked up in the registry file, so
# that a prefix that has it costs no Wine start.
wine_register_word_standin() {
  local prefix=${1:-$WINEPREFIX} exe="$LETTERS_WIN_BUILD/bin/winword.exe"
  local key='HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\Winword.exe' view
  local win="Z:${exe//\//\\}"  # Wine's drive Z: is the root folder
  local stored="@=\"${win//\\/\\\\}\""  # as the registry file writes it, backslashes doubled
  if grep -qxF "$stored" "$prefix/system.reg" 2>/dev/null; then return 0; fi
  for view in 32 64; do
    WINEPREFIX=$prefix wine reg add "$key" /ve /d "$win" /f /reg:$view >/dev/null 2>&1 || return 0
  done
}

# Starts a private Xvfb display for this build folder unless one already answers (then it is
# used as it is, and xvfb_stop leaves it to whoever started it).
xvfb_start() {
  local f="$LETTERS_WIN_BUILD/xvfb.display"
  mkdir -p "$LETTERS_WIN_BUILD"
  XVFB_STARTED_HERE=0
  if [ -f "$f" ] && xdpyinfo -display "$(cat "$f")" >/dev/null 2>&1; then
    export DISPLAY=$(cat "$f"); return 0
  fi
  xvfb_start_own || return 1
  XVFB_STARTED_HERE=1
  echo "$XVFB_PID" > "$LETTERS_WIN_BUILD/xvfb.pid"
  echo "$XVFB_DISPLAY" > "$f"
  export DISPLAY=$XVFB_DISPLAY
}

# Stops the build folder's display, only when this shell's xvfb_start started it.
xvfb_stop() {
  [ "${XVFB_STARTED_HERE:-0}" = 1 ] || return 0
  local p="$LETTERS_WIN_BUILD/xvfb.pid"
  [ -f "$p" ] && kill "$(cat "$p")" 2>/dev/null || true
  rm -f "$p" "$LETTERS_WIN_BUILD/xvfb.display"
}
