#!/usr/bin/env bash
# Sets up a fresh machine if needed, builds both trees and runs every test: the native tests, then
# the Windows tests under Wine on a private, headless Xvfb display.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh"

echo "== native tests"
ctest --test-dir "$here/build-native" --output-on-failure -j "$(nproc)"

echo "== Windows tests under Wine"
source "$here/scripts/wine-env.sh"
xvfb_start
trap xvfb_stop EXIT
wine_prefix_ready
ctest --test-dir "$here/build-win" --output-on-failure -j 2 --timeout 600
