#!/usr/bin/env bash
# Installs what is needed, builds Mirdale with its tests and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/build.sh -DMIRDALE_TESTS=ON -DMIRDALE_BENCH=ON
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

# Then the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, build-san/) and 20 s of each fuzz target.
FUZZ_SECONDS=20 scripts/sanitize.sh
