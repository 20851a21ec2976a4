#!/usr/bin/env bash
# A private PostgreSQL server for the tests and the demo, from Debian's postgresql package:
#   pg-server.sh start DIR   initdb into DIR/data (once), start it on a Unix socket in DIR and on a
#                            free port of 127.0.0.1, and write DIR/location, the connection text
#                            of a database with "{database}" for its name
#   pg-server.sh stop DIR    stop it (the data stays for the next start)
# The server runs as an unprivileged user: as root, as "nobody". Local connections (the socket)
# are trusted; TCP connections (the Windows build under Wine has no Unix socket) log in with a
# password that only DIR/pgpass holds, which the tests name with PGPASSFILE, as a station would.
set -euo pipefail
action=${1:?start or stop}
dir=$(mkdir -p "${2:?folder}" && cd "$2" && pwd)
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bin/initdb" ] || { echo "pg-server: no PostgreSQL server (install postgresql)" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}

case "$action" in
stop)
  [ -f "$dir/data/postmaster.pid" ] && as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  exit 0 ;;
start) ;;
*) echo "pg-server: start or stop" >&2; exit 2 ;;
esac

user=letters
if [ "$(id -u)" = 0 ]; then
  chown nobody "$dir"
  runuser -u nobody -- test -w "$dir" ||
    { echo "pg-server: the server's user \"nobody\" cannot reach $dir (a folder above it is private)" >&2; exit 1; }
fi
if [ ! -f "$dir/data/PG_VERSION" ]; then
  rm -rf "$dir/data"
  head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$dir/password"
  chmod 600 "$dir/password"
  [ "$(id -u)" = 0 ] && chown nobody "$dir/password"
  as_owner "$bin/initdb" -D "$dir/data" -U "$user" --pwfile="$dir/password" -A trust \
    --auth-host=scram-sha-256 -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
fi
# Leftover from a server that died: pg_ctl refuses to start over a live one.
as_owner "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1 && "$0" stop "$dir"

# A free port: the first that a server starts on (another builder's server may hold one).
started=
for attempt in $(seq 1 20); do
  port=$(( 20000 + (RANDOM % 20000) ))
  if as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start \
       -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off \
           -c full_page_writes=off -c max_connections=200 -c shared_buffers=64MB" >/dev/null 2>&1; then
    started=$port; break
  fi
done
[ -n "$started" ] || { tail -20 "$dir/server.log" >&2; echo "pg-server: the server did not start" >&2; exit 1; }

printf '127.0.0.1:%s:*:%s:%s\n' "$started" "$user" "$(cat "$dir/password")" >"$dir/pgpass"
chmod 600 "$dir/pgpass"
socket=$(printf '%s' "$dir" | sed 's|/|%2F|g')
printf 'postgresql://%s@%s:%s/{database}\n' "$user" "$socket" "$started" >"$dir/location"
printf 'postgresql://%s@127.0.0.1:%s/{database}\n' "$user" "$started" >"$dir/location-tcp"
echo "pg-server: PostgreSQL on port $started (socket in $dir)"
