#!/usr/bin/env bash
# An all-users install, then its first run elevated, then runs by a standard
# user, as a Russian Windows has them: the installer with /S /AllUsers and the
# window program, run as this root (which Wine treats as an administrator),
# leave no settings in Program Files; then, in the same prefix handed to
# another uid (setpriv) for whom Program Files\Tavrinok is not writable, the
# window program takes a table from its command line, keeps it in the user's
# %APPDATA% with no error box at its end, and a second run remembers it.
# Usage: standard_user_test.sh SETUP.EXE
set -euo pipefail
setup=$(realpath "$1")
# Windows-1251 as the ANSI code page.
unset LC_ALL LANGUAGE
export LANG=C LC_CTYPE=ru_RU.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# One X server that every uid may use.
if [ -z "${TAVRINOK_ON_XVFB:-}" ]; then
  export TAVRINOK_ON_XVFB=1
  exec xvfb-run -a -s "-ac -screen 0 1024x768x24" "$0" "$@"
fi
unset XAUTHORITY

work=$(mktemp -d)
chmod 755 "$work"
user_id=64123
app=
cleanup() {
  [ -z "$app" ] || kill "$app" 2>/dev/null || true
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  setpriv --reuid=$user_id --regid=$user_id --clear-groups wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL (standard user): $*" >&2
  tail -5 "$work/stderr" >&2
  exit 1
}
export WINEPREFIX="$work/prefix"
drive="$WINEPREFIX/drive_c"
folder="$drive/Program Files/Tavrinok"

standard_user=(setpriv --reuid=$user_id --regid=$user_id --clear-groups
  env HOME="$work/home" USER=standard LOGNAME=standard)

# Starts tavrinok.exe (as the standard user when the first argument is
# "standard") with the other arguments, presses Выход, and fails unless it
# ends by itself with status 0: the report that a settings file was not
# written would keep it waiting.
run_and_quit() {
  local runner=(env) who=elevated main=
  [ "${1:-}" = standard ] && runner=("${standard_user[@]}") who=standard && shift
  timeout 120 "${runner[@]}" wine "C:\\Program Files\\Tavrinok\\tavrinok.exe" "$@" </dev/null \
    >/dev/null 2>>"$work/stderr" &
  app=$!
  for _ in $(seq 600); do
    main=$(xdotool search --onlyvisible --name '^Формирование' 2>/dev/null | head -1 || true)
    [ -n "$main" ] && break
    sleep 0.1
  done
  [ -n "$main" ] || fail "$who: no window"
  sleep 0.5
  xdotool mousemove --window "$main" 357 196 click 1
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app" 2>/dev/null; then
    xdotool search --onlyvisible --name '^tavrinok$' >/dev/null 2>&1 &&
      fail "$who: an error box at the end"
    fail "$who: still running after Выход"
  fi
  wait "$app" || fail "$who: exit status $?"
  app=
}

timeout 300 wineboot -i </dev/null >/dev/null 2>&1
timeout 120 wine "$setup" /S /AllUsers </dev/null || fail "setup exit status $?"
[ -f "$folder/tavrinok.exe" ] || fail "nothing installed in Program Files"
# The first run is elevated, as from an installer's finish page.
run_and_quit
[ ! -e "$folder/tavrinok.ini" ] || fail "the elevated run wrote its settings in Program Files"
wineserver -k

# The prefix becomes the standard user's; Program Files\Tavrinok stays the
# administrators'.
mkdir "$work/home"
chown -R $user_id:$user_id "$WINEPREFIX" "$work/home"
chown -R root:root "$folder"
chmod -R go-w "$folder"
# The name of root's server folder in /tmp, which the user cannot enter.
rm "$WINEPREFIX/wineserver"
run_and_quit standard 'C:\Program Files\Tavrinok\points.txt'
settings="$drive/users/standard/AppData/Roaming/Tavrinok/tavrinok.ini"
[ -f "$settings" ] || fail "no settings in the standard user's application data"
grep -q 'points\.txt' "$settings" || fail "the table is not kept: $(cat "$settings")"
cp "$settings" "$work/first.ini"
run_and_quit standard
cmp -s "$settings" "$work/first.ini" || fail "the second run changed the settings: $(cat "$settings")"
[ ! -e "$folder/tavrinok.ini" ] || fail "settings in Program Files"
echo "standard user: the elevated run left Program Files alone; the user's runs keep the table"
