#!/usr/bin/env bash
# End-to-end check under a private X display at the size E2E_SIZE gives:
# the one-click flow with automatic gain, run on the generated profile, and
# a flow file whose step cannot run refused with its message.
# Screenshots go to build/screenshots/oneclickgain-*.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots

source "$root/scripts/e2e_common.sh"

make_files() {
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1"
    # A flow of one distance normalisation to no trace at all.
    /usr/bin/python3 -c 'import struct,sys; open(sys.argv[1],"wb").write(struct.pack("<iiiif",1,24,0,0,0.0))' \
        "$1/bad.bpm"
}

if [ "${1:-}" != "--drive" ]; then
    drive_under_xvfb oneclickgain-6-end.png 70 "$0" make_files
    ls "$work"/批量处理/demo-L1-B00.grd
    exit 0
fi

work=$2
start_with_demo_profile
xdotool mousemove 248 15 click 1                # the data processing page
sleep 1
xdotool mousemove 40 67 click 1                 # one-click processing
sleep 4
# Positions on the screen (defaults: 1366x768), the dialog centred on it.
read -r lx ly gx gy tx ty cx cy <<< "${E2E_POS:-324 450 505 286 978 279 667 591}"
xdotool mousemove "$lx" "$ly" click 1           # load a flow file
sleep 2
xdotool type --delay 20 "$work/bad.bpm"; xdotool key Return
sleep 2
import -window root "$shots/oneclickgain-1-badflow.png"
xdotool key Return                              # the message
sleep 1
xdotool mousemove "$gx" "$gy" click 1           # the gain step: its page
sleep 2
import -window root "$shots/oneclickgain-2-gainpage.png"
xdotool mousemove "$tx" "$ty" click 1           # the gain type
sleep 1
xdotool key End Up Return                       # "自动"
sleep 4
import -window root "$shots/oneclickgain-3-auto.png"
xdotool mousemove "$cx" "$cy" click 1           # confirm: this file only
sleep 20
import -window root "$shots/oneclickgain-4-result.png"
sleep 2
kill $app
