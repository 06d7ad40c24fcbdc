#!/usr/bin/env bash
# Configures and builds into build/ (Release, tests included); with
# WARNINGS_AS_ERRORS=ON, as scripts/test.sh sets it, a warning fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR="${WARNINGS_AS_ERRORS:-OFF}"
cmake --build build -j"$(nproc)"
