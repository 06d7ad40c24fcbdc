#!/usr/bin/env bash
# Retakes windows-main-window-96dpi.png, windows-main-window-144dpi.png (the
# screen at 150%, set through Wine's LogPixels) and windows-help-window.png
# from the cross-built tavrinok.exe under Wine, in Russian, inside a Wine
# virtual desktop so that Wine draws the Windows frames (needs xvfb, xdotool,
# wine and ImageMagick). Run scripts/build-windows.sh first.
# Usage: docs/take-windows-screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-win}
unset LC_ALL
export LANG=ru_RU.UTF-8
if [ -z "${TAVRINOK_ON_XVFB:-}" ]; then
  export TAVRINOK_ON_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build"
fi
export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Windows' standard fonts, as scripts/test-windows.sh puts them in the prefix.
[ -f "$WINEPREFIX/system.reg" ] || timeout 300 wineboot -i </dev/null >/dev/null 2>&1
cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"

work=$(mktemp -d)
scale() {  # the screen's dots per inch for the Wine processes started next
  wineserver -k 2>/dev/null || true
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
trap 'scale 96; wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$build/ui/win32/tavrinok.exe" "$work/tavrinok.exe"
# The paths are only shown, so a neutral place reads better.
sample='C:\Users\user\Documents\points'
printf 'IN = %s.txt\r\nOUTPOINTS = %s.wpt\r\nOUTTRACKS = %s.plt\r\n' "$sample" "$sample" "$sample" \
  >"$work/tavrinok.ini"

desktop=
start() {  # starts the program in a new Wine desktop at $1 dpi
  scale "$1"
  wineserver -k 2>/dev/null || true
  timeout 120 wine explorer /desktop=Tavrinok,1024x768 "$work/tavrinok.exe" </dev/null \
    >/dev/null 2>&1 &
  desktop=
  for _ in $(seq 300); do
    desktop=$(xdotool search --onlyvisible --name "Wine" 2>/dev/null | head -1 || true)
    [ -n "$desktop" ] && break
    sleep 0.1
  done
  [ -n "$desktop" ] || { echo "no Wine desktop" >&2; exit 1; }
  sleep 4
  # Only the main window on the empty desktop: its bounds are what differs.
  import -window "$desktop" "$work/main.png"
  convert "$work/main.png" -trim +repage "docs/windows-main-window-$1dpi.png"
}

start 144
start 96
# Five tabs from "<<" reach "Помощь"; the help window is 499 by 425 outside,
# centred.
xdotool windowfocus "$desktop" 2>/dev/null || true
xdotool key Tab Tab Tab Tab Tab Return
sleep 2
import -window "$desktop" "$work/help.png"
convert "$work/help.png" -crop 499x425+262+171 +repage docs/windows-help-window.png
