#!/usr/bin/env bash
# Cross-builds the converter and the core's tests for 64-bit Windows into
# build-win/ with MinGW-w64: static .exe files that need no DLL beside them.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DTAVRINOK_BUILD_GUI=OFF
cmake --build build-win -j"$(nproc)" --target tavrinok-convert conversion_tests
