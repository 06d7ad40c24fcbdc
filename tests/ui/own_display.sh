#!/usr/bin/env bash
# Runs a command on a virtual X server of its own. The server picks a free
# display itself (-displayfd): xvfb-run -a can give two tests started at the
# same moment one display, and each then sees the other's windows.
# Usage: own_display.sh COMMAND [ARGUMENT...]
set -euo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$fifo"' EXIT
number=
read -r -t 60 number <"$fifo" || true
[ -n "$number" ] || { echo "FAIL: the virtual X server did not start" >&2; exit 1; }
DISPLAY=:$number "$@"
