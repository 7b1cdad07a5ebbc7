#!/usr/bin/env bash
# Installs what is needed, builds Mirdale and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
scripts/build.sh -DMIRDALE_TESTS=OFF -DMIRDALE_BENCH=OFF
exec build/bin/mirdale "$@"
