#!/usr/bin/env bash
# Drives the real program on a virtual X server, in Russian, with no window
# manager or under a real one: start it on a table as "Open with" does, check
# that both windows open centred as outer windows and do not move once shown,
# that the main window asks for a close box only and a question cannot stay
# minimised, open and cancel a file dialog, convert the table answering the
# two replace questions, follow the link with no browser there, quit, and
# check the written files and settings and that nothing was printed.
# Usage: end_to_end_test.sh TAVRINOK FIXTURES [openbox | xfwm4]
set -euo pipefail
program=$1
fixtures=$(cd "$2" && pwd)
manager=${3:-}
# Russian texts; numbers with a decimal point, as the fixture table has them.
unset LC_ALL LANGUAGE
export LANG=ru_RU.UTF-8 LC_NUMERIC=C.UTF-8

if [ -z "${TAVRINOK_ON_XVFB:-}" ]; then
  export TAVRINOK_ON_XVFB=1
  run=(xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@")
  # xfwm4 keeps its settings in xfconfd, reached over a session bus.
  [ "$manager" = xfwm4 ] && run=(dbus-run-session -- "${run[@]}")
  exec "${run[@]}"
fi

work=$(mktemp -d)
app=
wm=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; [ -n "$wm" ] && kill "$wm" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL${manager:+ ($manager)}: $*" >&2; exit 1; }

# A session as su or a bare X server gives one: no runtime folder, a home of
# its own.
unset XDG_RUNTIME_DIR XDG_CONFIG_HOME
export HOME=$work/home TMPDIR=$work
mkdir "$HOME"

case $manager in
  openbox) openbox --sm-disable >/dev/null 2>&1 & wm=$! ;;
  xfwm4) xfwm4 --compositor=off --sm-client-disable >/dev/null 2>&1 & wm=$! ;;
  '') ;;
  *) fail "unknown window manager $manager" ;;
esac
if [ -n "$wm" ]; then
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "window manager did not start"
fi

# The settings file sits next to the executable, so run a copy of it.
cp "$program" "$work/tavrinok"
# The table's name begins with a dash and is not UTF-8 ("-точки 1" in
# Windows-1251), as an old archive unpacks it: after "--" it is no option of
# Qt's, and its bytes reach the boxes as the system gave them.
table=$work/$'-\xf2\xee\xf7\xea\xe8 1'
cp "$fixtures/table.txt" "$table.txt"
echo old > "$table.wpt"
echo old > "$table.plt"
printf 'Tavrinok initialisation file\r\n\r\nIN = %s\r\nOUTPOINTS = %s\r\nOUTTRACKS = %s\r\nLEFT = 7\r\n' \
  "$work/old.txt" "$work/old.wpt" "$work/old.plt" > "$work/tavrinok.ini"

window() {  # waits up to about a minute for a visible window titled exactly $1
  local id
  for _ in $(seq 3000); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.02
  done
  fail "no window titled '$1'"
}

gone() {  # waits up to about a minute until window $1 is no longer visible
  for _ in $(seq 3000); do
    xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.02
  done
  fail "window $1 still shown"
}

press() {  # focuses the window titled $1 and presses key $2
  local id
  id=$(window "$1")
  # --sync waits for good when the window manager never grants the focus.
  timeout 10 xdotool windowactivate --sync "$id" 2>/dev/null ||
    timeout 10 xdotool windowfocus --sync "$id" || true
  xdotool key "$2"
}

outer() {  # prints "left top width height" of window $1 with its frame
  local x y w h extents l=0 r=0 t=0 b=0
  eval "$(xwininfo -id "$1" | awk -F: '
    /Absolute upper-left X/ {print "x=" $2 + 0} /Absolute upper-left Y/ {print "y=" $2 + 0}
    /^ *Width/ {print "w=" $2 + 0} /^ *Height/ {print "h=" $2 + 0}')"
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
  [ -n "$extents" ] && IFS=, read -r l r t b <<<"$extents"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

centred() {  # checks that window $1 is centred and shows no jump after it appeared
  local first now width height
  first=$(outer "$1")
  sleep 0.5
  now=$(outer "$1")
  [ "$first" = "$now" ] || fail "$2 moved after it appeared: $first, then $now"
  read -r left top width height <<<"$now"
  [ "$left $top" = "$(((1024 - width) / 2)) $(((768 - height) / 2))" ] ||
    fail "$2 not centred: outer window $width x $height at $left,$top"
  [ -z "${3:-}" ] || [ "$width x $height" = "$3" ] || fail "$2 is $width x $height outside"
}

# The file given is the source, its outputs derived, whatever the settings
# said; a relative name is taken from the current folder.
(cd "$work" && exec ./tavrinok -- "${table##*/}.txt") 2>"$work/stderr" &
app=$!
main=$(window "Формирование файла путевых точек для OziExplorer")
centred "$main" "main window"

# Close box only: no minimise or maximise function or button in the Motif
# hints (functions 0x8 and 0x10, decorations 0x20 and 0x40), and neither
# resizing nor maximising on offer. Openbox keeps minimise for every normal
# window whatever the hints ask; xfwm4 follows them.
read -r _ functions decorations _ < <(xprop -id "$main" _MOTIF_WM_HINTS | sed 's/.*= //; s/,/ /g')
[ $((functions & 0x18)) -eq 0 ] && [ $((decorations & 0x60)) -eq 0 ] ||
  fail "main window asks for more than a close box: functions $functions, decorations $decorations"
if [ -n "$manager" ]; then
  actions=$(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS)
  if grep -Eq 'MAXIMIZE|RESIZE' <<<"$actions" ||
    { [ "$manager" = xfwm4 ] && grep -q MINIMIZE <<<"$actions"; }; then
    fail "main window allows $actions"
  fi
fi

# "<<" opens the source file dialog, titled in the user's language; Escape
# cancels it.
xdotool mousemove --window "$main" 42 58 click 1
dialog=$(window "Открыть")
sleep 0.5
xdotool key Escape
gone "$dialog"

# "Делать" and "Выход" sit at (96,168) and (304,168) in the panel at (16,16).
xdotool mousemove --window "$main" 149 196 click 1
# A minimised question would leave the main window blocked: it comes back.
id=$(window Confirm)
xdotool windowminimize "$id"
sleep 0.5
window Confirm >/dev/null
for box in Confirm Confirm Information; do
  id=$(window "$box")
  press "$box" Return
  gone "$id"
done
cmp "$table.wpt" "$fixtures/table.wpt" || fail "waypoint file differs"
cmp "$table.plt" "$fixtures/table.plt" || fail "track file differs"

# "Помощь" sits at (200,168); the help window then goes to a corner, off the
# buttons.
xdotool mousemove --window "$main" 253 196 click 1
help=$(window "Помощь Tavrinok")
centred "$help" "help window" "499 x 425"
xdotool windowmove "$help" 0 0

# The link, with no browser to open it here: a warning, and not a word on
# the console.
xdotool mousemove --window "$main" 320 238 click 1
id=$(window Warning)
press Warning Return
gone "$id"

xdotool mousemove --window "$main" 357 196 click 1
for _ in $(seq 300); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "still running after Выход"
wait "$app" || fail "exit status $?"
app=
printf 'Tavrinok initialisation file\r\n\r\nIN = %s\r\nOUTPOINTS = %s\r\nOUTTRACKS = %s\r\n' \
  "$table.txt" "$table.wpt" "$table.plt" > "$work/expected.ini"
cmp "$work/tavrinok.ini" "$work/expected.ini" || fail "settings file differs"
[ ! -s "$work/stderr" ] || fail "printed: $(cat "$work/stderr")"
echo "end-to-end run${manager:+ under $manager} passed"
