#!/usr/bin/env bash
# Drives the real program on a virtual X server: convert a table, answer the
# two replace questions, quit, and check the written files and settings.
# Usage: end_to_end_test.sh TAVRINOK FIXTURES
set -euo pipefail
program=$1
fixtures=$(cd "$2" && pwd)
# xdotool matches the Cyrillic title only in a UTF-8 locale.
export LC_ALL=C.UTF-8

if [ -z "${TAVRINOK_ON_XVFB:-}" ]; then
  export TAVRINOK_ON_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The settings file sits next to the executable, so run a copy of it.
cp "$program" "$work/tavrinok"
cp "$fixtures/table.txt" "$work/table.txt"
echo old > "$work/table.wpt"
echo old > "$work/table.plt"
printf 'Tavrinok initialisation file\r\n\r\nIN = %s\r\nOUTPOINTS = %s\r\nOUTTRACKS = %s\r\nLEFT = 7\r\n' \
  "$work/table.txt" "$work/table.wpt" "$work/table.plt" > "$work/tavrinok.ini"

window() {  # waits for a visible window titled exactly $1
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  fail "no window titled '$1'"
}

press() {  # focuses the window titled $1 and presses key $2
  local id
  id=$(window "$1")
  xdotool windowfocus --sync "$id"
  xdotool key "$2"
}

"$work/tavrinok" &
app=$!
main=$(window "Формирование файла путевых точек для OziExplorer")
geometry=$(xdotool getwindowgeometry "$main")
grep -q "Position: 250,259" <<<"$geometry" || fail "not centred: $geometry"

# "Делать" and "Выход" sit at (96,168) and (304,168) in the panel at (16,16).
xdotool mousemove --window "$main" 149 196 click 1
press Confirm Return
press Confirm Return
press Information Return
cmp "$work/table.wpt" "$fixtures/table.wpt" || fail "waypoint file differs"
cmp "$work/table.plt" "$fixtures/table.plt" || fail "track file differs"

xdotool mousemove --window "$main" 357 196 click 1
for _ in $(seq 300); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "still running after Выход"
wait "$app" || fail "exit status $?"
app=
printf 'Tavrinok initialisation file\r\n\r\nIN = %s\r\nOUTPOINTS = %s\r\nOUTTRACKS = %s\r\n' \
  "$work/table.txt" "$work/table.wpt" "$work/table.plt" > "$work/expected.ini"
cmp "$work/tavrinok.ini" "$work/expected.ini" || fail "settings file differs"
echo "end-to-end run passed"
