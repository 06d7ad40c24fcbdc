#!/usr/bin/env bash
# Builds the conversion fuzzer and the spreadsheet fuzzer with clang in
# build-fuzz/ and runs each for a bounded time on a copy of its seed corpus
# (the spreadsheet fuzzer for half as long); any crash, sanitizer report or
# broken invariant fails the script and leaves the input in build-fuzz/.
#   FUZZ_SECONDS   run time (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g"

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR="${WARNINGS_AS_ERRORS:-OFF}" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DTAVRINOK_BUILD_GUI=OFF -DTAVRINOK_BUILD_TESTS=OFF -DTAVRINOK_BUILD_FUZZER=ON
cmake --build build-fuzz --target convert_fuzzer sheet_fuzzer -j2

corpus=build-fuzz/corpus
rm -rf "$corpus" build-fuzz/sheet-corpus
cp -r fuzz/corpus "$corpus"
cp -r fuzz/sheet-corpus build-fuzz/sheet-corpus
cd build-fuzz
# -rss_limit_mb bounds one input's memory; -max_len keeps lines long enough
# to cross the reader's buffer a few times.
./fuzz/convert_fuzzer -max_total_time="$seconds" -max_len=200000 -rss_limit_mb=2048 \
  -print_final_stats=1 corpus
./fuzz/sheet_fuzzer -max_total_time="$((seconds / 2))" -max_len=200000 -rss_limit_mb=2048 \
  -print_final_stats=1 sheet-corpus
