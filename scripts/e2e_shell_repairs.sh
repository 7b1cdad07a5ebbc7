#!/usr/bin/env bash
# End-to-end run under a private X display of the shell's repairs: the
# program starts without connection warnings; Default after another style
# (a light one, a dark one) shows the title row and its logo badge as at
# start; the field-file conversion refuses a file without a whole trace with
# the reason; a new project that runs out of room leaves no folders behind; a
# one-click run removes the copy a killed run left in its batch folder; an
# anomaly report that no program can show says where it was written. The
# logo badge reads on the title row under every style (repairs-badges.png).
# Under a window manager (openbox), a style chosen through the Options menu
# shows the screen a start under that style shows, Default after a dark style
# included, also with an open profile from a first start (style-menu-*.png
# against style-restart-*.png).
# Screenshots go to build/screenshots/ (or $SHOTS) as
# shell-repairs-SIZE/repairs-*.png; E2E_SIZE picks one screen size, by
# default the run is made at 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    work=$(mktemp -d)
    dir="$shots/shell-repairs-${size%x*}"
    mkdir -p "$dir" "$work/home" "$work/full"
    # A small file system that the new project fills up, where one can be
    # mounted (as root); the driver limits its file size otherwise.
    full= mounted=
    trap '[ -z "${mounted:-}" ] || umount "$mounted" 2>/dev/null || true' EXIT
    if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k tmpfs "$work/full" 2>/dev/null; then
        full=$work/full mounted=$work/full
    fi
    E2E_FULL_DISK=$full HOME=$work/home XDG_CONFIG_HOME=$work/home XSHOT_SIZE=$size \
        "$root/scripts/xshot.sh" "$dir/repairs-end.png" 90 \
        "$root/build/bin/mirdale_e2e_shell_repairs" "$work" "$dir" | tee "$work/xshot.txt"
    log=$(sed -n 's/.*program log: \(.*\))$/\1/p' "$work/xshot.txt")
    cat "$log"
    [ -z "$mounted" ] || umount "$mounted"
    mounted=
    rm -rf "$work"
    grep -q "^done" "$log"
    grep -q "^connection warnings at start-up: 0$" "$log"
    grep -q "^connection warnings: 0$" "$log"
    start=$(sed -n 's/^start style: Office2016Colorful, title row \(#[0-9a-f]*\)$/\1/p' "$log")
    [ -n "$start" ]
    for other in Office2013White Office2016Black; do
        grep -q "^style $other: title row " "$log"
        grep -q "^style $other: title row $start$" "$log" && exit 1
        grep -q "^Default after $other: title row $start, badge as at start 1$" "$log"
    done
    # The refusal names the file and says why; the sound file is converted.
    grep -q "^message: 提示|打开数据文件.*/field/P2.grd失败！- 052$" "$log"
    grep -q "^没有完整的数据道：文件头后只有100字节，每道512字节$" "$log"
    grep -q "^field copies: F1-P.grd$" "$log"
    # One message: what failed, that no project was made; no folder is left.
    grep -q "^message: 提示|拷贝文件.*/data/A.grd失败！- 042$" "$log"
    grep -q "^项目.*/projects/T/T.prj未创建，本次拷贝的文件均已删除！" "$log"
    grep -q "^out of room by: " "$log"
    if [ -n "$full" ]; then
        grep -q "^project root: $" "$log"
    else
        grep -Eq "^project root: data field full home( xshot.txt)?$" "$log"
    fi
    grep -q "^batch folder before: \.\.A-IN\.grd\..*\.part$" "$log"
    grep -q "^batch folder after: A-B00.dpm A-B00.grd$" "$log"
    grep -q "^message: 提示|未能启动打开报告的程序！- 111$" "$log"
    grep -q "^已写入的报告: .*/A-异常报告.docx$" "$log"
    grep -q "^report written: 1$" "$log"
    [ "$(grep -c "^badge .*: contrast " "$log")" = 24 ]
    if grep "^badge .*: contrast " "$log" | awk '$NF < 4.5 {bad = 1} END {exit !bad}'; then exit 1; fi

    # Styles chosen in the menu against a start under the last of them; the
    # "doc" cases start as a first start does and hold an open profile.
    for case in "Office2013Dark:Office2013Dark" "Office2016Black,Default:Default" \
                "AdobePhotoshopBlack,Default:Default" "VisualStudioDark:VisualStudioDark" \
                "doc:Office2016Black,Default:Default" "doc:VisualStudioDark,Default:Default"; do
        doc=()
        if [ "${case%%:*}" = doc ]; then case=${case#doc:}; doc=(--document); fi
        chosen=${case%%:*} stored=${case##*:}
        tag=${chosen//,/-}${doc:+-doc}
        for run in menu restart; do
            work=$(mktemp -d)
            mkdir -p "$work/home/Vesk"
            if [ $run = menu ]; then
                [ ${#doc[@]} -gt 0 ] || printf '[General]\nstyle=Default\n' >"$work/home/Vesk/Mirdale.conf"
                args=(--styles "$chosen" "style-$run-$tag.png" "${doc[@]}")
            else
                printf '[General]\nstyle=%s\n' "$stored" >"$work/home/Vesk/Mirdale.conf"
                args=(--styles "" "style-$run-$tag.png" "${doc[@]}")
            fi
            HOME=$work/home XDG_CONFIG_HOME=$work/home XSHOT_SIZE=$size \
                "$root/scripts/xshot.sh" "$work/end.png" 25 \
                bash -c 'openbox >/dev/null 2>&1 & sleep 1; exec "$@"' wm \
                "$root/build/bin/mirdale_e2e_shell_repairs" "$work" "$dir" "${args[@]}" >"$work/xshot.txt"
            log=$(sed -n 's/.*program log: \(.*\))$/\1/p' "$work/xshot.txt")
            grep -q "^style $stored$" "$log"
            grep -q "^done" "$log"
            rm -rf "$work"
        done
        differ=$(compare -metric AE "$dir/style-menu-$tag.png" "$dir/style-restart-$tag.png" null: 2>&1 || true)
        echo "style $chosen in the menu against a start under $stored: $differ pixels differ"
        [ "$differ" = 0 ]
    done
    rm -rf "${TMPDIR:-/tmp}/mirdale-e2e-style"
done
