#!/usr/bin/env bash
# The main job on the embedded demo practice: sets up a fresh machine if needed, builds, seeds a
# demo practice (build-win/demo), runs its sample Birthday letter without a screen as far as the
# merged letters and their PDF, and starts Letters.exe on it under Wine.
# With a display ($DISPLAY set by the caller) the letters menu opens there and the script waits
# until you close it. Without one it runs on an Xvfb display of its own, saves a screenshot of the
# menu to build-win/demo/letters-menu.png as soon as the menu is shown, and closes the program.
#
# With --postgresql the same demo runs on a practice on PostgreSQL: a private server of the demo's
# own (build-win/demo/pgserver, scripts/pg-server.sh), the demo practice moved onto it with
# tdbtool copy, the letter run and Letters.exe on it (the password comes from the server's
# password file, never from TOLVANE.INI). The server is stopped at the end.
#
# The demo runs in a Wine prefix of its own (build-win/demo/wineprefix): Letters.exe keeps to one
# running copy per Wine server, and a test run beside the demo, in the build's prefix and on the
# build's display, must neither meet the demo's copy nor lose its server or display to it. The
# script ends only what it started itself.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# Decided from the caller's own display, before anything reads the build's display file.
caller_display=${DISPLAY:-}

engine=sqlite
case "${1:-}" in
  --postgresql) engine=postgresql ;;
  "") ;;
  *) echo "usage: scripts/demo.sh [--postgresql]" >&2; exit 2 ;;
esac

demo="$here/build-win/demo"
practice="$demo/practice"
exe="$here/build-win/bin/Letters.exe"
pgserver="$demo/pgserver"

# The demo practice of 2,000 patients with sample letters of every category, made once.
demo_practice() {
  [ -f "$practice/practice.tdb" ] && return 0
  mkdir -p "$demo"
  "$here/build-native/bin/practice-seed" --patients 2000 --out "$practice" --seed 1
}

# On PostgreSQL: the demo's server started, the database "letters_demo" made once and the demo
# practice copied into it; $practice and $practice_tcp then name it (the native tools reach the
# server by its socket, Letters.exe under Wine by TCP).
demo_practice_on_postgresql() {
  bash "$here/scripts/pg-server.sh" start "$pgserver"
  trap 'bash "$here/scripts/pg-server.sh" stop "$pgserver"' EXIT
  local on_socket maintenance
  on_socket=$(cat "$pgserver/location")
  maintenance=${on_socket/\{database\}/postgres}
  export PGPASSFILE="$pgserver/pgpass"
  if [ "$(psql "$maintenance" -Atc "SELECT count(*) FROM pg_database WHERE datname = 'letters_demo'")" = 0 ]; then
    psql "$maintenance" -qc "CREATE DATABASE letters_demo"
  fi
  local folder=$practice
  practice=${on_socket/\{database\}/letters_demo}
  practice_tcp=$(sed 's/{database}/letters_demo/' "$pgserver/location-tcp")
  if ! "$here/build-native/bin/tdbtool" stats "$practice" >/dev/null 2>&1; then
    "$here/build-native/bin/tdbtool" copy "$folder" "$practice"
  fi
  echo "demo: the demo practice on PostgreSQL: $practice_tcp"
}

# A letter run without a screen: the demo practice's sample Birthday letter, its merge data file
# merged into the sample template (the Word stand-in's merge engine) and the letters as a PDF.
demo_batch_letter() {
  local batch status=0
  mkdir -p "$demo/export"
  batch=$("$here/build-native/bin/letters-batch" --data "$practice" --category 8 --name "Birthday Card" \
    --export "$demo/export" --templates "$here/samples/templates" --pdf) || status=$?
  shown() { sed -n "s/^$1: //p" <<<"$batch"; }
  if [ -n "$(shown 'data file')" ]; then echo "demo: Birthday letter merge data file: $(shown 'data file')"; fi
  if [ -n "$(shown 'merged document')" ]; then
    echo "demo: $(shown 'letters merged') merged Birthday letters: $(shown 'merged document')"
  fi
  if [ -n "$(shown 'pdf')" ]; then echo "demo: the same letters as a PDF: $(shown 'pdf')"; fi
  if [ "$status" != 0 ]; then echo "demo: the Birthday letter run did not end well (exit status $status)" >&2; fi
}

# The program reads its settings from TOLVANE.INI in the folder TOLVANE_CONFIG names. On
# PostgreSQL the data path is the server's URI (no password: libpq reads PGPASSFILE).
demo_config() {
  mkdir -p "$demo/export" "$demo/config"
  local data_path
  if [ "$engine" = postgresql ]; then
    data_path=$practice_tcp
    export PGPASSFILE
    PGPASSFILE=$(winepath -w "$pgserver/pgpass" 2>/dev/null)
    export WINEDEBUG=${WINEDEBUG:--all}
  else
    data_path=$(winepath -w "$practice" 2>/dev/null)
  fi
  cat > "$demo/config/TOLVANE.INI" <<INI
[GENERAL]
DataPath=$data_path
ExportPath=$(winepath -w "$demo/export" 2>/dev/null)\\
DocPath=$(winepath -w "$here/samples/templates" 2>/dev/null)\\
[NETWORK]
Station=1
INI
  export TOLVANE_CONFIG="$demo/config"
}

# The letters menu's window id once it is shown (up to 60 s): a top-level window "Letters" of some
# size (the hidden main window has the same title and none).
wait_for_letters_menu() {
  local id _ WIDTH
  for _ in $(seq 300); do
    for id in $(xdotool search --onlyvisible --name '^Letters$' 2>/dev/null); do
      WIDTH=0
      eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep '^WIDTH=')"
      if [ "${WIDTH:-0}" -gt 50 ]; then echo "$id"; return 0; fi
    done
    sleep 0.2
  done
  return 1
}

# Waits until the screen has stopped changing (the window painted), at most about 5 s.
wait_for_still_screen() {
  local previous current _
  previous=$(import -window root rgb:- 2>/dev/null | md5sum)
  for _ in $(seq 20); do
    sleep 0.25
    current=$(import -window root rgb:- 2>/dev/null | md5sum)
    [ "$current" = "$previous" ] && return 0
    previous=$current
  done
}

bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh"
demo_practice
[ "$engine" = postgresql ] && demo_practice_on_postgresql
demo_batch_letter

export WINEPREFIX="$demo/wineprefix"
source "$here/scripts/wine-env.sh"
wine_prefix_ready "$WINEPREFIX"
demo_config

# Who draws the title bars: the caller's window manager, or on a bare Xvfb display Wine itself.
wine_draws_title_bars() {
  if [ "$1" = yes ]; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 || true
  else
    wine reg delete 'HKCU\Software\Wine\X11 Driver' /v Decorated /f >/dev/null 2>&1 || true
  fi
}

if [ -n "$caller_display" ]; then
  export DISPLAY=$caller_display
  wine_draws_title_bars no
  echo "demo: starting Letters on the demo practice ($practice)"
  wine "$exe"
  exit 0
fi

xvfb_start_own 1024x768
export DISPLAY=$XVFB_DISPLAY
wine_draws_title_bars yes
wine "$exe" >/dev/null 2>&1 &
letters=$!
# Only what the demo started: its own program, its own prefix's server, its own display (and
# its database server).
trap 'kill "$letters" 2>/dev/null || true; wineserver -k 2>/dev/null || true; kill "$XVFB_PID" 2>/dev/null || true
      [ "$engine" = postgresql ] && bash "$here/scripts/pg-server.sh" stop "$pgserver"' EXIT
if ! wait_for_letters_menu >/dev/null; then
  echo "demo: the letters menu did not appear" >&2
  exit 1
fi
wait_for_still_screen
import -window root "$demo/letters-menu.png"
echo "demo: letters menu shown on the demo practice; screenshot in $demo/letters-menu.png"
