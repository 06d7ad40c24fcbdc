#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the suite, the
# Windows build under Wine, the arm64 converter under qemu-user against the
# x86 one, the Debian package (built, checked, installed and run), the core's
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, and a replay
# of the fuzz corpora.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Every build of the tests fails on a compiler warning.
export WARNINGS_AS_ERRORS=ON
scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/test-windows.sh
scripts/test-arm64.sh
scripts/package-test.sh
scripts/sanitize.sh
scripts/fuzz.sh
