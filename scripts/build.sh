#!/usr/bin/env bash
# Builds both trees: build-native (g++, with ASan/UBSan for the tests) and build-win (MinGW i686).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
cmake -S "$here" -B "$here/build-native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLETTERS_SANITIZE=ON >/dev/null
cmake --build "$here/build-native" -j "$jobs"
cmake -S "$here" -B "$here/build-win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-mingw-i686.cmake" >/dev/null
cmake --build "$here/build-win" -j "$jobs"
