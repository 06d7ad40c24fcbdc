#!/usr/bin/env bash
# The window program on a virtual X server with a session bus, so that Qt
# starts its threads: every thread must block the ending signals, which only
# the one thread waiting in sigwait() takes, and SIGTERM must still end the
# program as SIGTERM.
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

"$program" >"$work/out" 2>&1 &
app=$!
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

kill -TERM "$app"
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 143 ] || fail "ended with status $status, not by SIGTERM"
echo "ok: $threads threads, the ending signals taken on one"
