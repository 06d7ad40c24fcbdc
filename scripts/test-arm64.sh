#!/usr/bin/env bash
# Cross-builds the converter for 64-bit ARM into build-arm64/ and runs it
# under qemu-user on the interop tables and sheets and on the fuzz corpora:
# every file, message and exit status must be those of the x86 converter in
# build/ (scripts/build.sh), under both decimal separators.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=Release -DTAVRINOK_BUILD_GUI=OFF -DTAVRINOK_BUILD_TESTS=OFF \
  -DCMAKE_COMPILE_WARNING_AS_ERROR="${WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build build-arm64 -j"$(nproc)" --target tavrinok-convert
arm=(qemu-aarch64 build-arm64/cli/tavrinok-convert)
x86=(build/cli/tavrinok-convert)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Runs one converter on one table; leaves its files, messages and status in $3.
convert() {  # converter-array-name table out separator
  local -n program=$1
  mkdir -p "$3"
  local status=0
  LC_ALL=C.UTF-8 "${program[@]}" --yes --decimal-separator "$4" "$2" "$3/a.wpt" "$3/a.plt" \
    >"$3/stdout" 2>"$3/stderr" || status=$?
  LC_ALL=C.UTF-8 "${program[@]}" --yes --decimal-separator "$4" "$2" "$3/a.gpx" "$3/a.gpx" \
    >>"$3/stdout" 2>>"$3/stderr" || status=$status,$?
  LC_ALL=C.UTF-8 "${program[@]}" --yes --decimal-separator "$4" "$2" "$3/w.kml" "$3/t.kml" \
    >>"$3/stdout" 2>>"$3/stderr" || status=$status,$?
  echo "$status" >"$3/status"
  # The messages name the output folder, which differs.
  sed -i "s#$3#OUT#g" "$3/stdout" "$3/stderr"
}
count=0
for table in tests/interop/tables/*.txt tests/interop/sheets/*.ods tests/interop/sheets/*.xlsx \
  fuzz/corpus/* fuzz/sheet-corpus/*; do
  for separator in . ,; do
    convert x86 "$table" "$work/x86" "$separator"
    convert arm "$table" "$work/arm" "$separator"
    diff -r "$work/x86" "$work/arm" >/dev/null ||
      { echo "FAIL: $table (separator $separator) converts differently on arm64" >&2
        diff -r "$work/x86" "$work/arm" >&2 || true; exit 1; }
    rm -rf "$work/x86" "$work/arm"
    count=$((count + 1))
  done
done
echo "arm64: $count conversions, byte for byte those of x86"
