#!/usr/bin/env bash
# End-to-end run under a private X display of the status bar over an output
# being written and placed: a 49,920-trace line is migrated with a curve
# width of 2000 from the migration dialog and, while the job writes the
# output and places it, the real pointer (xdotool) sweeps the output's
# picture. Every position the status bar shows must lie in the ruler's range
# and be the trace under the pointer. Screenshots go to build/screenshots/
# (or $SHOTS) as placedstatus-SIZE/*.png; E2E_SIZE picks one screen size, by
# default the run is made at 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    work=$(mktemp -d)
    mkdir -p "$shots/placedstatus-${size%x*}" "$work/home"
    HOME=$work/home XDG_CONFIG_HOME=$work/home XSHOT_SIZE=$size \
        run_under_xshot "$shots/placedstatus-${size%x*}/placedstatus-after.png" "${E2E_SECONDS:-90}" \
        "$root/build/bin/mirdale_e2e_placedstatus" "$work" "$shots/placedstatus-${size%x*}"
    cat "$log"
    rm -rf "$work"
    grep -q "^done" "$log"
    grep -q "^output: long-P00.grd being written: yes" "$log"
    # The pointer moved and the status bar was looked at while the job wrote
    # and after it placed the output.
    grep -Eq "^status looks while written: [1-9][0-9]*, after placed: [1-9]" "$log"
    grep -q "^outside the ruler: 0$" "$log"
    grep -q "^not the trace under the pointer: 0$" "$log"
    if grep -q "^message: " "$log"; then exit 1; fi
done
