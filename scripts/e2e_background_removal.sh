#!/usr/bin/env bash
# End-to-end check under a private X display: start Mirdale, open a generated
# two-channel profile with the open-file dialog, apply background removal and
# save screenshots of the profile before and after into build/screenshots/.
# The clicks are screen positions of the default 1600x1000 screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots

source "$root/scripts/e2e_common.sh"

if [ "${1:-}" != "--drive" ]; then
    drive_under_xvfb e2e-after.png 40 "$0"
    ls "$work"/demo-L1-P00.grd "$work"/demo-L2-P00.grd
    exit 0
fi

work=$2
start_with_demo_profile
import -window root "$shots/e2e-before.png"
processing_page
xdotool mousemove 470 67 click 1                # background removal
sleep 2
xdotool mousemove 789 573 click 1               # confirm
wait $app
