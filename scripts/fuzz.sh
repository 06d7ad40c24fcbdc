#!/usr/bin/env bash
# Builds the conversion fuzzer and the spreadsheet fuzzer with clang in
# build-fuzz/. Without options it replays both seed corpora, every input once
# through the fuzzers' checks, as the test command does; with --minutes N it
# fuzzes each for N minutes on a copy of its corpus. Any crash, sanitizer
# report or broken check fails the script and leaves the input in build-fuzz/.
#   scripts/fuzz.sh              replay the corpora
#   scripts/fuzz.sh --minutes N  fuzz each fuzzer for N minutes
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=
if [ "${1:-}" = --minutes ]; then
  minutes=${2:?"--minutes needs a number"}
elif [ $# -gt 0 ]; then
  echo "usage: scripts/fuzz.sh [--minutes N]" >&2
  exit 64
fi
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g"

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR="${WARNINGS_AS_ERRORS:-OFF}" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DTAVRINOK_BUILD_GUI=OFF -DTAVRINOK_BUILD_TESTS=OFF -DTAVRINOK_BUILD_FUZZER=ON
cmake --build build-fuzz --target convert_fuzzer sheet_fuzzer -j"$(nproc)"

# -rss_limit_mb bounds one input's memory; -max_len keeps lines long enough
# to cross the reader's buffer a few times.
options=(-max_len=200000 -rss_limit_mb=2048 -print_final_stats=1)
rm -rf build-fuzz/corpus build-fuzz/sheet-corpus
cp -r fuzz/corpus build-fuzz/corpus
cp -r fuzz/sheet-corpus build-fuzz/sheet-corpus
cd build-fuzz
if [ -z "$minutes" ]; then
  ./fuzz/convert_fuzzer "${options[@]}" -runs=0 corpus
  ./fuzz/sheet_fuzzer "${options[@]}" -runs=0 sheet-corpus
  exit 0
fi
jobs=$(nproc)
./fuzz/convert_fuzzer "${options[@]}" -max_total_time=$((minutes * 60)) -fork="$jobs" corpus
./fuzz/sheet_fuzzer "${options[@]}" -max_total_time=$((minutes * 60)) -fork="$jobs" sheet-corpus
