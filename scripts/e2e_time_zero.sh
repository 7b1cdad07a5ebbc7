#!/usr/bin/env bash
# End-to-end run under a private X display of the time-zero step with the zero
# at the first sample on lines whose windows are 6.45, 9999.99 and 20000 ns
# (E2E_WINDOWS): each output keeps its input's window, and so does the output
# of the output, and the output's header dialog reads it. Screenshots go to
# build/screenshots/ (or $SHOTS) as timezero-SIZE-WINDOW/*.png; E2E_SIZE picks one
# screen size, by default the run is made at 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
  for window in ${E2E_WINDOWS:-6.45 9999.99 20000}; do
    dir=$shots/timezero-${size%x*}-$window
    work=$(mktemp -d)
    mkdir -p "$dir" "$work/home"
    HOME=$work/home XDG_CONFIG_HOME=$work/home XSHOT_SIZE=$size \
        run_under_xshot "$dir/timezero-end.png" 25 \
        "$root/build/bin/mirdale_e2e_timezero" "$work" "$dir" "$window"
    cat "$log"
    rm -rf "$work"
    grep -q "^done" "$log"
    grep -q "^input window: $window$" "$log"
    grep -q "^first output window: $window$" "$log"
    grep -q "^second output window: $window$" "$log"
    grep -q "^header dialog window: $(printf '%.2f' "$window")$" "$log"
    ! grep -q "^message: " "$log"
  done
done
