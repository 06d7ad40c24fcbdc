#!/usr/bin/env bash
# Cross-builds the window program, the converter and its tests for 64-bit Windows into build-win/
# with MinGW-w64: static .exe files that need no DLL beside them. With "i686" as its argument,
# the two programs for 32-bit Windows into build-win32/ (no tests: this Wine runs 64-bit only).
set -euo pipefail
cd "$(dirname "$0")/.."
programs=(tavrinok tavrinok-convert)
case "${1:-x86_64}" in
  x86_64)
    build=build-win toolchain_file=cmake/mingw-w64.cmake
    targets=("${programs[@]}" write_help conversion_tests windows_process_tests windows_settings_tests
      win32_layout_tests end_session)
    ;;
  i686) build=build-win32 toolchain_file=cmake/mingw-w64-i686.cmake targets=("${programs[@]}") ;;
  *) echo "usage: $0 [i686]" >&2 && exit 64 ;;
esac
toolchain=()
[ -f $build/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=$toolchain_file)
cmake -S . -B $build "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release -DTAVRINOK_BUILD_GUI=OFF \
  -DCMAKE_COMPILE_WARNING_AS_ERROR="${WARNINGS_AS_ERRORS:-OFF}"
cmake --build $build -j"$(nproc)" --target "${targets[@]}"
