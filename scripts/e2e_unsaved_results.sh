#!/usr/bin/env bash
# End-to-end run under a private X display of results that cannot be saved:
# anomalies on a line in a read-only folder (059 with its reason once; as the
# document closes one 113 names the results file with its reason, the folder
# is made writable while it is shown and OK saves both anomalies), and a line
# whose data file is gone, where a sort of its targets and a click on an
# anomaly's handle with the pointer are refused with one 108 each and the
# close tells no unsaved results. Screenshots go to build/screenshots/ (or
# $SHOTS) as unsaved-SIZE/*.png; E2E_SIZE picks one screen size, by default
# the run is made at 1920x1080 and 1366x768. Run as root: root only prepares
# (the user "mirdale-e2e", made when missing; the folders), the driver
# (tools/unsaved_driver.cpp) runs as that user.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
prepare_user_run
for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    make_user_work unsaved data shots
    start_user_display "$size"
    trap end_user_work EXIT
    run_driver_as_user "$work/shots/unsaved-end.png" 45 "" "$root/build/bin/mirdale_e2e_unsaved" "$work/data" "$work/shots"
    cat "$log"
    mkdir -p "$shots/unsaved-${size%x*}"
    cp "$work"/shots/*.png "$shots/unsaved-${size%x*}/"
    grep -q "^done" "$log"
    # The first failed save, with its reason on a line of its own; once.
    grep -q "^message: 保存结果文件.*/readonly/R.rst失败！- 059$" "$log"
    [ "$(grep -c -- '- 059$' "$log")" = 1 ]
    # One message at the close names the results file and why.
    grep -q "^message: 文件.*/readonly/R.rst未能保存：.*- 113$" "$log"
    [ "$(grep -c '^无法写入（Permission denied）$' "$log")" = 2 ]
    grep -q "^readonly folder after closing: R.grd R.rst$" "$log"
    grep -q "^anomalies saved: 2$" "$log"
    # The gone line: one 108 from the views, one per refused command, no 112.
    [ "$(grep -c "^message: 数据文件.*/gone/G.grd已不存在（已被删除、移走或无法访问）！- 108$" "$log")" = 3 ]
    grep -q "^first target after the sort: 700$" "$log"
    grep -q "^modified before closing: 0$" "$log"
    ! grep -q -- "- 112$" "$log"
    grep -q "^results file unchanged: 1$" "$log"
    [ "$(grep -c '^message: ' "$log")" = 5 ]
    end_user_work
done
