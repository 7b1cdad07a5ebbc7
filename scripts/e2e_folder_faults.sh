#!/usr/bin/env bash
# End-to-end run under a private X display of folders that cannot be made:
# on a small file system with no free entry left (mounted where it can be, as
# root; a read-only folder otherwise), a one-click run cannot make its
# "批量处理" folder (080) and a new project cannot make its folder (081). Each
# is told once with the folder and the reason of the mkdir that failed, on a
# line of its own, and no folder is left. Screenshots go to
# build/screenshots/ (or $SHOTS) as folderfaults-SIZE/*.png; E2E_SIZE picks
# one screen size, by default the run is made at 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
reason_after() {
    local got
    got=$(grep -A1 "^message: $1" "$log" | sed -n 2p)
    if [ "$got" != "$2" ]; then
        echo "after \"$1\": \"$got\", expected \"$2\"" >&2
        return 1
    fi
}
for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    work=$(mktemp -d)
    dir="$shots/folderfaults-${size%x*}"
    mkdir -p "$dir" "$work/home" "$work/full"
    full= mounted=
    trap '[ -z "${mounted:-}" ] || umount "$mounted" 2>/dev/null || true' EXIT
    if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=4m,nr_inodes=64 tmpfs "$work/full" 2>/dev/null; then
        full=$work/full mounted=$work/full
    fi
    E2E_FULL_DISK=$full HOME=$work/home XDG_CONFIG_HOME=$work/home XSHOT_SIZE=$size \
        "$root/scripts/xshot.sh" "$dir/folders-end-screen.png" 60 \
        "$root/build/bin/mirdale_e2e_folderfaults" "$work" "$dir" | tee "$work/xshot.txt"
    log=$(sed -n 's/.*program log: \(.*\))$/\1/p' "$work/xshot.txt")
    cat "$log"
    [ -z "$mounted" ] || umount "$mounted"
    mounted=
    rm -rf "$work"
    grep -q "^done" "$log"
    if [ -n "$full" ]; then
        reason="磁盘已满"
    elif [ "$(id -u)" = 0 ]; then
        reason="无法写入（Read-only file system）"
    else
        reason="无法写入（Permission denied）"
    fi
    [ "$(grep -c '^message: ' "$log")" = 2 ]
    reason_after "创建批量处理文件夹.*/data/批量处理失败！- 080$" "$reason"
    reason_after "创建项目文件夹.*/projects/T失败！- 081$" "$reason"
    grep -q "^data folder after the run: A.grd$" "$log"
    grep -q "^folder after the project: data$" "$log"
    echo "${size%x*}: both folders told with the reason of the failed mkdir; none left (see $dir/)"
done
