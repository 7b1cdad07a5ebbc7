#!/usr/bin/env bash
# Installs what is needed, builds Mirdale and runs all tests.
#
# The program is built as users build it (GCC, Release, build/). The tests,
# benchmarks and fuzz targets are compiled once, with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer (build-san/): the whole suite
# runs there, then 20 s of each fuzz target. One instrumented build keeps the
# run within reach of a two-core machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/build.sh -DMIRDALE_TESTS=OFF -DMIRDALE_BENCH=OFF
scripts/ts_sources.sh
FUZZ_SECONDS=20 MIRDALE_SAN_BENCH=ON scripts/sanitize.sh
