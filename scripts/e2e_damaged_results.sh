#!/usr/bin/env bash
# End-to-end check under a private X display of damaged side files: the demo
# profile with a damaged results file beside its first channel and an empty
# trace index beside its second is opened; each is refused with its message
# (the results one says where the file will be kept). An anomaly is then drawn
# on the first channel; at the next save the damaged file is kept under its
# own name with its bytes, and the new results take the ".rst" name. The empty
# index file stays as it was. Screenshots go to build/screenshots/ (or $SHOTS)
# as damaged-results-SIZE-*.png, with the folder's listing after the run as
# damaged-results-SIZE-folder.txt; E2E_SIZE picks one screen size, by default
# the run is made at 1920x1080 and 1366x768. Ribbon and panel clicks are
# positions from the window's left edge, which stay at every width.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}

source "$root/scripts/e2e_common.sh"

# Writes the demo profile and its damaged side files into the folder given.
demo_with_damaged_sides() {
    mkdir -p "$1"
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1"
    # 354 bytes that end inside the ground layer's record.
    /usr/bin/python3 -c 'import sys
sys.stdout.buffer.write(b"\x01\x01\x01" + bytes(range(256)) + b"\x07" * 95)' > "$1/demo-L1.rst"
    : > "$1/demo-L2.idx"
}

if [ "${1:-}" != "--drive" ]; then
    for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
        tag=${size%x24}
        E2E_SIZE=$size drive_under_xvfb "damaged-results-$tag-end.png" 40 "$0" demo_with_damaged_sides
        ls -l "$work" | tee "$shots/damaged-results-$tag-folder.txt"
        demo_with_damaged_sides "$work/original"
        cmp "$work/demo-L1.rst.damaged" "$work/original/demo-L1.rst"
        if cmp -s "$work/demo-L1.rst" "$work/original/demo-L1.rst"; then exit 1; fi
        [ ! -s "$work/demo-L2.idx" ]
        [ ! -e "$work/demo-L1.rst.damaged-1" ]
        echo "$tag: damaged results kept as demo-L1.rst.damaged ($(stat -c %s "$work/demo-L1.rst.damaged") bytes)," \
            "new results in demo-L1.rst ($(stat -c %s "$work/demo-L1.rst") bytes)"
        rm -rf "$work"
        trap - EXIT
    done
    exit 0
fi

work=$2
tag=$(xdotool getdisplaygeometry | tr ' ' x)
start_mirdale
hide_docks                                      # the layout the positions below are for
xdotool mousemove 115 92 click 1                # Home page: open file
sleep 2
xdotool type --delay 20 "$work"; xdotool key Return
sleep 1
xdotool type --delay 20 '"demo-L1.grd" "demo-L2.grd"'; xdotool key Return
sleep 3
import -window root "$shots/damaged-results-$tag-index-message.png"
xdotool key Return                              # 111: the empty index file
sleep 1.5
import -window root "$shots/damaged-results-$tag-results-message.png"
xdotool key Return                              # 097: where the file will be kept
sleep 3
# Panel "标注异常": draw a box in channel 1, pick "空洞" from the type menu.
xdotool mousemove 31 227 click 1; sleep 0.5
xdotool mousemove 400 330 mousedown 1 mousemove 450 360 mousemove 500 390 mousemove 550 410 mouseup 1; sleep 1
import -window root "$shots/damaged-results-$tag-anomaly-menu.png"
xdotool mousemove 591 522 click 1; sleep 3      # the save timer writes the results
import -window root "$shots/damaged-results-$tag-anomaly.png"
wait $app
