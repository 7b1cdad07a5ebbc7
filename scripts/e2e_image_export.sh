#!/usr/bin/env bash
# End-to-end check under a private X display: open a generated two-channel
# profile with layers, an anomaly, a target, a note and marks; export it as
# pictures from the application menu ("导出剖面": both sections, PNG, merged
# channels, 500 traces a picture) while scrolling the profile; then save the
# profile pane with "保存图像". Screenshots and the exported pictures go to
# build/screenshots/. The clicks are screen positions of the default
# 1600x1000 screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"

# The demo profile with its results in $1, and a temporary folder of its own.
demo_with_results() {
    demo_with_tmp "$1"
    g++ -std=c++17 -fPIC -O1 -I"$root" $(pkg-config --cflags Qt5Gui) "$root/tools/make_demo_results.cpp" \
        -o "$1/make_demo_results" -L"$root/build/bin" -lmirdale_core $(pkg-config --libs Qt5Gui) \
        -Wl,-rpath,"$root/build/bin"
    QT_QPA_PLATFORM=offscreen "$1/make_demo_results" "$1"
}

if [ "${1:-}" != "--drive" ]; then
    E2E_SIZE=1600x1000x24 drive_under_xvfb imgexport-end.png 70 "$0" demo_with_results
    top="$work/demo-L1-demo-L2-图形图像/demo-L1-demo-L2-导出剖面"
    rm -rf "$shots/imgexport-pictures"
    cp -r "$top" "$shots/imgexport-pictures"
    identify "$top"/CH01/*.png "$top"/CH02/*.png "$top"/*.png
    identify "$shots/imgexport-pane.png"
    exit 0
fi

work=$2
# A private temporary folder keeps the single-instance guard of other runs apart.
export TMPDIR=$work/tmp
start_mirdale
click 88 15                                      # Home page
open_demo_profile
import -window root "$shots/imgexport-open.png"
click 32 14 1.5                                  # application menu
click 68 220 2                                   # export profile
click 902 402 0.5                                # merge channels
click 674 458 0.7; xdotool key Down Down Return; sleep 0.5   # view: profile and output
click 939 458 0.7; xdotool key Down Return; sleep 0.5        # format: png
xdotool mousemove 939 563 click --repeat 3 1; sleep 0.3
xdotool type --delay 30 "500"; sleep 0.5                     # 500 traces a picture
import -window root "$shots/imgexport-dialog.png"
click 627 615 0.3                                # confirm: the job starts
xdotool mousemove 1200 400 mousedown 1          # scroll meanwhile: drag the profile
for x in 1100 1000 900 800 700; do xdotool mousemove $x 400; sleep 0.1; done
xdotool mouseup 1
sleep 6
import -window root "$shots/imgexport-done.png"  # "导出剖面完成！"
xdotool key Return; sleep 1
click 898 69 2                                   # save image
xdotool key ctrl+a; xdotool type --delay 20 "$shots/imgexport-pane.png"; xdotool key Return; sleep 2
import -window root "$shots/imgexport-saved.png"
