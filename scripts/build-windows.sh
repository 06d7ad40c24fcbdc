#!/usr/bin/env bash
# Cross-builds the window program, the converter and its tests for 64-bit Windows into build-win/
# with MinGW-w64: static .exe files that need no DLL beside them.
set -euo pipefail
cd "$(dirname "$0")/.."
toolchain=()
[ -f build-win/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)
cmake -S . -B build-win "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release -DTAVRINOK_BUILD_GUI=OFF \
  -DCMAKE_COMPILE_WARNING_AS_ERROR="${WARNINGS_AS_ERRORS:-OFF}"
cmake --build build-win -j"$(nproc)" \
  --target tavrinok tavrinok-convert write_help conversion_tests windows_process_tests windows_settings_tests win32_layout_tests \
    end_session
