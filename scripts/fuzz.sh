#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 600), one
# after another, starting from seeds made from the test fixtures. Corpora,
# logs and findings (crash-*, leak-*, timeout-*) stay under build/fuzz/<target>/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
dir=${MIRDALE_FUZZ_BUILD:-build-san}
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DMIRDALE_SANITIZE=ON -DMIRDALE_FUZZ=ON -DMIRDALE_TESTS=ON -DMIRDALE_BENCH=OFF >/dev/null
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(datafile adaptivegain result steplist traceindex palette model modelmeta)
cmake --build "$dir" --parallel "${MIRDALE_JOBS:-$(nproc)}" --target mirdale_fuzz_seeds \
  $(printf 'fuzz_%s ' "${targets[@]}")

out=build/fuzz
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
"$dir/fuzz/mirdale_fuzz_seeds" "$seeds"
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp"
status=0
for t in "${targets[@]}"; do
  mkdir -p "$out/$t/corpus" "$out/$t/findings"
  cp -n "$seeds/$t"/* fuzz/regressions/"$t"/* "$out/$t/corpus/" 2>/dev/null || true
  echo "fuzz_$t: ${seconds}s"
  if ! "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=4096 \
      -artifact_prefix="$out/$t/findings/" "$out/$t/corpus" >"$out/$t/log.txt" 2>&1; then
    echo "fuzz_$t: FINDING, see $out/$t/log.txt and $out/$t/findings/"
    status=1
  fi
  grep -E "^#[0-9]+.*DONE|Done [0-9]+ runs" "$out/$t/log.txt" | tail -1 || true
done
exit $status
