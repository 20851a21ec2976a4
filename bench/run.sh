#!/usr/bin/env bash
# The letter runs' figures in one table (bench/README.md): every sample letter of the demo practice
# and a letter of every field, over 10,000 and 100,000 patients, natively (release build without
# sanitizers, build-rel) and, where Wine is installed, the Windows build (build-win) under Wine.
#
#   bash bench/run.sh [REPEATS]      (default 5)
#
# Each repeat measures, one after the other: the floor (SQLite's own scan of the patient file in
# name order), then every letter natively and under Wine. A ratio is taken within one repeat, so
# that a neighbour's load on a shared machine weighs on both sides of it; the table gives the
# smallest, the middle and the largest of the repeats. Exit status 1 when a goal is missed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
repeats=${1:-5}
sizes=(10000 100000)
jobs=$(nproc)

native=$here/build-rel
cmake -S "$here" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLETTERS_SANITIZE=OFF >/dev/null
cmake --build "$native" -j "$jobs" --target letters-batch runs_bench >/dev/null

wine_ok=0
if command -v wine >/dev/null 2>&1 && [ -f "$here/.cache/sqlite/sqlite3.c" ]; then
  export LETTERS_WIN_BUILD=$here/build-win
  source "$here/scripts/wine-env.sh"
  cmake -S "$here" -B "$LETTERS_WIN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-mingw-i686.cmake" >/dev/null
  cmake --build "$LETTERS_WIN_BUILD" -j "$jobs" --target letters-batch runs_bench >/dev/null
  wine_prefix_ready
  wine_ok=1
else
  echo "Wine or the SQLite amalgamation is missing: native figures only" >&2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/letters-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
results=$work/results.tsv   # platform size letter repeat run_ms open_ms peak_kib
floors=$work/floors.tsv     # size repeat floor_ms
: >"$results"; : >"$floors"
export TOLVANE_TODAY=2025-06-02   # the practice as of the day it was made
export TOLVANE_CONFIG=$work       # a station's settings of its own, not this machine's
printf '[GENERAL]\r\nWordProcessor=WORD6\r\n[NETWORK]\r\nStation=1\r\n[Intl]\r\niCountry=1\r\n' >"$work/TOLVANE.INI"

# One run of letters-batch: run and open times from the tool, peak memory of the whole process
# (under Wine: of the Wine process that runs the program) from /usr/bin/time.
run_letter() {  # platform size letter-id
  local platform=$1 size=$2 id=$3 out=$work/out-$1-$2 log=$work/log
  mkdir -p "$out"
  local tool=("$native/bin/letters-batch")
  [ "$platform" = wine ] && tool=(wine "$LETTERS_WIN_BUILD/bin/letters-batch.exe")
  /usr/bin/time -f "peak %M" -o "$work/time" "${tool[@]}" --data "$work/p$size" --letter "$id" \
    --export "$out" --times >"$log" 2>&1 || true
  local run open peak
  run=$(sed -n 's/^run: \([0-9.]*\) ms.*/\1/p' "$log")
  open=$(sed -n 's/^open: \([0-9.]*\) ms.*/\1/p' "$log")
  peak=$(sed -n 's/^peak \([0-9]*\).*/\1/p' "$work/time")
  if [ -z "$run" ] || [ -z "$open" ]; then
    echo "letters-batch failed ($platform, $size patients, letter $id):" >&2; cat "$log" >&2; exit 1
  fi
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$platform" "$size" "$id" "$rep" "$run" "$open" "$peak" >>"$results"
}

declare -A letter_names
letters=()
for size in "${sizes[@]}"; do
  every=$("$native/bin/runs_bench" prepare "$work/p$size" "$size" | sed -n 's/^every field: //p')
  if [ ${#letters[@]} -eq 0 ]; then
    while IFS=$'\t' read -r id _category name _rest; do
      letters+=("$id"); letter_names[$id]=$name
    done < <("$native/bin/letters-batch" --data "$work/p$size" --list)
    letter_names[$every]="every field"
  fi
done
printf '%s\n' "${letters[@]}" | while read -r id; do printf '%s\t%s\n' "$id" "${letter_names[$id]}"; done \
  >"$work/names.tsv"

for rep in $(seq "$repeats"); do
  for size in "${sizes[@]}"; do
    floor=$("$native/bin/runs_bench" floor "$work/p$size" | sed -n 's/^floor: \([0-9.]*\) ms/\1/p')
    printf '%s\t%s\t%s\n' "$size" "$rep" "$floor" >>"$floors"
    for id in "${letters[@]}"; do
      # The letter of every field is a goal at 10,000 patients; at 100,000 it writes 100,000 long lines.
      [ "$id" = "$every" ] && [ "$size" != "${sizes[0]}" ] && continue
      run_letter native "$size" "$id"
      [ "$wine_ok" = 1 ] && run_letter wine "$size" "$id"
    done
  done
  echo "repeat $rep of $repeats done" >&2
done

awk -v wine="$wine_ok" -v every="$every" -v small="${sizes[0]}" -v large="${sizes[1]}" -f "$here/bench/table.awk" "$work/names.tsv" "$floors" "$results"
