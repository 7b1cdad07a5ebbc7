#!/usr/bin/env bash
# End-to-end check under a private X display: open a profile of 1500 traces
# and look at the image-export dialog, close the profile, open one of 5000
# traces and export it. The dialog must offer the new profile's name, folder
# and traces 1 to 5000, and the pictures must be named after it. Screenshots
# go to build/screenshots/. Clicks are positions on the default 1600x1000
# screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots
source "$root/scripts/e2e_common.sh"

if [ "${1:-}" != "--drive" ]; then
    make_two() {
        /usr/bin/python3 "$root/scripts/make_nav_profile.py" "$1/pa.grd" 1500
        /usr/bin/python3 "$root/scripts/make_nav_profile.py" "$1/pb.grd" 5000
    }
    drive_under_xvfb reopen-end.png 60 "$0" make_two
    pictures=$(cd "$work" && find . -name '*.jpg' | sort)
    echo "$pictures"
    [ "$pictures" = "$(printf './pb-图形图像/pb-导出剖面/pb-%d.jpg\n' 1 2 3)" ]
    exit 0
fi

work=$2
start_mirdale
open_files '"pa.grd"'
xdotool mousemove 32 14 click 1; sleep 1.5       # application menu
xdotool mousemove 68 220 click 1; sleep 2        # export profile
import -window root "$shots/reopen-dialog-a.png"
xdotool key Escape; sleep 1
xdotool mousemove 1576 144 click 1; sleep 3      # close the profile's tab
open_files '"pb.grd"'
xdotool mousemove 32 14 click 1; sleep 1.5
xdotool mousemove 68 220 click 1; sleep 2
import -window root "$shots/reopen-dialog-b.png" # pb, 1 to 5000, 2000 a picture
xdotool mousemove 627 601 click 1; sleep 12      # confirm: the job runs
import -window root "$shots/reopen-exported.png" # "导出剖面完成！"
