#!/usr/bin/env bash
# Builds and runs the benchmarks (extra arguments go to Google Benchmark).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/build.sh -DMIRDALE_BENCH=ON
export QT_QPA_PLATFORM=offscreen
exec build/bin/mirdale_bench --benchmark_counters_tabular=true "$@"
