#!/usr/bin/env bash
# Makes the Windows downloads from the cross build (scripts/build-windows.sh):
# build-win/tavrinok-VERSION-setup.exe with NSIS and the portable
# build-win/tavrinok-VERSION-portable.zip, both programs in each.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-windows.sh >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-win/CMakeCache.txt)
stage=build-win/package/Tavrinok
rm -rf build-win/package && mkdir -p "$stage"
cp build-win/ui/win32/tavrinok.exe build-win/cli/tavrinok-convert.exe examples/points.txt \
  examples/points-comma.txt "$stage/"
cp ui/win32/tavrinok.ico build-win/package/
# Notepad's forms: UTF-8 with a byte-order mark, CR LF.
export WINEPREFIX=${WINEPREFIX:-$PWD/build-win/wineprefix} WINEDEBUG=-all
timeout 120 wine build-win/write_help.exe "$stage/help.txt" </dev/null
{ printf '\xEF\xBB\xBF'; sed "s/@VERSION@/$version/g; s/\$/\r/" packaging/windows/readme-ru.txt; } \
  >"$stage/readme-ru.txt"
# The user's guide, the same text as docs/руководство.md, in Notepad's form.
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' "docs/руководство.md"; } >"$stage/guide-ru.txt"
makensis -V2 -DVERSION="$version" -DSTAGE="$PWD/$stage" \
  -DOUTFILE="$PWD/build-win/tavrinok-$version-setup.exe" packaging/windows/tavrinok.nsi
rm -f "build-win/tavrinok-$version-portable.zip"
(cd build-win/package && cmake -E tar cf "../tavrinok-$version-portable.zip" --format=zip Tavrinok)
ls -l "build-win/tavrinok-$version-setup.exe" "build-win/tavrinok-$version-portable.zip"
