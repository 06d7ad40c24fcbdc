#!/usr/bin/env bash
# Builds a Release tree in build-bench/ and runs the benchmark; arguments
# (e.g. --huge for a 2 GiB table) go to the benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTAVRINOK_BUILD_GUI=OFF -DTAVRINOK_BUILD_TESTS=OFF
cmake --build build-bench -j2 --target tavrinok_bench
build-bench/bench/tavrinok_bench "$@"
