#!/usr/bin/env bash
# Stands in for the Linux converter in its end-to-end tests: runs
# tavrinok-convert.exe under Wine with the same arguments, standard input and
# exit status, and never for longer than half a minute. The locale the test
# asks for gives the decimal separator; the ANSI code page is Windows-1251,
# in which the redirected streams arrive and are turned back into the UTF-8
# the tests expect.
set -u
locale=${LC_ALL:-${LANG:-C}}
unset LC_ALL
export LANG=$locale LC_CTYPE=ru_RU.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
timeout 30 wine "${TAVRINOK_WINDOWS_CONVERTER:?}" "$@" >"$work/out" 2>"$work/err" || status=$?
iconv -f CP1251 -t UTF-8 "$work/out"
iconv -f CP1251 -t UTF-8 "$work/err" >&2
exit "$status"
