#!/usr/bin/env bash
# Stands in for the Linux converter in its end-to-end tests: runs
# tavrinok-convert.exe under Wine with the same arguments, standard input and
# exit status, and never for longer than half a minute. The locale the test
# asks for gives the decimal separator. It runs from a batch file in a
# console set to code page 65001, as `chcp 65001` sets it, with its streams
# redirected into files: they carry that code page, the UTF-8 the tests
# expect, dashes and all.
set -u
locale=${LC_ALL:-${LANG:-C}}
unset LC_ALL
export LANG=$locale LC_CTYPE=ru_RU.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/in"
windows() { local path; path=$(realpath -m "$1"); printf 'Z:%s' "${path//\//\\}"; }  # Wine's Z: is /
CONVERTER=$(windows "${TAVRINOK_WINDOWS_CONVERTER:?}") IN=$(windows "$work/in")
OUT=$(windows "$work/out") ERR=$(windows "$work/err")
export CONVERTER IN OUT ERR
printf '@chcp 65001 >nul\r\n@"%%CONVERTER%%" %%* <"%%IN%%" >"%%OUT%%" 2>"%%ERR%%"\r\n' >"$work/run.bat"
# A console takes a terminal: `script` gives it one.
status=0
timeout 30 script -qec "$(printf '%q ' wine cmd /c "$(windows "$work/run.bat")" "$@")" /dev/null \
  </dev/null >/dev/null || status=$?
cat "$work/out"
cat "$work/err" >&2
exit "$status"
