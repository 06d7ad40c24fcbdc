#!/usr/bin/env bash
# Retakes main-window.png and help-window.png from the built program on a
# virtual X server with the openbox window manager, in Russian, frames
# included (needs xvfb, openbox, xdotool and ImageMagick's import).
# Usage: docs/take-screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
unset LC_ALL
export LANG=ru_RU.UTF-8
if [ -z "${TAVRINOK_ON_XVFB:-}" ]; then
  export TAVRINOK_ON_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build"
fi

work=$(mktemp -d)
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$app" "$wm" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
cp "$build/ui/tavrinok" "$work/tavrinok"
# The paths are only shown, so a neutral checkout place reads better.
sample=/home/user/tavrinok/examples/points
printf 'IN = %s.txt\r\nOUTPOINTS = %s.wpt\r\nOUTTRACKS = %s.plt\r\n' "$sample" "$sample" "$sample" \
  > "$work/tavrinok.ini"
"$work/tavrinok" &
app=$!

window() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 && return
    sleep 0.1
  done
  echo "no window titled '$1'" >&2
  exit 1
}

main=$(window "Формирование файла путевых точек для OziExplorer")
sleep 1
import -frame -window "$main" docs/main-window.png
# "Помощь" sits at (200,168) in the panel at (16,16).
xdotool mousemove --window "$main" 253 196 click 1
help=$(window "Помощь Tavrinok")
sleep 1
import -frame -window "$help" docs/help-window.png
