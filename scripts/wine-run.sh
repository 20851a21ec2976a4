#!/usr/bin/env bash
# Runs one Windows program under Wine in the build's prefix (CTest's emulator for the Windows build).
source "$(dirname "$0")/wine-env.sh"
wine_prefix_ready
wine_windows_unmanaged
exec wine "$@"
