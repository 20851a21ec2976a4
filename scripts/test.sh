#!/usr/bin/env bash
# Sets up a fresh machine if needed, builds both trees and runs every test: the native tests, then
# the Windows tests under Wine on private, headless Xvfb displays.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh"

echo "== native tests"
ctest --test-dir "$here/build-native" --output-on-failure -j "$(nproc)"

echo "== Windows tests under Wine"
source "$here/scripts/wine-env.sh"
xvfb_start
wine_prefix_ready

# The shell's UI test starts Letters.exe, which keeps to one running copy per Wine server, and
# watches the foreground window, so it must not share a prefix or a display with the other tests.
# It runs beside them in a prefix (a copy of the ready one) and on an Xvfb display of its own.
own_lane='^shell_ui_test$'
lane_prefix="$LETTERS_WIN_BUILD/wineprefix-shell"
wine_prefix_ready "$lane_prefix" "$WINEPREFIX"
xvfb_start_own
lane_xvfb=$XVFB_PID
lane_log=$(mktemp)
trap 'kill "$lane_xvfb" 2>/dev/null || true; rm -f "$lane_log"; xvfb_stop' EXIT

WINEPREFIX=$lane_prefix LETTERS_DISPLAY=$XVFB_DISPLAY \
  ctest --test-dir "$here/build-win" --output-on-failure -R "$own_lane" --timeout 600 >"$lane_log" 2>&1 &
lane=$!
status=0
ctest --test-dir "$here/build-win" --output-on-failure -E "$own_lane" -j 2 --timeout 600 || status=$?
wait "$lane" || status=$?
cat "$lane_log"
exit "$status"
