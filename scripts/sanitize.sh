#!/usr/bin/env bash
# Builds everything with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (plus libFuzzer coverage) into build-san/, runs
# the whole test suite there and every fuzz target for FUZZ_SECONDS (20).
# MIRDALE_SAN_BENCH=ON compiles the benchmarks there too (scripts/test.sh).
#   MIRDALE_SAN_CXX=g++ scripts/sanitize.sh   - the same suite built with GCC
#                                              (into build-san-gcc/, no fuzzing)
set -euo pipefail
cd "$(dirname "$0")/.."
cxx=${MIRDALE_SAN_CXX:-clang++}
if [ "$cxx" = clang++ ]; then
  dir=build-san
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DMIRDALE_SANITIZE=ON -DMIRDALE_FUZZ=ON -DMIRDALE_TESTS=ON -DMIRDALE_BENCH="${MIRDALE_SAN_BENCH:-OFF}" >/dev/null
else
  dir=build-san-gcc
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
    -DMIRDALE_SANITIZE=ON -DMIRDALE_TESTS=ON -DMIRDALE_BENCH=OFF >/dev/null
fi
cmake --build "$dir" --parallel "${MIRDALE_JOBS:-$(nproc)}"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)"
if [ "$cxx" = clang++ ]; then
  MIRDALE_FUZZ_BUILD="$dir" scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
fi
