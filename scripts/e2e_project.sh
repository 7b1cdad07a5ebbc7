#!/usr/bin/env bash
# End-to-end run of the project shell under a private X display: "新建项目"
# on the ribbon with two generated processed profiles, a third imported
# through the project dock's "导入" on "雷达数据"; interpretation results are
# written beside the project's copies (importing copies the data and ".idx"
# only); one profile opens from the project dock, its anomalies show in the
# anomaly dock and a double click picks one; "关闭项目" closes the project
# and its document. Screenshots go to build/screenshots/project-*.png. The
# clicks are screen positions of the default 1600x1000 screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots
# shellcheck source=e2e_common.sh
. "$root/scripts/e2e_common.sh"

if [ "${1:-}" != "--drive" ]; then
    drive_under_xvfb project-end.png 55 "$0"
    data=$work/projects/DemoProj/雷达数据
    for f in demo-L1.grd demo-L2.grd extra-L1.grd; do test -f "$data/$f"; done
    test "$(stat -c %s "$work/projects/DemoProj/DemoProj.prj")" -eq $((1028 + 10))
    echo "project created, imported into, opened and closed (see $shots/project-*.png)"
    exit 0
fi

work=$2
data=$work/projects/DemoProj/雷达数据
mkdir -p "$work/more" "$work/projects"
/usr/bin/python3 "$root/scripts/make_demo_profile.py" "$work/more" extra-L
g++ -std=c++17 -fPIC -O1 -I"$root" $(pkg-config --cflags Qt5Gui) "$root/tools/make_demo_results.cpp" \
    -o "$work/make_demo_results" -L"$root/build/bin" -lmirdale_core $(pkg-config --libs Qt5Gui) \
    -Wl,-rpath,"$root/build/bin"
start_mirdale
shot() { import -window root "$shots/project-$1.png"; }

click 39 69 2                                    # 新建项目
click 783 170 0.3; xdotool key ctrl+a; xdotool type --delay 10 "$work/projects"
click 789 673 0.3; xdotool type --delay 10 "Tunnel K1"
click 680 751 2                                  # 添加文件
xdotool type --delay 10 "$work"; xdotool key Return; sleep 1
xdotool type --delay 10 '"demo-L1.grd" "demo-L2.grd"'; xdotool key Return; sleep 1
click 783 208 0.3; xdotool key ctrl+a; xdotool type --delay 10 "DemoProj"
shot new-dialog
click 899 751 4                                  # 确认: the project is created and opened
QT_QPA_PLATFORM=offscreen "$work/make_demo_results" "$data"
shot created

xdotool mousemove 71 259 click 3; sleep 1         # right click "雷达数据"
shot folder-menu
click 100 272 2                                  # 导入
xdotool type --delay 10 "$work/more"; xdotool key Return; sleep 1
xdotool type --delay 10 '"extra-L1.grd"'; xdotool key Return; sleep 3
shot imported

xdotool mousemove 107 279 click --repeat 2 --delay 80 1; sleep 5   # open demo-L1.grd
shot opened
xdotool mousemove 89 612 click --repeat 2 --delay 80 1; sleep 2    # its anomaly
shot anomaly-picked
click 114 68 3                                   # 关闭项目
shot closed
sleep 30
