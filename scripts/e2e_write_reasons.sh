#!/usr/bin/env bash
# End-to-end run under a private X display of writes that fail, each told
# with its code, the user's file and why on a line of its own: the amplitude
# export on a full small file system (088; where one can be mounted), the
# profile pictures and the anomaly report under a file-size limit (073, 083:
# the report is not written without its picture and not told as written),
# and, into a read-only folder, the anomaly workbook (071), positions (089),
# KML (090), the profile picture (091), the screen capture (114), the file
# parameters (032) and the settings at close (115, told once). Failed
# exports leave no folder. Screenshots go to build/screenshots/ (or $SHOTS)
# as writereasons-SIZE/*.png; E2E_SIZE picks one screen size, by default the
# run is made at 1920x1080 and 1366x768. Run as root: root only prepares (the
# user "mirdale-e2e", made when missing; the folders; a small file system,
# where one can be mounted), the driver (tools/writereasons_driver.cpp) runs
# as that user.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
prepare_user_run
for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    make_user_work writereasons data shots
    mount_user_disk 16m
    start_user_display "$size"
    trap end_user_work EXIT
    run_driver_as_user "$work/shots/writereasons-end.png" 120 "${full:+export MIRDALE_FULLDISK=$full;}" \
        "$root/build/bin/mirdale_e2e_writereasons" "$work/data" "$work/shots"
    cat "$log"
    mkdir -p "$shots/writereasons-${size%x*}"
    cp "$work"/shots/*.png "$shots/writereasons-${size%x*}/"
    grep -q "^done" "$log"
    grep -q "^closed" "$log"
    if grep -q "^full disk: no small file system here" "$log"; then
        echo "full disk: skipped (no small file system can be mounted here)"
    else
        [ "$(grep -c '^message: 创建CSV文件.*/field/F-报告报表/F-导出振幅/F-[0-9]*.csv失败！- 088$' "$log")" -ge 1 ]
        reason_after '创建CSV文件.*/F-1.csv失败！- 088$' "磁盘已满"
        grep -q "^amplitude export folder: none$" "$log"
    fi
    reason_after '保存图片.*/limit/L-图形图像/L-导出剖面/L-1.jpg失败！- 073$' "文件超过文件系统允许的大小"
    grep -q "^picture export folder: none$" "$log"
    reason_after "创建报告失败, 保存报告.*/limit/L-异常报告.docx失败！- 083$" "文件超过文件系统允许的大小"
    grep -q "^anomaly report: none$" "$log"
    if grep -q "已写入的报告" "$log"; then echo "a report told as written" >&2; exit 1; fi
    # What the system tells a user who may not write the folder.
    refusal="无法写入（Permission denied）"
    reason_after "保存报表.*/ro/R-异常报表.xlsx失败！- 071$" "$refusal"
    reason_after "创建异常位置文件.*/ro/R-位置列表.csv失败！- 089$" "$refusal"
    reason_after "创建KML文件.*/ro/R-异常.kml失败！- 090$" "$refusal"
    reason_after "保存图像.*/ro/R.jpg失败！- 091$" "$refusal"
    reason_after "保存截图.*/ro/shot.png失败！- 114$" "$refusal"
    reason_after "打开数据文件.*/ro-field/R.grd失败！- 032$" "$refusal"
    grep -q "^read-only folder entries: $" "$log"
    [ "$(grep -c '^message: 保存设置文件.*/Vesk/Mirdale.conf失败！- 115$' "$log")" = 1 ]
    reason_after "保存设置文件.*/Vesk/Mirdale.conf失败！- 115$" "$refusal"
    end_checks
    end_user_work
    echo "${size%x*}: every failed write told with its code, file and reason; no folder or report left (see $shots/writereasons-${size%x*}/)"
done
