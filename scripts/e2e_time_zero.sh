#!/usr/bin/env bash
# End-to-end run under a private X display of the time-zero step with the zero
# at the first sample on a line whose window is 6.45 ns: the output keeps
# 6.45 ns, and so does the output of the output. Screenshots go to
# build/screenshots/ (or $SHOTS) as timezero-SIZE/*.png; E2E_SIZE picks one
# screen size, by default the run is made at 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    work=$(mktemp -d)
    mkdir -p "$shots/timezero-${size%x*}" "$work/home"
    HOME=$work/home XDG_CONFIG_HOME=$work/home XSHOT_SIZE=$size \
        "$root/scripts/xshot.sh" "$shots/timezero-${size%x*}/timezero-end.png" 25 \
        "$root/build/bin/mirdale_e2e_timezero" "$work" "$shots/timezero-${size%x*}" | tee "$work/xshot.txt"
    log=$(sed -n 's/.*program log: \(.*\))$/\1/p' "$work/xshot.txt")
    cat "$log"
    rm -rf "$work"
    grep -q "^done" "$log"
    grep -q "^input window: 6.45$" "$log"
    grep -q "^first output window: 6.45$" "$log"
    grep -q "^second output window: 6.45$" "$log"
    ! grep -q "^message: " "$log"
done
