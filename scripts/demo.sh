#!/usr/bin/env bash
# The main job on the embedded demo practice: sets up a fresh machine if needed, builds, seeds a
# demo practice (build-win/demo) and starts Letters.exe on it under Wine.
# With a display ($DISPLAY set) the letters menu opens there and the script waits until you close
# it. Without one it runs on a private Xvfb display, saves a screenshot of the menu to
# build-win/demo/letters-menu.png and closes the program again.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh"

demo="$here/build-win/demo"
practice="$demo/practice"
if [ ! -f "$practice/practice.tdb" ]; then
  mkdir -p "$demo"
  if [ -x "$here/build-native/bin/practice-seed" ]; then
    "$here/build-native/bin/practice-seed" --patients 2000 --out "$practice" --seed 1
  else
    "$here/build-native/bin/tdbtool" init "$practice"
  fi
fi

# A letter run without a screen: the demo practice's sample Birthday letter.
mkdir -p "$demo/export"
if batch=$("$here/build-native/bin/letters-batch" --data "$practice" --category 8 --name "Birthday Card" \
    --export "$demo/export"); then
  echo "demo: Birthday letter merge data file: $(sed -n 's/^data file: //p' <<<"$batch")"
else
  echo "demo: the Birthday letter run did not succeed" >&2
fi

source "$here/scripts/wine-env.sh"
headless=0
if [ -z "${DISPLAY:-}" ]; then headless=1; xvfb_start; trap xvfb_stop EXIT; fi
wine_prefix_ready

# The program reads its settings from TOLVANE.INI in the folder TOLVANE_CONFIG names.
mkdir -p "$demo/export" "$demo/config"
winpath() { winepath -w "$1" 2>/dev/null; }
cat > "$demo/config/TOLVANE.INI" <<INI
[GENERAL]
DataPath=$(winpath "$practice")
ExportPath=$(winpath "$demo/export")\\
DocPath=$(winpath "$here/samples/templates")\\
[NETWORK]
Station=1
INI
export TOLVANE_CONFIG="$demo/config"

exe="$here/build-win/bin/Letters.exe"
if [ "$headless" = 0 ]; then
  echo "demo: starting Letters on the demo practice ($practice)"
  wine "$exe"
  exit 0
fi
wine explorer /desktop=letters,1024x768 "$exe" &
pid=$!
sleep 8
import -window root "$demo/letters-menu.png"
echo "demo: letters menu shown on the demo practice; screenshot in $demo/letters-menu.png"
kill "$pid" 2>/dev/null || true
wineserver -k 2>/dev/null || true
