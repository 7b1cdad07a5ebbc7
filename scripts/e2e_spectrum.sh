#!/usr/bin/env bash
# End-to-end look at the spectrum's decibel axis under a private X display
# (E2E_SIZE, default 1600x1000x24): open the demo profile, click a trace and
# open the filter dialog, whose two spectra label their levels in dB. The
# screenshot goes to $E2E_SHOTS (default build/screenshots/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${E2E_SHOTS:-$root/build/screenshots}
source "$root/scripts/e2e_common.sh"

if [ "${1:-}" != "--drive" ]; then
    size=${E2E_SIZE:-1600x1000x24}
    drive_under_xvfb "e2e-spectrum-${size%x*}.png" 25 "$0"
    exit 0
fi

work=$2
start_with_demo_profile
xdotool mousemove 691 346 click 1               # a trace of channel 1
sleep 1
processing_page
xdotool mousemove 260 67 click 1                # filter
sleep 3
wait $app
