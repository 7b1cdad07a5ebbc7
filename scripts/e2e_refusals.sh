#!/usr/bin/env bash
# End-to-end run under a private X display of failures that must name what
# failed: a new project whose second data file goes away before it is copied
# (no project is left or opened), a merge whose output runs out of room (the
# output is named, 023), a segment normalisation of a profile without marks
# (095, nothing made) and a KML export of anomalies beyond a short trace index
# (how many were left out). Screenshots go to build/screenshots/ (or $SHOTS)
# as refusals-SIZE-*.png; E2E_SIZE picks one screen size, by default the run
# is made at 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    work=$(mktemp -d)
    mkdir -p "$shots/refusals-${size%x*}" "$work/home"
    HOME=$work/home XDG_CONFIG_HOME=$work/home XSHOT_SIZE=$size \
        "$root/scripts/xshot.sh" "$shots/refusals-${size%x*}/refusals-end.png" 60 \
        "$root/build/bin/mirdale_e2e_refusals" "$work" "$shots/refusals-${size%x*}" | tee "$work/xshot.txt"
    log=$(sed -n 's/.*program log: \(.*\))$/\1/p' "$work/xshot.txt")
    cat "$log"
    rm -rf "$work"
    grep -q "^done" "$log"
    grep -q "^message: 拷贝文件.*/field/B.grd失败！- 042" "$log"
    # One message: its second line says that no project was made.
    grep -q "^项目.*/projects/T/T.prj未创建，本次拷贝的文件均已删除！" "$log"
    # The folders made for it went with it.
    grep -q "^project folder: $" "$log"
    grep -q "^project data: $" "$log"
    grep -q "^projects open: 0" "$log"
    grep -q "^message: 打开数据文件.*/merged/AB.grd失败！- 023" "$log"
    grep -q "^merge output folder: $" "$log"
    grep -q "^message: 分段规范参数无效，数据文件.*/field/A.grd未处理！- 095" "$log"
    grep -q "^field folder: A.grd B.grd$" "$log"
    grep -q "^message: 导出KML文件完成，3个异常无位置，未导出！" "$log"
    grep -q "^kml placemarks: 1" "$log"
    [ "$(grep -c '^message: ' "$log")" = 4 ]
done
