#!/usr/bin/env bash
# End-to-end check of interpretation by panel and menus under a private X
# display: open a generated two-channel profile, mark an anomaly, place two
# targets, add a note, track the ground, delete a target from its context
# menu and set the left ruler's main interval; close the document, open it
# again and check that everything is back. Screenshots into build/screenshots/
# (panel-*.png). Positions are screen positions of the default 1600x1000
# screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots

. "$root/scripts/e2e_common.sh"
if [ "${1:-}" != "--drive" ]; then
    drive_under_xvfb panel-final.png 75 "$0"
    ls -l "$work"/demo-L1.rst
    # the tracked ground line makes the results file large
    [ "$(stat -c %s "$work"/demo-L1.rst)" -gt 10000 ]
    exit 0
fi

work=$2
start_mirdale
hide_docks                                      # the layout the positions below are for
open_demo_profile
# Panel "标注异常": draw a box in channel 1, pick "空洞" from the type menu.
xdotool mousemove 31 227 click 1; sleep 0.5
xdotool mousemove 400 380 mousedown 1 mousemove 450 420 mousemove 500 460 mousemove 550 480 mouseup 1; sleep 1
import -window root "$shots/panel-anomaly-menu.png"
xdotool mousemove 591 592 click 1; sleep 0.5
# Panel "标注目标": pick "钢筋" from the type bar, place two targets.
xdotool mousemove 31 266 click 1; sleep 1
import -window root "$shots/panel-target-types.png"
xdotool mousemove 98 259 click 1; sleep 0.5
xdotool mousemove 800 300 click 1; sleep 0.5
xdotool mousemove 950 300 click 1; sleep 0.5
# Panel "添加说明": a note with its text.
xdotool mousemove 31 305 click 1; sleep 0.5
xdotool mousemove 1100 400 click 1; sleep 1.5
import -window root "$shots/panel-note-dialog.png"
xdotool mousemove 829 334 click 1; xdotool key ctrl+a; xdotool type --delay 30 "note1"
xdotool mousemove 840 584 click 1; sleep 0.5                # 确定
# Panel "地面追踪": right click, "追踪正相".
xdotool mousemove 31 426 click 1; sleep 0.5
xdotool mousemove 700 300 click 1; sleep 0.3; xdotool click 3; sleep 1
import -window root "$shots/panel-track-menu.png"
xdotool mousemove 753 312 click 1; sleep 4
import -window root "$shots/panel-tracked.png"
# Select the second target, delete it from its context menu.
xdotool mousemove 950 300 click 1; sleep 0.3; xdotool click 3; sleep 0.8
xdotool mousemove 1000 311 click 1; sleep 0.5
# Context menu of channel 2: 左标尺 > 属性; main interval 10.
xdotool mousemove 600 700 click 1; sleep 0.3; xdotool click 3; sleep 0.8
xdotool mousemove 650 890; sleep 0.3; xdotool mousemove 655 893; sleep 1
xdotool mousemove 790 893; sleep 0.3; xdotool mousemove 800 930; sleep 0.2; xdotool mousemove 802 970; sleep 0.3
xdotool click 1; sleep 1
import -window root "$shots/panel-ruler-dialog.png"
xdotool mousemove 829 485 click 1; xdotool key ctrl+a; xdotool type "10"; xdotool key Return; sleep 0.5
xdotool mousemove 867 583 click 1; sleep 1
import -window root "$shots/panel-before-close.png"
# Close the document and open it again.
xdotool mousemove 1576 144 click 1; sleep 1.5
open_demo_profile
import -window root "$shots/panel-reopened.png"
kill $app
