#!/usr/bin/env bash
# End-to-end check under a private X display: open the generated demo profile,
# fit a rebar hyperbola with the velocity estimation by the wheel, preview
# and confirm the migration with the fitted velocity and width, then cut a
# range dragged on the radargram. Screenshots go to build/screenshots/.
# Ribbon clicks are positions on the default 1600x1000 screen; dialog clicks
# are relative to the dialog's window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots

source "$root/scripts/e2e_common.sh"

if [ "${1:-}" != "--drive" ]; then
    drive_under_xvfb e2e-cut-result.png 70 "$0"
    ls "$work"/demo-L1-P00.grd "$work"/demo-L1-P01.grd
    exit 0
fi

work=$2
apex="424 291"                                  # apex of a rebar hyperbola, channel 1

start_mirdale
hide_docks                                      # the layout the positions below are for
open_demo_profile
processing_page
xdotool mousemove 829 69 click 1                # velocity estimation
sleep 2
xdotool mousemove $apex
xdotool click --repeat 40 --delay 30 4          # wheel up to the reflection's width
sleep 1
import -window root "$shots/e2e-velocity-fitted.png"
click_in "波速估计" 20 20
xdotool key Escape                              # closed: the tool ends
sleep 1

xdotool mousemove 759 69 click 1                # migration
sleep 2
xdotool mousemove $apex
xdotool click --repeat 90 --delay 20 4          # velocity up
xdotool keydown shift
xdotool click --repeat 38 --delay 20 4          # width up
xdotool keyup shift
sleep 1
import -window root "$shots/e2e-migration-fitted.png"
click_in "偏移归位" 65 274                       # preview
sleep 4
import -window root "$shots/e2e-migration-preview.png"
click_in "偏移归位" 179 274                      # confirm
sleep 10
import -window root "$shots/e2e-migration-result.png"

xdotool mousemove 160 15 click 1                # the data editing page
sleep 1
xdotool mousemove 190 69 click 1                # cut profile
sleep 2
xdotool mousemove 840 280 mousedown 1           # inside the range around the clicked trace, above the dialog
for x in $(seq 830 -10 500); do xdotool mousemove $x 280; sleep 0.02; done
xdotool mouseup 1
sleep 1
import -window root "$shots/e2e-cut-dragged.png"
click_in "剖面截取" 60 150                       # confirm
sleep 5
wait $app
