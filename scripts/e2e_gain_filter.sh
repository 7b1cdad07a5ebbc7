#!/usr/bin/env bash
# End-to-end check under a private X display of the given size (E2E_SIZE,
# default 1600x1000x24): open the generated demo profile,
# click a trace, preview and confirm an exponential gain, then filter the
# result band-pass with both spectra shown and confirm. Screenshots go to
# build/screenshots/. Ribbon clicks are positions on the default 1600x1000
# screen; dialog clicks are relative to the dialog's window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots

# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"

if [ "${1:-}" != "--drive" ]; then
    drive_under_xvfb e2e-filter-result.png 60 "$0"
    ls "$work"/demo-L1-P00.grd "$work"/demo-L2-P00.grd "$work"/demo-L1-P01.grd "$work"/demo-L2-P01.grd
    exit 0
fi

work=$2
start_with_demo_profile
import -window root "$shots/e2e-profile.png"
xdotool mousemove 691 346 click 1               # a trace of channel 1
sleep 1
processing_page
xdotool mousemove 330 67 click 1                # gain
sleep 2
click_in "增益调节" 427 238                      # gain type
sleep 1
xdotool key End Return                          # exponential
sleep 1
click_in "增益调节" 420 277 "--repeat 3 1"       # exponent
xdotool type 12; xdotool key Tab
sleep 1
click_in "增益调节" 372 515                      # preview
sleep 2
import -window root "$shots/e2e-gain-preview.png"
click_in "增益调节" 372 554                      # confirm
sleep 5
import -window root "$shots/e2e-gain-result.png"
xdotool mousemove 691 346 click 1               # a trace of the gained profile
sleep 1
xdotool mousemove 260 67 click 1                # filter
sleep 2
click_in "数字滤波" 783 544                      # preview
sleep 2
import -window root "$shots/e2e-filter-preview.png"
click_in "数字滤波" 783 579                      # confirm
wait $app
