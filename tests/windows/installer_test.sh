#!/usr/bin/env bash
# The installer under Wine, for all users and for the current user: /S puts
# both programs, the help text, the readme and the sample in place with
# Start-menu shortcuts, each program with its version resource and manifest;
# the installed converter converts the sample as the
# Linux converter does, the installed window program starts and quits; /S
# uninstalls and leaves nothing but the user's settings.
# Usage: installer_test.sh SETUP.EXE LINUX-CONVERTER SAMPLE
# Wine's settings (WINEPREFIX, WINEDEBUG) come from the caller.
set -euo pipefail
setup=$(realpath "$1") linux=$(realpath "$2") sample=$(realpath "$3")
# Windows-1251 as the ANSI code page, a decimal point as the sample has.
unset LC_ALL LANGUAGE
export LANG=C LC_CTYPE=ru_RU.UTF-8

if [ -z "${TAVRINOK_ON_XVFB:-}" ]; then
  export TAVRINOK_ON_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL (installer): $*" >&2; exit 1; }
drive="$WINEPREFIX/drive_c"
"$linux" --yes "$sample" "$work/expected.wpt" "$work/expected.plt" >/dev/null

until_gone() {  # waits up to a minute for file $1 to go
  for _ in $(seq 600); do [ -e "$1" ] || return 0; sleep 0.1; done
  fail "$1 still there"
}

entry_gone() {  # waits up to about half a minute for registry key $1 to go
  for _ in $(seq 30); do
    timeout 60 wine reg query "$1" </dev/null >/dev/null 2>&1 || return 0
    sleep 0.5
  done
  return 1
}

# The program .txt opens with: its key's default value; nothing where a fresh
# prefix has no such key or value.
txt_program() {
  timeout 60 wine reg query 'HKCR\.txt' /ve </dev/null 2>/dev/null | tr -d '\r' | grep REG_ |
    grep -v '(value not set)' || true
}
txt_default=$(txt_program)
for mode in AllUsers CurrentUser; do
  timeout 120 wine "$setup" /S "/$mode" </dev/null || fail "/$mode: setup exit status $?"
  converter=$(find "$drive" -path '*/Tavrinok/tavrinok-convert.exe' | head -1)
  [ -n "$converter" ] || fail "/$mode: nothing installed"
  folder=$(dirname "$converter")
  for file in tavrinok.exe help.txt readme-ru.txt guide-ru.txt points.txt points-comma.txt uninstall.exe; do
    [ -f "$folder/$file" ] || fail "/$mode: no $file"
  done
  shortcuts=$(find "$drive" -path '*/Start Menu/Programs/Tavrinok/*.lnk' | wc -l)
  [ "$shortcuts" -eq 4 ] || fail "/$mode: $shortcuts Start-menu shortcuts"
  echo "/$mode: installed in ${folder#"$drive"}, $shortcuts shortcuts"
  # Each program's version resource in both languages, its manifest, no symbols.
  for program in tavrinok tavrinok-convert; do
    python3 - "$folder/$program.exe" <<'PY' || fail "/$mode: $program.exe lacks its version resource or manifest"
import sys
data = open(sys.argv[1], "rb").read()
texts = ["ProductVersion", "1.1", "Tavrinok", "041904B0", "040904B0", "OziExplorer"]
manifest = [b"asInvoker", b"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", b">true</dpiAware>"]
sys.exit(0 if all(t.encode("utf-16-le") in data for t in texts) and all(m in data for m in manifest)
         and b".debug_info" not in data else 1)
PY
  done

  mkdir -p "$work/$mode"
  (cd "$work/$mode" && timeout 60 wine "$(winepath -w "$converter")" --yes \
    "$(winepath -w "$folder/points.txt")" p.wpt p.plt </dev/null >/dev/null) ||
    fail "/$mode: the installed converter failed"
  cmp -s "$work/$mode/p.wpt" "$work/expected.wpt" && cmp -s "$work/$mode/p.plt" "$work/expected.plt" ||
    fail "/$mode: the installed converter's files differ from Linux's"

  # Marked, to tell it from the one an upgrade puts in its place.
  printf 'old' >>"$folder/tavrinok.exe"
  cp "$folder/tavrinok.exe" "$work/marked.exe"
  timeout 120 wine "$(winepath -w "$folder/tavrinok.exe")" </dev/null >/dev/null 2>&1 &
  app=$!
  main=
  for _ in $(seq 600); do
    main=$(xdotool search --onlyvisible --name '^Формирование' 2>/dev/null | head -1 || true)
    [ -n "$main" ] && break
    sleep 0.1
  done
  [ -n "$main" ] || fail "/$mode: the installed window program shows no window"
  sleep 0.5

  # An upgrade while the program runs: refused with a non-zero status, the
  # running (here marked) program left as it was and still running.
  status=0
  timeout 120 wine "$setup" /S "/$mode" </dev/null || status=$?
  [ "$status" -ne 0 ] || fail "/$mode: an upgrade over the running window program reported success"
  kill -0 "$app" 2>/dev/null || fail "/$mode: the running window program was ended"
  cmp -s "$folder/tavrinok.exe" "$work/marked.exe" || fail "/$mode: the running program was changed"

  # "Выход".
  xdotool mousemove --window "$main" 357 196 click 1
  wait "$app" || fail "/$mode: the window program's exit status $?"
  # The settings of a program in Program Files are the user's, even from this
  # run as root (elevated): none beside it, which a normal run could not write.
  settings=$(find "$drive/users" -path '*/Tavrinok/tavrinok.ini' | head -1)
  if [ "$mode" = AllUsers ]; then
    [ ! -e "$folder/tavrinok.ini" ] || fail "/$mode: settings written in Program Files"
    [ -n "$settings" ] || fail "/$mode: no settings in the user's application data"
    rm -f "$settings"
  else
    [ -e "$folder/tavrinok.ini" ] || fail "/$mode: no settings beside the program"
  fi
  timeout 120 wine "$setup" /S "/$mode" </dev/null || fail "/$mode: upgrade exit status $?"
  cmp -s "$folder/tavrinok.exe" "$work/marked.exe" && fail "/$mode: the upgrade kept the old program"
  echo "/$mode: the installed programs ran; an upgrade waits until they are closed"

  # «Открыть с помощью» for the tables, their default program left alone.
  root=HKCU
  [ "$mode" = AllUsers ] && root=HKLM
  for extension in .txt .csv .ods .xlsx; do
    timeout 60 wine reg query "$root\\Software\\Classes\\$extension\\OpenWithProgids" /v Tavrinok.Table \
      </dev/null >/dev/null 2>&1 || fail "/$mode: not offered for $extension"
  done
  [ "$(txt_program)" = "$txt_default" ] ||
    fail "/$mode: the default program for .txt changed"

  timeout 120 wine "$(winepath -w "$folder/uninstall.exe")" /S "/$mode" </dev/null ||
    fail "/$mode: uninstall exit status $?"
  # The uninstaller finishes from a copy of itself, which goes on after
  # deleting uninstall.exe: the shortcuts, then the registry, are its last
  # steps, and on a busy machine they come a while later.
  until_gone "$folder/uninstall.exe"
  # No folder at all when nothing was left in it.
  left=$({ find "$folder" -mindepth 1 -printf '%f\n' 2>/dev/null || true; } | sort | tr '\n' ' ')
  [ -z "$left" ] || [ "$left" = "tavrinok.ini " ] || fail "/$mode: left behind: $left"
  for _ in $(seq 600); do
    [ -z "$(find "$drive" -path '*/Start Menu/Programs/Tavrinok*')" ] && break
    sleep 0.1
  done
  [ -z "$(find "$drive" -path '*/Start Menu/Programs/Tavrinok*')" ] || fail "/$mode: shortcuts left"
  entry_gone 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrinok' ||
    fail "/$mode: the uninstall entry is left"
  entry_gone 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrinok' ||
    fail "/$mode: the uninstall entry is left"
  timeout 60 wine reg query "$root\\Software\\Classes\\.txt\\OpenWithProgids" /v Tavrinok.Table \
    </dev/null >/dev/null 2>&1 && fail "/$mode: still offered for .txt"
  echo "/$mode: uninstalled, left: ${left:-nothing}"
  rm -rf "$folder"
done
echo "installer passed"
