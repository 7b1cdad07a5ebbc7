#!/usr/bin/env bash
# End-to-end run under a private X display, as a user who is not root, of
# folders that cannot be made: on a small file system with no free entry
# left, and in a folder the user may not write, a one-click run cannot make
# its "批量处理" folder (080) and a new project cannot make its folder (081).
# Each is told once with the folder and the reason of the mkdir that failed,
# on a line of its own, and no folder is left. Run as root: root only
# prepares (the user "mirdale-e2e", made when missing; the small file system,
# owned by the user; the display), then the driver
# (tools/folderfaults_driver.cpp) runs the main window as that user.
# Screenshots go to build/screenshots/ (or $SHOTS) as
# folderfaults-SIZE/folders-{full,readonly}-*.png; E2E_SIZE picks one screen
# size, by default the run is made at 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
driver=$root/build/bin/mirdale_e2e_folderfaults
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
prepare_user_run "$driver"

for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    dir="$shots/folderfaults-${size%x*}"
    mkdir -p "$dir"
    for room in full readonly; do
        make_user_work folderfaults shots ro
        full=
        if [ $room = full ]; then
            need_user_disk 4m,nr_inodes=64
        fi
        start_user_display "$size"
        trap end_user_work EXIT

        log=$work/driver.log
        run_as_user "export E2E_FULL_DISK=$full;" timeout 120 "$driver" "$work" "$work/shots" \
            >"$log" 2>&1 || echo "driver ended with $?" >>"$log"
        cat "$log"
        for shot in "$work"/shots/*.png; do
            cp "$shot" "$dir/folders-$room-$(basename "$shot" .png | sed 's/^folders-//').png"
        done
        expect_match "^done"
        if [ $room = full ]; then
            expect_match "^out of room by: small file system, [0-9]* entries taken$"
            reason="磁盘已满"
        else
            expect_match "^out of room by: read-only folder (1)$"
            reason="无法写入（Permission denied）"
        fi
        expect_equal "$room: messages" "$(grep -c '^message: ' "$log")" 2
        reason_after "创建批量处理文件夹.*/data/批量处理失败！- 080$" "$reason"
        reason_after "创建项目文件夹.*/projects/T失败！- 081$" "$reason"
        expect_match "^data folder after the run: A.grd$"
        expect_match "^folder after the project: data$"

        end_user_work
        end_checks
        echo "${size%x*} $room: both folders told with the reason of the failed mkdir; none left (see $dir/)"
    done
done
