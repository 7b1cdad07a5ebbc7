#!/usr/bin/env bash
# End-to-end run under a private X display, as a user who is not root, of a
# removal the system refuses: a new project copies A.grd, then the radar
# data folder is made read-only while the large B.grd is copied, so B's copy
# is refused its name and the copy of A cannot be taken away again. The
# creation's message names that copy with the reason and does not say that
# every copy went; the copy is left empty, stays while the folder refuses,
# and the next start-up removes it. Run as root: root only prepares (the
# user "mirdale-e2e", made when missing; the display), then the driver
# (tools/removals_driver.cpp) runs the main window as that user.
# Screenshots go to build/screenshots/ (or $SHOTS) as removals-SIZE/*.png;
# E2E_SIZE picks one screen size, by default 1920x1080 and 1366x768.
# DRIVER: the driver (default build-san/bin/mirdale_e2e_removals).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
driver=${DRIVER:-$root/build-san/bin/mirdale_e2e_removals}
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
prepare_user_run "$driver"

for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    dir="$shots/removals-${size%x*}"
    mkdir -p "$dir"
    make_user_work removals shots
    chown "$user:" "$work"
    start_user_display "$size"
    trap end_user_work EXIT

    log=$work/driver.log
    run_as_user "export ASAN_OPTIONS=detect_leaks=0;" timeout 180 "$driver" "$work" "$work/shots" >"$log" 2>&1 || echo "driver ended with $?" >>"$log"
    cat "$log"
    cp "$work"/shots/*.png "$dir/"
    expect_match "^done"
    expect_match "^radar data folder made read-only while B was copied: 1$"
    expect_equal "messages" "$(grep -c '^message: ' "$log")" 1
    expect_match "^message: 拷贝文件.*/projects/T/雷达数据/B.grd失败！- 042$"
    expect_text "项目$work/projects/T/T.prj未创建，本次拷贝的文件中以下1个未能删除："
    expect_no_match "均已删除"
    expect_text "删除文件$work/projects/T/雷达数据/A.grd失败！- 123"
    expect_equal "lines after the copy of A" \
        "$(grep -A1 -F "删除文件$work/projects/T/雷达数据/A.grd失败！- 123" "$log" | sed -n 2p)" \
        "无法写入（Permission denied）"
    expect_match "^copy of A after the job: 0 bytes$"
    expect_match "^copy of A at the end: stays$"
    expect_match "^copy of A after the next start-up: gone$"

    end_user_work
    end_checks
    echo "${size%x*}: the copy left was named with why, emptied, and went at the next start-up (see $dir/)"
done
