#!/usr/bin/env bash
# Without any display the program says so on one line and exits with 1.
set -uo pipefail
message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status"; exit 1; }
[ "$message" = "tavrinok: no display found (set DISPLAY to run the window program; tavrinok-convert works without one)" ] ||
  { echo "FAIL: said '$message'"; exit 1; }
