#!/usr/bin/env bash
# Makes the Windows downloads from the cross builds (scripts/build-windows.sh,
# 64- and 32-bit): build-win/tavrinok-VERSION-setup.exe with NSIS and the
# portable build-win/tavrinok-VERSION-portable.zip, and the same for 32-bit
# Windows with "-32bit" before the extension; both programs in each.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/build-windows.sh >/dev/null
scripts/build-windows.sh i686 >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-win/CMakeCache.txt)
rm -rf build-win/package build-win/package32
texts=build-win/package/texts
mkdir -p "$texts"
# Notepad's forms: UTF-8 with a byte-order mark, CR LF.
export WINEPREFIX=${WINEPREFIX:-$PWD/build-win/wineprefix} WINEDEBUG=-all
timeout 120 wine build-win/write_help.exe "$texts/help.txt" </dev/null
{ printf '\xEF\xBB\xBF'; sed "s/@VERSION@/$version/g; s/\$/\r/" packaging/windows/readme-ru.txt; } \
  >"$texts/readme-ru.txt"
# The user's guide, the same text as docs/руководство.md, in Notepad's form.
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' "docs/руководство.md"; } >"$texts/guide-ru.txt"

# package BUILD FOLDER SUFFIX [NSIS DEFINE]: the build's programs with the
# texts and samples in FOLDER/Tavrinok, the icon beside it, then the
# installer and the zip.
package() {
  local build=$1 folder=$2 stage=$2/Tavrinok suffix=$3
  shift 3
  mkdir -p "$stage"
  cp ui/win32/tavrinok.ico "$folder/"
  cp "$build/ui/win32/tavrinok.exe" "$build/cli/tavrinok-convert.exe" examples/points.txt \
    examples/points-comma.txt "$texts"/* "$stage/"
  makensis -V2 -DVERSION="$version" -DSTAGE="$PWD/$stage" \
    -DOUTFILE="$PWD/build-win/tavrinok-$version-setup$suffix.exe" "$@" packaging/windows/tavrinok.nsi
  rm -f "build-win/tavrinok-$version-portable$suffix.zip"
  (cd "$folder" && cmake -E tar cf "$root/build-win/tavrinok-$version-portable$suffix.zip" --format=zip Tavrinok)
  ls -l "build-win/tavrinok-$version-setup$suffix.exe" "build-win/tavrinok-$version-portable$suffix.zip"
}
package build-win build-win/package ""
package build-win32 build-win/package32 -32bit -DX86
