#!/usr/bin/env bash
# Cross-builds for Windows and runs under Wine: the core's tests, the
# converter's end-to-end tests against tavrinok-convert.exe, the sharing rule
# between two processes, the question at a Wine console, the interop tables,
# which must give byte for byte the .wpt, .plt, GPX and KML files the Linux
# converter in build/ (scripts/build.sh) gives, the window program
# tavrinok.exe driven on a virtual X server, the installer installed, run
# and uninstalled, an all-users install used by a standard user, and the
# 32-bit downloads looked into.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-windows.sh

# A throw-away Wine prefix, no dialogs, no debugger waiting for a person.
export WINEPREFIX="$PWD/build-win/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY LC_ALL
# One Wine server for all the runs below (unless one is running already),
# ended at the end.
wineserver -p60 2>/dev/null || true
trap 'wineserver -k || true' EXIT
[ -f "$WINEPREFIX/system.reg" ] || timeout 300 wineboot -i </dev/null >/dev/null 2>&1
# Windows' standard fonts as Wine ships them (fonts-wine): the prefix's
# registry names them in C:\windows\Fonts, where this Wine does not put them.
cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
wine_run() { timeout 300 wine "$@" </dev/null; }

echo "== core tests under Wine"
wine_run build-win/tests/conversion/conversion_tests.exe --gtest_brief=1

echo "== two processes and standard input under Wine"
# A Russian Windows: Windows-1251 as the ANSI code page, 866 as the console's,
# in which redirected messages arrive, and a decimal point.
LANG=C LC_CTYPE=ru_RU.UTF-8 wine_run build-win/tests/windows/windows_process_tests.exe --gtest_brief=1

echo "== the settings file's paths under Wine"
# Windows-1251 as the ANSI code page, as on a Russian Windows.
LANG=ru_RU.UTF-8 wine_run build-win/tests/windows/windows_settings_tests.exe --gtest_brief=1

echo "== the converter's question at a Wine console, code pages 866, 1251 and 65001"
timeout 300 tests/windows/console_test.py build-win/cli/tavrinok-convert.exe tests/ui/fixtures/table.txt

echo "== the converter's end-to-end tests against tavrinok-convert.exe"
# Left out: AsksOnATerminal types at the converter's own pseudo-terminal; the
# console test above asks through Wine's console instead.
TAVRINOK_WINDOWS_CONVERTER="$PWD/build-win/cli/tavrinok-convert.exe" \
  TAVRINOK_CONVERTER="$PWD/tests/windows/run-converter-under-wine.sh" \
  timeout 300 build/tests/cli/cli_tests --gtest_brief=1 \
  --gtest_filter='ConverterTest.*:-ConverterTest.AsksOnATerminal'

echo "== interop tables: the same bytes from Linux and Windows"
work=$(mktemp -d)
trap 'rm -rf "$work"; wineserver -k || true' EXIT
linux="$PWD/build/cli/tavrinok-convert"
windows="$PWD/build-win/cli/tavrinok-convert.exe"
failed=0
for table in tests/interop/tables/*.txt; do
  name=$(basename "$table" .txt)
  # The decimal separator from the locale: comma tables under a Russian one.
  locale=C
  case "$name" in comma-*) locale=ru_RU.UTF-8 ;; esac
  for system in linux windows; do
    mkdir -p "$work/$system/$name"
    cp "$table" "$work/$system/$name/table.txt"
  done
  # The OziExplorer files, one GPX file for both kinds, and a KML file for each.
  run=0
  for outputs in "t.wpt t.plt" "t.gpx t.gpx" "w.kml t.kml"; do
    run=$((run + 1))
    # A warning's status is an outcome to compare, not a failure of this script.
    # shellcheck disable=SC2086  # two file names
    (cd "$work/linux/$name" && status=0 && LC_ALL=$locale timeout 60 "$linux" --yes table.txt \
      $outputs >stdout.$run 2>stderr.$run </dev/null || status=$?; echo $status >status.$run)
    # Redirected, the Windows converter writes the console's code page: 866.
    # shellcheck disable=SC2086
    (cd "$work/windows/$name" && status=0 && LANG=$locale LC_CTYPE=ru_RU.UTF-8 wine_run "$windows" \
      --yes table.txt $outputs >stdout.$run 2>stderr.$run || status=$?; echo $status >status.$run
      for stream in stdout.$run stderr.$run; do iconv -f CP866 -t UTF-8 $stream >$stream.utf8 && mv $stream.utf8 $stream; done)
  done
  if diff -r "$work/linux/$name" "$work/windows/$name" >/dev/null; then
    echo "same: $name ($(cat "$work/linux/$name"/status.* | tr '\n' ' '), $(ls "$work/linux/$name" | tr '\n' ' '))"
  else
    echo "DIFFERENT: $name"
    diff -r "$work/linux/$name" "$work/windows/$name" | head -20 || true
    failed=1
  fi
done

echo "== Ctrl+C at random points: both outputs old or both new, no temporary file left"
mkdir -p "$work/interrupt" && cd "$work/interrupt"
awk 'BEGIN { for (i = 1; i <= 2000000; i++) printf "W%d\t53\t12.123\t50\t25.123\t100\tLake\tPT\r\n", i }' \
  >big.txt
"$linux" --yes big.txt new.wpt new.plt >/dev/null
for delay in 0.3 0.5 0.7 0.9 1.2; do
  echo old >a.wpt && echo old >a.plt
  wine "$windows" --yes big.txt a.wpt a.plt </dev/null >/dev/null &
  converter=$!
  sleep "$delay"
  kill -INT "$converter" 2>/dev/null || true
  timeout 60 tail --pid="$converter" -f /dev/null || true
  kinds=""
  for kind in wpt plt; do
    if [ "$(head -c 4 a.$kind)" = old ]; then
      kinds+=" old"
    elif cmp -s a.$kind new.$kind; then
      kinds+=" new"
    else
      kinds+=" CUT-OFF"
    fi
  done
  case "$kinds" in
    " old old" | " new new") echo "after ${delay}s: both${kinds% *}" ;;
    *) echo "after ${delay}s: MIXED OR CUT OFF (wpt, plt:$kinds)" && failed=1 ;;
  esac
  if ls ./*.tavrinok-tmp >/dev/null 2>&1; then
    echo "LEFT BEHIND after ${delay}s: $(ls ./*.tavrinok-tmp)"
    failed=1
  fi
done
cd - >/dev/null

echo "== the window program under Wine on its own virtual X server"
# The console runs above had no display: a fresh Wine server starts with one.
wineserver -k 2>/dev/null || true
timeout 300 tests/windows/window_program_test.sh build-win/ui/win32/tavrinok.exe tests/ui/fixtures \
  build-win/tests/windows/end_session.exe || failed=1

echo "== the window program in a prefix without fonts"
wineserver -k 2>/dev/null || true
timeout 400 tests/windows/no_fonts_test.sh build-win/ui/win32/tavrinok.exe || failed=1

echo "== the main window at 96, 120, 144 and 192 dpi with Wine's fonts, and files dropped on it, on a virtual X server"
wineserver -k 2>/dev/null || true
LANG=ru_RU.UTF-8 timeout 120 xvfb-run -a wine build-win/tests/windows/win32_layout_tests.exe \
  --gtest_brief=1 </dev/null || failed=1

echo "== the installer and the portable zip; installed, run and uninstalled under Wine"
wineserver -k 2>/dev/null || true
scripts/package-windows.sh
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-win/CMakeCache.txt)
timeout 400 tests/windows/installer_test.sh "build-win/tavrinok-$version-setup.exe" \
  build/cli/tavrinok-convert examples/points.txt || failed=1

echo "== an all-users install run elevated, then by a standard user"
timeout 400 tests/windows/standard_user_test.sh "build-win/tavrinok-$version-setup.exe" || failed=1

echo "== the 32-bit downloads, opened (this Wine cannot run 32-bit programs)"
timeout 120 tests/windows/package_32bit_test.sh "build-win/tavrinok-$version-setup-32bit.exe" \
  "build-win/tavrinok-$version-portable-32bit.zip" "build-win/tavrinok-$version-portable.zip" || failed=1
[ "$failed" -eq 0 ]
