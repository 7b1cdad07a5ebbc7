#!/usr/bin/env bash
# End-to-end run under a private X display of data files that change or cannot
# be written under an open document: a running average whose output runs out
# of room after its document opened (one message, the document closes, nothing
# of the output stays, and the next run gets the same name), a 3,000-trace line
# cut to 100 traces and then deleted while it is shown (one message each, the
# picture stays, no side file beside the gone file, an anomaly drawn on it with
# the pointer refused, the anomaly marked before it went told unsaved as it
# closes), and a file of one trace
# that keeps it. Screenshots go to build/screenshots/ (or $SHOTS) as
# changedfile-SIZE/*.png; E2E_SIZE picks one screen size, by default the run is
# made at 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    work=$(mktemp -d)
    mkdir -p "$shots/changedfile-${size%x*}" "$work/home"
    HOME=$work/home XDG_CONFIG_HOME=$work/home XSHOT_SIZE=$size \
        run_under_xshot "$shots/changedfile-${size%x*}/changedfile-end.png" 45 \
        "$root/build/bin/mirdale_e2e_changedfile" "$work" "$shots/changedfile-${size%x*}"
    cat "$log"
    rm -rf "$work"
    grep -q "^done" "$log"
    grep -q "^message: 创建数据文件.*/field/proc/A-P00.grd失败！- 001" "$log"
    grep -q "^documents after the failed run: A$" "$log"
    grep -q "^output folder after the failed run: $" "$log"
    grep -q "^documents after the next run: A A-P00$" "$log"
    grep -q "^output folder after the next run: A-P00.grd A-P00.idx$" "$log"
    grep -q "^message: 数据文件.*/field/A.grd已被截短（现有100道，打开时3000道），请关闭后重新打开！- 108" "$log"
    [ "$(grep -c "^message: 数据文件.*/field/A.grd已不存在（已被删除、移走或无法访问）！- 108" "$log")" = 2 ]
    grep -q "^anomalies after drawing: 1$" "$log"
    grep -q "^message: 数据文件.*/field/A.grd已不存在，该通道的解释结果未能保存：.*- 112$" "$log"
    grep -q "^field folder after closing: A.idx proc$" "$log"
    grep -q "^message: 数据文件.*/field/B.grd只剩这一道，不能删除！- 109" "$log"
    grep -q "^B size: 1536$" "$log"
    [ "$(grep -c '^message: ' "$log")" = 6 ]
done
