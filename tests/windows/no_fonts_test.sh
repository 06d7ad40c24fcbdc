#!/usr/bin/env bash
# tavrinok.exe in a Wine prefix with no font at all, as on a system without
# fonts-wine and without fonts of its own: C:\windows\Fonts empty, Wine's own
# font folder empty, fontconfig finding nothing. The window opens (with no
# text to draw), no exception goes unhandled and no Program Error box comes
# up, and "Выход" ends the program normally. (Wine's own title-bar painting
# then faults and carries on: it logs "ignoring exception" with err+seh.)
# Usage: no_fonts_test.sh TAVRINOK.EXE
set -euo pipefail
program=$(realpath "$1")
unset LC_ALL LANGUAGE
export LANG=ru_RU.UTF-8

if [ -z "${TAVRINOK_ON_XVFB:-}" ]; then
  export TAVRINOK_ON_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL (no fonts): $*" >&2; exit 1; }

# Wine's data folder without its fonts.
mkdir -p "$work/data/fonts" "$work/app"
for entry in /usr/share/wine/*; do
  [ "$(basename "$entry")" = fonts ] || ln -s "$entry" "$work/data/"
done
printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s/fc</cachedir></fontconfig>\n' "$work" \
  >"$work/fonts.conf"
export WINEDATADIR="$work/data" FONTCONFIG_FILE="$work/fonts.conf" WINEPREFIX="$work/prefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
timeout 300 wineboot -i </dev/null >/dev/null 2>&1
[ -z "$(ls "$WINEPREFIX/drive_c/windows/Fonts")" ] || fail "the prefix has fonts"
cp "$program" "$work/app/tavrinok.exe"

timeout 300 wine "$work/app/tavrinok.exe" </dev/null >/dev/null 2>"$work/stderr" &
app=$!
main=
for _ in $(seq 600); do
  main=$(xdotool search --onlyvisible --name '^Формирование' 2>/dev/null | head -1 || true)
  [ -n "$main" ] && break
  kill -0 "$app" 2>/dev/null || fail "ended before its window showed"
  sleep 0.1
done
[ -n "$main" ] || fail "no window"
sleep 1
xdotool search --onlyvisible --name 'Program Error' >/dev/null 2>&1 && fail "Wine's Program Error box"
# "Выход".
xdotool mousemove --window "$main" 357 196 click 1
for _ in $(seq 300); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "still running after Выход"
wait "$app" || fail "exit status $?"
app=
grep -i 'unhandled' "$work/stderr" && fail "an unhandled exception in the window program"
echo "no fonts: the window opened and closed"
