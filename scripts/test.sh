#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the suite, the
# Windows build under Wine, the arm64 converter under qemu-user against the
# x86 one, the Debian package (built, checked, installed and run), the core's
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, and a replay
# of the fuzz corpora.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each step's time is said at the end, to see where the run goes.
times=()
step() {
  local start=$SECONDS
  "$@"
  times+=("$(printf '%5d s  %s' $((SECONDS - start)) "$*")")
}
step scripts/install-deps.sh
# Every build of the tests fails on a compiler warning.
export WARNINGS_AS_ERRORS=ON
step scripts/build.sh
step ctest --test-dir build --output-on-failure -j"$(nproc)"
step scripts/test-windows.sh
step scripts/test-arm64.sh
step scripts/package-test.sh
step scripts/sanitize.sh
step scripts/fuzz.sh
printf '%s\n' "Every test passed; the steps took:" "${times[@]}"
