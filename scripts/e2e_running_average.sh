#!/usr/bin/env bash
# End-to-end check under a private X display of the given size (E2E_SIZE,
# default 1600x1000x24): open the generated demo profile, run the running
# average from the data processing page at the dialog's settings (preview,
# then confirm) and save screenshots of the preview and of the result into
# build/screenshots/. E2E_METHOD=1 picks the dialog's second method
# (stacking) first. Ribbon clicks are positions from the window's left
# edge, which the ribbon keeps at every width; the dialog's buttons are
# clicked relative to the dialog, found as the small visible window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots
tag=${E2E_SIZE:-1600x1000x24}
tag=${tag%x24}
method=${E2E_METHOD:-0}
[ "$method" = 0 ] || tag=$tag-method$method

source "$root/scripts/e2e_common.sh"

if [ "${1:-}" != "--drive" ]; then
    drive_under_xvfb "e2e-running-average-$tag.png" 45 "$0"
    ls "$work"/demo-L1-P00.grd
    exit 0
fi

work=$2
start_with_demo_profile
open_running_average
if [ "$method" != 0 ]; then
    xdotool mousemove $((dx + 219)) $((dy + 106)) click 1   # the method list
    sleep 1
    for _ in $(seq "$method"); do xdotool key Down; done
    xdotool key Return
    sleep 1
fi
xdotool mousemove $((dx + 65)) $((dy + 214)) click 1   # preview at the dialog's settings
sleep 3
import -window root "$shots/e2e-running-average-preview-$tag.png"
xdotool mousemove $((dx + 179)) $((dy + 214)) click 1  # confirm
# The pointer sweeps the result's picture while its job writes and places
# the output: the status bar reads a value at every move.
read -r sw sh < <(xdotool getdisplaygeometry)
for _ in $(seq 8); do
    for x in $(seq $((sw / 4)) 7 $((sw * 3 / 4))); do
        xdotool mousemove "$x" $((sh / 2))
    done
done
wait $app
