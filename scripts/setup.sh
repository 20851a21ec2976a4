#!/usr/bin/env bash
# Installs everything the two builds and the tests need on a fresh Debian 12 machine.
# Idempotent: when everything is present it only checks and returns within a second or two.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

# What each package is for:
#   build-essential cmake ninja-build       the native build
#   g++-mingw-w64-i686 gcc-mingw-w64-i686    the Windows build (i686 only; windres comes with them)
#   libgtest-dev libgmock-dev               the tests (built from /usr/src/googletest)
#   libsqlite3-dev                          SQLite of the native build
#   libpq-dev postgresql                    libpq of the native build's PostgreSQL engine; the
#                                           private server of the tests and the demo
#   wine wine32:i386 wine64 fonts-wine      running the Windows build (WINEARCH=win64 with 32-bit
#                                           programs); Wine's fonts for the dialogs and title bars
#   xvfb x11-utils                          the headless display of the tests and xdpyinfo
#   xdotool imagemagick                     the demo and screenshots: finding windows, pictures
#   libreoffice-writer-nogui poppler-utils  merged letters as PDF (letters-batch --pdf), the test
#                                           that a word processor opens them, pictures of them
packages=(
  build-essential cmake ninja-build
  g++-mingw-w64-i686 gcc-mingw-w64-i686
  libgtest-dev libgmock-dev libsqlite3-dev libpq-dev postgresql
  wine wine32:i386 wine64 fonts-wine xvfb x11-utils xdotool imagemagick
  libreoffice-writer-nogui poppler-utils
)
# Only for making the SQLite amalgamation of the Windows build (below), when it is not made yet:
#   dpkg-dev (dpkg-source), debian-keyring (the uploaders' keys that sign the source package),
#   tcl (SQLite's build makes sqlite3.c with tclsh)
sqlite_packages=(dpkg-dev debian-keyring tcl)

sqlite_dir="$here/.cache/sqlite"
libpq_dir="$here/.cache/libpq"
wanted=("${packages[@]}")
[ -f "$sqlite_dir/sqlite3.c" ] && [ -f "$libpq_dir/bin/libpq.dll" ] || wanted+=("${sqlite_packages[@]}")

missing=()
for p in "${wanted[@]}"; do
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

[ -f "$sqlite_dir/sqlite3.c" ] && [ -f "$libpq_dir/bin/libpq.dll" ] && exit 0

# ---- Sources of the Windows build: SQLite's amalgamation and libpq ----
# Each comes from Debian's own source package of exactly the installed -dev package, so that both
# builds run one SQLite and one libpq. The source entry is the machine's own: the archive the -dev
# package was installed from, with the suites the machine lists for it, as deb-src. The source
# package's signature is checked against the Debian keyrings before it is unpacked.
src_list=/etc/apt/sources.list.d/letters-deb-src.sources

# The archive (URI) that holds the installed version of a package, as apt-cache policy lists it.
archive_of_installed() {
  LC_ALL=C apt-cache policy "$1" | awk '
    $1 ~ /^[0-9]+$/ && $2 ~ /:\/\// { if (installed) { print $2; exit } ; next }
    $1 ~ /^[0-9]+$/ { next }
    /^ +(\*\*\* )?[^ ]+ [0-9]+$/ { installed = ($1 == "***") }'
}

# The machine's own deb entries of that archive, as deb-src (deb822), on standard output.
deb_src_entries() {
  local archive=$1 file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    # One-line form: deb [options] URI suite components...
    awk -v archive="$archive" '
      $1 == "deb" {
        i = 2; options = ""
        if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) { options = options " " $i; i++ } ; options = options " " $i; i++ }
        uri = $i; sub(/\/$/, "", uri)
        if (uri != archive) next
        signed = ""
        if (match(options, /signed-by=[^] ]+/)) signed = substr(options, RSTART + 10, RLENGTH - 10)
        components = ""
        for (j = i + 2; j <= NF; j++) components = components " " $j
        printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:%s\n", archive, $(i + 1), components
        if (signed != "") printf "Signed-By: %s\n", signed
        printf "\n"
      }' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && [ "$file" != "$src_list" ] || continue
    # deb822 form: one paragraph per entry; comments dropped.
    awk -v archive="$archive" '
      BEGIN { RS = ""; FS = "\n" }
      {
        types = ""; uris = ""; keep = ""; enabled = 1
        for (i = 1; i <= NF; i++) {
          line = $i
          if (line ~ /^#/) continue
          if (line ~ /^Types:/) { types = line; continue }
          if (line ~ /^URIs:/) { uris = line }
          if (tolower(line) ~ /^enabled: *no/) enabled = 0
          keep = keep line "\n"
        }
        n = split(uris, u, /[ \t]+/)
        match_uri = 0
        for (k = 2; k <= n; k++) { x = u[k]; sub(/\/$/, "", x); if (x == archive) match_uri = 1 }
        if (enabled && match_uri && types ~ /(^|[ \t])deb([ \t]|$)/) printf "Types: deb-src\n%s\n", keep
      }' "$file"
  done
}

# fetch_verified_source DEV_PACKAGE FOLDER: unpacks the checked source package of exactly the
# installed DEV_PACKAGE into FOLDER.
fetch_verified_source() {
  local dev=$1 into=$2 source_package source_version archive entries
  source_package=$(dpkg-query -W -f='${source:Package}' "$dev")
  source_version=$(dpkg-query -W -f='${source:Version}' "$dev")
  local download="$work/download-$dev"
  mkdir -p "$download" && chmod 755 "$download"  # apt's download user writes here
  fetch() { (cd "$download" && apt-get source -qq --download-only "$source_package=$source_version" >/dev/null 2>&1); }
  if ! fetch; then
    archive=$(archive_of_installed "$dev")
    entries=$( [ -n "$archive" ] && deb_src_entries "${archive%/}" || true)
    if [ -z "$entries" ]; then
      echo "setup: cannot tell which apt source $dev $source_version came from;" \
           "add a deb-src entry for it and run setup again" >&2
      exit 1
    fi
    # Entries already listed (for the other package) are kept; this archive's are added once.
    { [ -f "$src_list" ] && cat "$src_list"; printf '%s\n' "$entries"; } | awk 'BEGIN { RS = ""; ORS = "\n\n" } !seen[$0]++' |
      $SUDO tee "$src_list.new" >/dev/null
    $SUDO mv "$src_list.new" "$src_list"
    $SUDO apt-get update -qq
    if ! fetch; then
      echo "setup: the source package $source_package $source_version (the installed $dev)" \
           "is not offered by $archive; the Windows build needs exactly that version" >&2
      exit 1
    fi
  fi
  if ! (cd "$download" && dpkg-source --require-valid-signature -x ./*.dsc "$into" >/dev/null 2>"$work/verify.log"); then
    echo "setup: the source package $source_package $source_version did not pass its signature check:" >&2
    cat "$work/verify.log" >&2
    exit 1
  fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

if [ ! -f "$sqlite_dir/sqlite3.c" ]; then
  fetch_verified_source libsqlite3-dev "$work/sqlite"
  (cd "$work/sqlite" && ./configure >/dev/null && make sqlite3.c >/dev/null)
  mkdir -p "$sqlite_dir"
  cp "$work/sqlite/sqlite3.c" "$work/sqlite/sqlite3.h" "$sqlite_dir/"
  grep -m1 '#define SQLITE_VERSION ' "$sqlite_dir/sqlite3.h" | awk '{print $3}' | tr -d '"' > "$sqlite_dir/VERSION"
  echo "setup: SQLite amalgamation $(cat "$sqlite_dir/VERSION") ready"
fi

# ---- libpq of the Windows build ----
# Cross-built with MinGW from the PostgreSQL source package of the installed libpq-dev: only what
# libpq needs (src/port, src/common, src/interfaces/libpq): libpq.dll, which needs only the system's
# DLLs and goes beside tlvdb32.dll, and its import library. (A static libpq cannot be had: its own
# pthread emulation clashes with the winpthreads that the program's threads use.) Without OpenSSL: MinGW's OpenSSL is not at hand on
# Debian, so the Windows build reaches its server without TLS (sslmode=require fails there);
# the native build's libpq is Debian's, with TLS.
if [ ! -f "$libpq_dir/bin/libpq.dll" ]; then
  fetch_verified_source libpq-dev "$work/postgresql"
  jobs=$(nproc)
  (cd "$work/postgresql" &&
    ./configure --host=i686-w64-mingw32 --without-readline --without-zlib --without-icu --without-openssl \
      --without-gssapi --without-ldap --without-llvm --disable-nls >"$work/libpq-configure.log" 2>&1 &&
    make -C src/port -j "$jobs" >"$work/libpq-make.log" 2>&1 &&
    make -C src/common -j "$jobs" >>"$work/libpq-make.log" 2>&1 &&
    make -C src/interfaces/libpq -j "$jobs" >>"$work/libpq-make.log" 2>&1) ||
    { tail -30 "$work/libpq-configure.log" "$work/libpq-make.log" >&2; echo "setup: libpq did not build" >&2; exit 1; }
  rm -rf "$libpq_dir.new" && mkdir -p "$libpq_dir.new/include" "$libpq_dir.new/lib" "$libpq_dir.new/bin"
  pg=$work/postgresql
  cp "$pg/src/interfaces/libpq/libpq-fe.h" "$pg/src/include/postgres_ext.h" "$pg/src/include/pg_config_ext.h" \
    "$libpq_dir.new/include/"
  cp "$pg/src/interfaces/libpq/libpq.dll" "$libpq_dir.new/bin/"
  cp "$pg/src/interfaces/libpq/libpq.a" "$libpq_dir.new/lib/libpq.dll.a"
  dpkg-query -W -f='${Version}\n' libpq-dev >"$libpq_dir.new/VERSION"
  echo "built without OpenSSL (no TLS)" >>"$libpq_dir.new/VERSION"
  rm -rf "$libpq_dir" && mv "$libpq_dir.new" "$libpq_dir"
  echo "setup: libpq $(head -1 "$libpq_dir/VERSION") for Windows ready (without OpenSSL: no TLS)"
fi
