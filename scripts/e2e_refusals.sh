#!/usr/bin/env bash
# End-to-end run under a private X display of failures that must name what
# failed: a new project whose second data file goes away before it is copied
# (no project is left or opened), a merge whose output runs out of room (the
# output is named, 003 with its reason), a segment normalisation of a profile without marks
# (095, nothing made) and a KML export of anomalies beyond a short trace index
# (how many were left out); then messages that give their reason on a line of
# its own: a step output on a full disk (001 alone, not the trace index it
# would lack, where a small file system can be mounted), a step on an input removed since it was opened (010), marks
# removed in a read-only folder (026), a field-file conversion whose files
# are all refused (the closing message says none could be made), a step under
# a file-size limit (082), an output whose folder goes read-only while its job
# runs (001; no working file left once the program closed) and one-click
# processing under a file-size limit (084 once, nothing run) and on a disk
# that fills part way (054, nothing opened; the first channel's output kept). Screenshots go to
# build/screenshots/ (or $SHOTS) as refusals-SIZE-*.png; E2E_SIZE picks one
# screen size, by default the run is made at 1920x1080 and 1366x768. Run as
# root: root only prepares (the user "mirdale-e2e", made when missing; the
# folders; a small file system that fills up, where one can be mounted), the
# driver (tools/refusals_driver.cpp) runs as that user.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
prepare_user_run
for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    make_user_work refusals data shots
    mount_user_disk 16m
    start_user_display "$size"
    trap end_user_work EXIT
    run_driver_as_user "$work/shots/refusals-end.png" 120 "${full:+export MIRDALE_FULLDISK=$full;}" \
        "$root/build/bin/mirdale_e2e_refusals" "$work/data" "$work/shots"
    cat "$log"
    mkdir -p "$shots/refusals-${size%x*}"
    cp "$work"/shots/*.png "$shots/refusals-${size%x*}/"
    # What the program left once it closed: the output's working file went
    # when its folder could be written again.
    placed_left=$(ls -A "$work/data/placed" | tr '\n' ' ')
    echo "placed folder after close: $placed_left"
    [ "$placed_left" = "R.grd " ]
    grep -q "^done" "$log"
    grep -q "^message: 拷贝文件.*/field/B.grd失败！- 042" "$log"
    # One message: its second line says that no project was made.
    grep -q "^项目.*/projects/T/T.prj未创建，本次拷贝的文件均已删除！" "$log"
    # The folders made for it went with it.
    grep -q "^project folder: $" "$log"
    grep -q "^project data: $" "$log"
    grep -q "^projects open: 0" "$log"
    # A refused write of the merge is told as one, with its reason.
    grep -q "^message: 创建数据文件.*/merged/AB.grd失败！- 003$" "$log"
    grep -q "^文件超过文件系统允许的大小$" "$log"
    grep -q "^merge output folder: $" "$log"
    grep -q "^message: 分段规范参数无效，数据文件.*/field/A.grd未处理！- 095" "$log"
    grep -q "^field folder: A.grd B.grd$" "$log"
    grep -q "^message: 导出KML文件完成，3个异常无位置，未导出！" "$log"
    grep -q "^kml placemarks: 1" "$log"
    # The reason of a failed copy on a line of its own.
    grep -q "^文件不存在$" "$log"
    # The removed input is told of once: its document does not say 108 after 010.
    messages=12
    if ! grep -q "^full disk: no file system of its own" "$log"; then
        messages=13 # the output's 001 alone
        grep -q "^message: 创建数据文件.*/F-P00.grd失败！- 001$" "$log"
        grep -q "^磁盘已满$" "$log"
        # Only that: not the trace index the output that was not made lacks.
        expect_no_match "^message: 复制文件.*/F.idx失败"
        # The folder made for the output went with it.
        grep -q "^full disk folder: F.grd F.idx$" "$log"
    fi
    grep -q "^message: 打开数据文件.*/gone/C.grd失败！- 010$" "$log"
    expect_no_match "^message: 数据文件.*/gone/C.grd已不存在"
    grep -q "^文件已不存在（已被删除、移走或无法访问）$" "$log"
    grep -q "^gone folder: $" "$log"
    grep -q "^message: 打开数据文件.*/readonly/M.grd失败！- 026$" "$log"
    reason_after "打开数据文件.*/readonly/M.grd失败！- 026$" "无法写入（Permission denied）"
    grep -q "^marks left: 2$" "$log"
    [ "$(grep -c '^message: 打开数据文件.*/fieldfiles/[PQ].grd失败！- 052$' "$log")" = 2 ]
    [ "$(grep -c '^文件头中每道采样点数为0$' "$log")" = 2 ]
    grep -q "^message: 没有数据文件能够生成现场文件！$" "$log"
    # A step under a file-size limit: 082 with its reason, nothing made.
    grep -q "^message: 创建处理文件.*/limit/S-P00.grd失败！- 082$" "$log"
    grep -q "^size limit folder: S.grd$" "$log"
    # An output whose folder went read-only while its job ran.
    grep -q "^message: 创建数据文件.*/placed/R-P00.grd失败！- 001$" "$log"
    reason_after "创建数据文件.*/placed/R-P00.grd失败！- 001$" "无法写入（Permission denied）"
    # One-click with the second channel past the limit: its mean trace
    # cannot be written; told once with the user's file and why, the confirm
    # refused, no private file named, nothing run, opened or left.
    [ "$(grep -c "^message: 批量处理数据文件.*/oneclick/O-2.grd失败！- 084$" "$log")" = 1 ]
    grep -A1 "^message: 批量处理数据文件.*/oneclick/O-2.grd失败！- 084$" "$log" | grep -q "^文件超过文件系统允许的大小$"
    grep -q "^oneclick dialog: still open$" "$log"
    expect_no_match "^message: .*/oneclick/O-[12].grd失败！- 054"
    expect_no_match "batch.grd"
    expect_no_match "/mirdale-"
    grep -q "^oneclick folder: O-1.grd O-2.grd$" "$log"
    grep -q "^documents opened: 0$" "$log"
    # One-click on a disk that fills while the second channel is copied: the
    # user's file and why, once; no document opens, and the first channel's
    # finished output stays in its batch folder.
    if ! grep -q "^oneclick full disk: no file system of its own" "$log"; then
        messages=$((messages + 1))
        grep -A1 "^message: 拷贝文件.*/批量处理/P-2-B00.grd失败！- 054$" "$log" | grep -q "^磁盘已满$"
        expect_no_match "^oneclick full disk dialog: still open$"
        grep -q "^oneclick full disk folder: P-1.grd P-2.grd 批量处理$" "$log"
        grep -q "^documents opened on the full disk: 0$" "$log"
    fi
    [ "$(grep -c '^message: ' "$log")" = "$messages" ]
    end_checks
    end_user_work
done
