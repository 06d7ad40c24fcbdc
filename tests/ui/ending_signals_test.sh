#!/usr/bin/env bash
# The window program on a virtual X server with a session bus, so that Qt
# starts its threads: every thread must block the ending signals, which only
# the one thread waiting in sigwait() takes. SIGTERM and SIGHUP, as at a
# logout, close the program as its Выход does, the paths saved, and still
# end it as the signal.
# Usage: ending_signals_test.sh TAVRINOK
set -euo pipefail
program=$1
if [ -z "${TAVRINOK_ON_XVFB:-}" ]; then
  export TAVRINOK_ON_XVFB=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill -KILL "$app" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export HOME=$work TMPDIR=$work XDG_CONFIG_HOME=$work

# The settings file sits next to the executable, so run a copy of it; the
# table given fills the three boxes.
cp "$program" "$work/tavrinok"
printf 'W\t53\t1\t50\t2\r\n' > "$work/table.txt"
printf 'Tavrinok initialisation file\r\n\r\nIN = %s\r\nOUTPOINTS = %s\r\nOUTTRACKS = %s\r\n' \
  "$work/table.txt" "$work/table.wpt" "$work/table.plt" > "$work/expected.ini"

start() {
  rm -f "$work/tavrinok.ini"
  "$work/tavrinok" "$work/table.txt" >"$work/out" 2>&1 &
  app=$!
  xdotool search --sync --onlyvisible --name '^Формирование файла путевых точек' >/dev/null
}

# Ends the program by signal $1, which must end it with status $2 and the
# settings saved.
end_by() {
  kill -"$1" "$app"
  local status=0
  wait "$app" || status=$?
  app=
  [ "$status" -eq "$2" ] || fail "SIG$1 ended it with status $status, not $2"
  cmp "$work/tavrinok.ini" "$work/expected.ini" || fail "settings after SIG$1 differ"
}

start
# SIGHUP, SIGPIPE and SIGTERM; a shell's background job has SIGINT and
# SIGQUIT ignored, and ignored signals stay so.
mask=$(( (1 << 0) | (1 << 12) | (1 << 14) ))
rt_sigtimedwait=128
for _ in $(seq 100); do
  [ "$(ls "/proc/$app/task" | wc -l)" -ge 3 ] && break
  sleep 0.1
done
sleep 0.5
threads=0
waiting=0
for task in /proc/"$app"/task/*; do
  threads=$((threads + 1))
  blocked=$((16#$(awk '/^SigBlk:/ {print $2}' "$task/status")))
  if [ "$(cut -d' ' -f1 "$task/syscall")" = "$rt_sigtimedwait" ]; then
    waiting=$((waiting + 1))
  elif [ $((blocked & mask)) -ne $mask ]; then
    fail "thread $(cat "$task/comm") ($(basename "$task")) can take an ending signal"
  fi
done
[ "$threads" -ge 3 ] || fail "only $threads threads: Qt's own did not start"
[ "$waiting" -eq 1 ] || fail "$waiting threads wait for the ending signals, not one"

end_by TERM 143
start
end_by HUP 129
echo "ok: $threads threads, the ending signals taken on one, the paths kept"
