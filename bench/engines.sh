#!/usr/bin/env bash
# The database library on PostgreSQL beside SQLite, natively, in one run (bench/README.md):
#
#   bash bench/engines.sh [PATIENTS] [REPEATS]      (default 100,000 patients, 3 repeats)
#
# It builds what it needs (build-rel: release, no sanitizers), starts a private PostgreSQL server
# (scripts/pg-server.sh, stopped at the end) and measures on each engine:
#   - tlvdb32_bench: the walk of the patient file in name order and keyed finds;
#   - the Birthday Card letter run of the demo practice (practice-seed --seed 1, moved onto
#     PostgreSQL with tdbtool copy), timed inside letters-batch, each repeat on SQLite then on
#     PostgreSQL, and the ratio of the two in that repeat.
# Goal: the Birthday run on PostgreSQL within 2 x SQLite's (the middle repeat). Exit status 1 when
# it is missed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
patients=${1:-100000}
repeats=${2:-3}

native=$here/build-rel
cmake -S "$here" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLETTERS_SANITIZE=OFF >/dev/null
cmake --build "$native" -j "$(nproc)" --target letters-batch practice-seed tdbtool tlvdb32_bench >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/letters-engines.XXXXXX")
chmod 755 "$work"  # the server runs as an unprivileged user (scripts/pg-server.sh)
server=$work/pgserver
trap 'bash "$here/scripts/pg-server.sh" stop "$server"; rm -rf "$work"' EXIT
bash "$here/scripts/pg-server.sh" start "$server" >/dev/null
location=$(cat "$server/location")
database() { printf '%s' "${location/\{database\}/$1}"; }
psql "$(database postgres)" -qc "CREATE DATABASE bench_walk" -c "CREATE DATABASE bench_run"

export TOLVANE_TODAY=2025-06-02   # the practice as of the day it was made
export TOLVANE_CONFIG=$work
printf '[GENERAL]\r\nWordProcessor=WORD6\r\n[NETWORK]\r\nStation=1\r\n' >"$work/TOLVANE.INI"

echo "== the database library, $patients patients (tlvdb32_bench)"
echo "-- SQLite"
"$native/bin/tlvdb32_bench" "$work/walk" "$patients"
echo "-- PostgreSQL"
"$native/bin/tlvdb32_bench" "$(database bench_walk)" "$patients"

echo "== the Birthday Card letter run, $patients patients (letters-batch --times)"
"$native/bin/practice-seed" --patients "$patients" --out "$work/practice" --seed 1 >/dev/null
"$native/bin/tdbtool" copy "$work/practice" "$(database bench_run)" >/dev/null
run_ms() {  # data-path
  mkdir -p "$work/out"
  "$native/bin/letters-batch" --data "$1" --category 8 --name "Birthday Card" --export "$work/out" --times |
    sed -n 's/^run: \([0-9.]*\) ms$/\1/p'
}
ratios=()
for repeat in $(seq "$repeats"); do
  sqlite=$(run_ms "$work/practice")
  postgresql=$(run_ms "$(database bench_run)")
  ratio=$(awk -v p="$postgresql" -v s="$sqlite" 'BEGIN { printf "%.2f", p / s }')
  ratios+=("$ratio")
  printf 'repeat %d: SQLite %8.1f ms   PostgreSQL %8.1f ms   ratio %s\n' "$repeat" "$sqlite" "$postgresql" "$ratio"
done
middle=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)] }')
echo "Birthday run, PostgreSQL / SQLite (middle of $repeats): $middle (goal: at most 2)"
awk -v m="$middle" 'BEGIN { exit !(m <= 2) }'
