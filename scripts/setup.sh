#!/usr/bin/env bash
# Installs everything the two builds and the tests need on a fresh Debian 12 machine.
# Idempotent: when everything is present it only checks and returns within a second or two.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

packages=(
  build-essential cmake ninja-build pkg-config
  mingw-w64 g++-mingw-w64-i686 gcc-mingw-w64-i686
  wine wine32:i386 wine64 fonts-wine xvfb x11-utils imagemagick xdotool
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  tcl dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The SQLite amalgamation for the Windows build comes from Debian's own source package, the same
# version as libsqlite3-dev, so that both builds run one SQLite. Built once and kept in .cache.
sqlite_dir="$here/.cache/sqlite"
if [ ! -f "$sqlite_dir/sqlite3.c" ]; then
  src_list=/etc/apt/sources.list.d/letters-deb-src.sources
  if [ ! -f "$src_list" ]; then
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      | $SUDO tee "$src_list" >/dev/null
    $SUDO apt-get update -qq
  fi
  work="$here/.cache/sqlite-src"
  rm -rf "$work" && mkdir -p "$work" "$sqlite_dir"
  (cd "$work" && apt-get source -qq --download-only sqlite3=$(dpkg-query -W -f='${Version}' libsqlite3-dev) >/dev/null 2>&1 \
     || apt-get source -qq --download-only sqlite3 >/dev/null)
  (cd "$work" && dpkg-source -x --no-check ./*.dsc src >/dev/null)
  (cd "$work/src" && ./configure >/dev/null && make sqlite3.c >/dev/null)
  cp "$work/src/sqlite3.c" "$work/src/sqlite3.h" "$sqlite_dir/"
  grep -m1 '#define SQLITE_VERSION ' "$sqlite_dir/sqlite3.h" | awk '{print $3}' | tr -d '"' > "$sqlite_dir/VERSION"
  rm -rf "$work"
  echo "setup: SQLite amalgamation $(cat "$sqlite_dir/VERSION") ready"
fi
