#!/usr/bin/env bash
# End-to-end check under a private X display: start Mirdale, open a generated
# profile, capture a region of the screen with "截取屏幕" (drag, Ctrl+S, save
# dialog) and compare the saved picture with the screen's own pixels; then
# open the about box and the tab menu. Screenshots go to build/screenshots/.
# The clicks are screen positions of the default 1600x1000 screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots

source "$root/scripts/e2e_common.sh"

if [ "${1:-}" != "--drive" ]; then
    drive_under_xvfb capture-end.png 45 "$0"
    # The saved region equals the screen under it (before the capture window).
    convert "$work/before.png" -crop 200x100+500+400 +repage "$work/expected.png"
    diff=$(compare -metric AE "$work/expected.png" "$work/capture.png" null: 2>&1 || true)
    identify "$work/capture.png"
    echo "differing pixels: $diff"
    [ "$diff" = "0" ]
    exit 0
fi

work=$2
start_with_demo_profile
xdotool mousemove "${CAPTURE_X:-991}" "${CAPTURE_Y:-60}"  # over "截取屏幕"
sleep 1
import -window root "$work/before.png"
cp "$work/before.png" "$shots/capture-before.png"
xdotool click 1
sleep 2
xdotool mousemove 500 400 mousedown 1
for x in 520 560 600 650 700; do xdotool mousemove $x $((400 + (x - 500) / 2)); sleep 0.1; done
xdotool mouseup 1
sleep 1
import -window root "$shots/capture-selection.png"
xdotool key ctrl+s
sleep 2
import -window root "$shots/capture-save-dialog.png"
xdotool key ctrl+a
xdotool type --delay 20 "$work/capture.png"; xdotool key Return
sleep 2
xdotool mousemove "${ABOUT_X:-1428}" "${ABOUT_Y:-14}" click 1  # the about button
sleep 2
import -window root "$shots/capture-about.png"
xdotool key Escape
sleep 1
xdotool mousemove 795 144 click 3               # the document's tab: its menu
sleep 1
import -window root "$shots/capture-tab-menu.png"
xdotool key Escape
sleep 1
