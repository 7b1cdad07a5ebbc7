#!/usr/bin/env bash
# End-to-end run of in-place edits of channel files that cannot be made, as a
# user who is not root, under a private X display with a window manager
# (openbox). Run as root: root only prepares (the user "mirdale-e2e", made
# when missing; a 3 MB tmpfs; folders owned by the user), then the driver
# (tools/headeredits_driver.cpp) runs the main window as that user and prints
# what was told and the files before and after:
#  1. a protected (0444) channel file: a mark (027), "删除废道" (031),
#     "文件参数" with a new chainage (029) and with a new note only (032),
#     each with why; no file changes;
#  2. a one-channel profile under a file size limit below its header: the
#     header write goes out in part and is put back (118, with why);
#  3. "删除废道" on a profile of 20,000 traces a channel on the nearly full
#     tmpfs: the new index cannot be written (118 naming the index, "磁盘已满").
# Screenshots go to build/screenshots/ (or $SHOTS) as headeredits-SIZE/;
# E2E_SIZE picks one screen size, by default 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
driver=$root/build/bin/mirdale_e2e_headeredits
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
prepare_user_run "$driver"

# Checks that the files of a step were printed alike before and after.
unchanged() {
    if ! diff <(sed -n "s/^$1 before: //p" "$log" | grep -v '^filler ') \
        <(sed -n "s/^$1 after: //p" "$log" | grep -v '^filler '); then
        fail "the files of \"$1\" changed"
    fi
    [ -n "$(sed -n "s/^$1 before: //p" "$log")" ] || fail "no files of \"$1\""
}

for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    make_user_work headeredits data shots
    mount_user_disk 3m
    start_user_display "$size"
    trap end_user_work EXIT

    log=$work/main.log
    # shellcheck disable=SC2206 # the folder, or nothing
    run_as_user "" timeout 300 "$driver" "$work/data" "$work/shots" ${full:+"$full"} >"$log" 2>&1 \
        || echo "driver ended with $?" >>"$log"
    cat "$log"
    expect_match "^done"
    refusal="无法写入（Permission denied）"
    reason_after "打开数据文件.*/protected/P1.grd失败！- 027$" "$refusal"
    reason_after "打开数据文件.*/protected/P1.grd失败！- 031$" "$refusal"
    reason_after "打开数据文件.*/protected/P1.grd失败！- 029$" "$refusal"
    reason_after "打开数据文件.*/protected/P1.grd失败！- 032$" "$refusal"
    [ "$(grep -c '^message: ' "$log")" -ge 5 ] || fail "too few messages"
    unchanged protected
    reason_after "数据文件.*/limit/L.grd未能改写，各通道保持原样！- 118$" "文件超过文件系统允许的大小"
    unchanged limit
    if [ -n "$full" ]; then
        reason_after "索引文件.*/full/long/D1.idx未能改写，各通道保持原样！- 118$" "磁盘已满"
        unchanged fulldisk
    else
        echo "full disk: skipped (no tmpfs can be mounted here)"
    fi

    mkdir -p "$shots/headeredits-${size%x*}"
    cp "$work"/shots/*.png "$shots/headeredits-${size%x*}/" 2>/dev/null || true
    end_user_work
    echo "${size%x*}: checked (see $shots/headeredits-${size%x*}/)"
done
end_checks
echo "every in-place edit that cannot be made is told with its code, file and reason, and changes nothing"
