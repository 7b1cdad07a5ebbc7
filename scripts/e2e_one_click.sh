#!/usr/bin/env bash
# End-to-end check under a private X display: open a generated two-channel
# profile, compose and preview its one-click flow, add two more generated
# files for batch processing, run the flow and read the result's history.
# Screenshots go to build/screenshots/oneclick-*.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots

source "$root/scripts/e2e_common.sh"

make_profiles() {
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1"
    mkdir -p "$1/more"
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1/more" "more-"
}

if [ "${1:-}" != "--drive" ]; then
    drive_under_xvfb oneclick-8-end.png 75 "$0" make_profiles
    ls "$work"/批量处理/demo-L1-B00.grd "$work"/more/批量处理/more-2-B00.grd
    exit 0
fi

work=$2
start_with_demo_profile
xdotool mousemove 248 15 click 1                # the data processing page
sleep 1
xdotool mousemove 40 67 click 1                 # one-click processing
sleep 4
xdotool mousemove 620 313 click 1               # the filter step: its page
sleep 1
import -window root "$shots/oneclick-1-dialog.png"
xdotool mousemove 553 706 click 1               # preview
sleep 6
import -window root "$shots/oneclick-2-preview.png"
xdotool mousemove 553 706 click 1               # undo
sleep 3
xdotool mousemove 872 706 click 1               # confirm's menu
sleep 1
xdotool key Down Down Return                    # add other files
sleep 2
click_in "选择文件" 170 655                      # add
sleep 2
xdotool type --delay 20 "$work/more"; xdotool key Return
sleep 1
xdotool type --delay 20 '"more-1.grd" "more-2.grd"'; xdotool key Return
sleep 2
import -window root "$shots/oneclick-3-files.png"
click_in "选择文件" 400 655                      # confirm
sleep 0.3
import -window root "$shots/oneclick-4-progress.png"
sleep 20
import -window root "$shots/oneclick-5-result.png"
xdotool mousemove 98 15 click 1                 # home page
sleep 1
import -window root "$shots/oneclick-6-home.png"
xdotool mousemove 279 67 click 1     # processing history
sleep 3
import -window root "$shots/oneclick-7-history.png"
xdotool key Escape
sleep 1
kill $app
