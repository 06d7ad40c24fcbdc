#!/usr/bin/env bash
# Drives tavrinok.exe under Wine on a virtual X server, in Russian: Enter
# right after start opens the source file dialog (the focus is on "<<"),
# Escape cancels it; at a first start the boxes hold the sample table beside
# the program, which "Делать" converts answering the two replace questions
# and the closing box, and Escape or Alt+F4 in a question keeps the files;
# "Помощь" opens the help window; "Выход" writes the settings file, byte for
# byte with its Windows-1251 paths, and so does a logoff (WM_ENDSESSION) in
# the middle of a run's question, which replaces no file; a settings file
# whose paths did not change stays as it is. A settings file that cannot be
# written gives the error report. In a Wine virtual desktop the main window
# opens centred, frame included. A table named on the command line becomes
# the source, and a path outside Windows-1251 is kept across two runs.
# Usage: window_program_test.sh TAVRINOK.EXE FIXTURES END_SESSION.EXE
# Wine's settings (WINEPREFIX, WINEDEBUG) come from the caller.
set -euo pipefail
program=$1
fixtures=$(cd "$2" && pwd)
end_session=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
# Windows-1251 as the ANSI code page, a comma as the decimal separator.
unset LC_ALL LANGUAGE LC_NUMERIC
export LANG=ru_RU.UTF-8

if [ -z "${TAVRINOK_ON_XVFB:-}" ]; then
  export TAVRINOK_ON_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL (Win32 window program): $*" >&2; exit 1; }

# A folder with Cyrillic capitals before Ё, Ї and №: the settings file holds
# it in Windows-1251, the program as UTF-8.
folder="$work/Данные ПОЛЁТЫ КИЇВ №1"
mkdir "$folder"
cp "$program" "$folder/tavrinok.exe"
# The sample a first start offers where the decimal separator is a comma.
table=points-comma
sed 's/12\.123/12,123/; s/25\.123/25,123/' "$fixtures/table.txt" >"$folder/$table.txt"
echo old >"$folder/$table.wpt"
echo old >"$folder/$table.plt"
windows_folder=$(printf 'Z:%s' "$folder" | tr / '\\' | iconv -f UTF-8 -t CP1251)
settings() {  # the written form, with the lines given after it
  printf 'Tavrinok initialisation file\r\n\r\nIN = %s\\%s.txt\r\nOUTPOINTS = %s\\%s.wpt\r\nOUTTRACKS = %s\\%s.plt\r\n' \
    "$windows_folder" $table "$windows_folder" $table "$windows_folder" $table
  printf '%s' "$@"
}
settings >"$work/expected.ini"

window() {  # waits up to about a minute for a visible window titled exactly $1
  local id
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  fail "no window titled '$1'"
}

gone() {  # waits up to about a minute until window $1 is no longer visible
  for _ in $(seq 600); do
    xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  fail "window $1 still shown"
}

ended() {  # waits up to 30 s for the program to end after $1, with status 0
  for _ in $(seq 300); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null && fail "still running after $1"
  wait "$app" || fail "exit status $? after $1"
  app=
}

press() {  # focuses window $1 and presses key $2
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key "$2"
}

timeout 300 wine "$folder/tavrinok.exe" </dev/null >"$work/stdout" 2>"$work/stderr" &
app=$!
main=$(window "Формирование файла путевых точек для OziExplorer")
sleep 0.5

press "$main" Return
dialog=$(window "Открыть")
sleep 0.5
press "$dialog" Escape
gone "$dialog"

# "Делать", "Помощь" and "Выход" sit at (96,168), (200,168) and (304,168) in
# the panel at (16,16).
xdotool mousemove --window "$main" 149 196 click 1
for box in Confirm Confirm Information; do
  id=$(window "$box")
  sleep 0.3
  press "$id" Return
  gone "$id"
done
cmp "$folder/$table.wpt" "$fixtures/table.wpt" || fail "waypoint file differs"
cmp "$folder/$table.plt" "$fixtures/table.plt" || fail "track file differs"

# Escape in the question answers no, and Alt+F4 closes it without an
# answer, which is no consent either: both files stay and the run ends
# without another box.
for key in Escape alt+F4; do
  echo old >"$folder/$table.wpt"
  echo old >"$folder/$table.plt"
  xdotool mousemove --window "$main" 149 196 click 1
  id=$(window Confirm)
  sleep 0.3
  press "$id" "$key"
  gone "$id"
  sleep 1
  xdotool search --onlyvisible --name '^(Confirm|Information)$' >/dev/null 2>&1 &&
    fail "a box after $key in the question"
  [ "$(cat "$folder/$table.wpt")" = old ] || fail "waypoint file replaced after $key"
  [ "$(cat "$folder/$table.plt")" = old ] || fail "track file replaced after $key"
done

xdotool mousemove --window "$main" 253 196 click 1
help=$(window "Помощь Tavrinok")
# Off the buttons.
xdotool windowmove --sync "$help" 0 0 2>/dev/null || xdotool windowmove "$help" 0 0
sleep 0.5

# Quitting with the help window open closes both and saves the settings.
xdotool mousemove --window "$main" 357 196 click 1
ended "Выход"
cmp "$folder/tavrinok.ini" "$work/expected.ini" || fail "settings file differs"

# Paths as the file holds them: nothing is written, the LEFT line stays.
settings 'LEFT = 7\r\n' >"$folder/tavrinok.ini"
cp "$folder/tavrinok.ini" "$work/unchanged.ini"
timeout 300 wine "$folder/tavrinok.exe" </dev/null >>"$work/stdout" 2>>"$work/stderr" &
app=$!
main=$(window "Формирование файла путевых точек для OziExplorer")
sleep 0.5
xdotool mousemove --window "$main" 357 196 click 1
ended "Выход with the paths unchanged"
cmp "$folder/tavrinok.ini" "$work/unchanged.ini" || fail "unchanged settings file rewritten"

# A logoff while a run of a first start asks whether to replace a file: the
# program ends as after Выход, saving the paths, and no file is replaced.
rm "$folder/tavrinok.ini"
echo old >"$folder/$table.wpt"
echo old >"$folder/$table.plt"
timeout 300 wine "$folder/tavrinok.exe" </dev/null >>"$work/stdout" 2>>"$work/stderr" &
app=$!
main=$(window "Формирование файла путевых точек для OziExplorer")
sleep 0.5
xdotool mousemove --window "$main" 149 196 click 1
window Confirm >/dev/null
sleep 0.3
wine "$end_session" </dev/null >>"$work/stdout" 2>>"$work/stderr" || fail "the logoff was refused"
ended "the logoff"
cmp "$folder/tavrinok.ini" "$work/expected.ini" || fail "settings file differs after the logoff"
[ "$(cat "$folder/$table.wpt")" = old ] || fail "waypoint file replaced at the logoff"
[ "$(cat "$folder/$table.plt")" = old ] || fail "track file replaced at the logoff"

# A settings file that cannot be written, a folder here (which reads as no
# file): the general error report, titled with the application title, once
# the windows have gone at the end.
rm "$folder/tavrinok.ini"
mkdir "$folder/tavrinok.ini"
timeout 300 wine "$folder/tavrinok.exe" </dev/null >>"$work/stdout" 2>>"$work/stderr" &
app=$!
main=$(window "Формирование файла путевых точек для OziExplorer")
sleep 0.5
xdotool mousemove --window "$main" 357 196 click 1
report=$(window tavrinok)
xdotool search --onlyvisible --name "^Формирование" >/dev/null 2>&1 &&
  fail "the main window is still shown with the report at the end"
sleep 0.3
press "$report" Return
ended "the report at the end"

# In a Wine virtual desktop Wine draws the frames itself: alone on the
# desktop's plain background, the main window's outer bounds are what differs
# from it, and they must lie centred. Six tabs from "<<" reach "Выход"; the
# report for the settings folder follows.
timeout 300 wine explorer /desktop=Centring,1024x768 "$folder/tavrinok.exe" </dev/null \
  >>"$work/stdout" 2>>"$work/stderr" &
app=$!
desktop=$(window "Centring - Wine desktop")
sleep 4
import -window "$desktop" "$work/desktop.png"
read -r size <<<"$(convert "$work/desktop.png" -trim info:- | awk '{print $3 " " $4}')"
[[ $size =~ ^([0-9]+)x([0-9]+)\ 1024x768\+([0-9]+)\+([0-9]+)$ ]] || fail "no window found: $size"
width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]} left=${BASH_REMATCH[3]} top=${BASH_REMATCH[4]}
[ "$left $top" = "$(((1024 - width) / 2)) $(((768 - height) / 2))" ] ||
  fail "main window not centred: $width x $height at $left,$top"
# A client area of 523 by 250 and a dialog frame around it.
[ "$width" -gt 523 ] && [ "$width" -lt 560 ] && [ "$height" -gt 250 ] && [ "$height" -lt 300 ] ||
  fail "main window $width x $height outside"
echo "main window centred: $width x $height at $left,$top"
xdotool windowfocus "$desktop" 2>/dev/null || true
xdotool key Tab Tab Tab Tab Tab Tab Return
sleep 2
xdotool key Return
for _ in $(seq 300); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "still running in the virtual desktop after Выход"
app=

# A table handed to the program on its command line, as «Открыть с помощью»
# does, in a folder whose name Windows-1251 cannot hold: it becomes the
# source with the outputs derived from it, and the settings file keeps the
# paths in UTF-8 with a mark, byte for byte the same after a second run.
rmdir "$folder/tavrinok.ini"
kazakh="$folder/Қала"
mkdir "$kazakh"
cp "$folder/$table.txt" "$kazakh/нүкте.txt"
windows_kazakh=$(printf 'Z:%s' "$kazakh" | tr / '\\')
printf '\xEF\xBB\xBFTavrinok initialisation file\r\n\r\nIN = %s\\нүкте.txt\r\nOUTPOINTS = %s\\нүкте.wpt\r\nOUTTRACKS = %s\\нүкте.plt\r\n' \
  "$windows_kazakh" "$windows_kazakh" "$windows_kazakh" >"$work/kazakh.ini"
for run in "with the table" "without"; do
  given=()
  [ "$run" = without ] || given=("$windows_kazakh\\нүкте.txt")
  timeout 300 wine "$folder/tavrinok.exe" "${given[@]}" </dev/null >>"$work/stdout" 2>>"$work/stderr" &
  app=$!
  main=$(window "Формирование файла путевых точек для OziExplorer")
  sleep 0.5
  xdotool mousemove --window "$main" 357 196 click 1
  for _ in $(seq 300); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null && fail "still running after Выход, $run"
  wait "$app" || fail "exit status $?, $run"
  app=
  cmp "$folder/tavrinok.ini" "$work/kazakh.ini" || fail "settings file differs, $run"
done
echo "Win32 window program passed"
