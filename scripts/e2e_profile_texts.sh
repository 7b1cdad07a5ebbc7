#!/usr/bin/env bash
# End-to-end run of the profile texts under a private X display with a window
# manager (openbox), in Chinese and in English: a driver of the running main
# window opens a generated profile whose trace interval is no number, reads
# the status bar's distance, shows the data editing page and the resampling,
# normalisation, cut and flip dialogs from their ribbon buttons, the colour
# commands and the file parameters, exports the
# anomaly positions with one anomaly beyond the trace index and the profile
# pictures into a folder whose place a file takes.
# Screenshots go to build/screenshots/profile-texts-SIZE-LANG-*.png (or $SHOTS).
#   E2E_SIZES: the screens (default "1920x1080 1366x768").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}

if [ "${1:-}" = "--drive" ]; then
    # Under the private display: a window manager, then the driver.
    work=$2 prefix=$3
    openbox >/dev/null 2>&1 &
    wm=$!
    trap 'kill $wm 2>/dev/null' EXIT
    sleep 1
    HOME=$work/home XDG_CONFIG_HOME=$work/home "$root/build/bin/mirdale_e2e_profile_texts" "$work" "$shots" "$prefix"
    exit $?
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots"
failed=0
expect() { grep -qF -- "$1" "$log" || { echo "missing: $1"; failed=1; }; }
# "Scan speed" is the instrument's scanning rate (扫描速度), not a trace.
refuse() { if grep -v "label: Scan speed:" "$log" | grep -qiE -- "$1"; then echo "found: $1"; failed=1; fi; }
for size in ${E2E_SIZES:-1920x1080 1366x768}; do
    for lan in zh en; do
        rm -rf "$work"/*
        mkdir -p "$work/home/Vesk"
        printf '[General]\nlan=%s\n' "$([ $lan = en ] && echo 1 || echo 0)" >"$work/home/Vesk/Mirdale.conf"
        name=profile-texts-$size-$lan
        XSHOT_SIZE=${size}x24 "$root/scripts/xshot.sh" "$shots/$name-end.png" "${E2E_SECONDS:-40}" \
            "$0" --drive "$work" "$name" >"$work/xshot.txt"
        log=$(sed -n 's/.*program log: \(.*\))$/\1/p' "$work/xshot.txt")
        echo "== $name"
        grep -v '^QStandardPaths' "$log" || true
        expect "done"
        expect "interval: 5 cm"
        expect "ruler unit stored before: 8"
        expect "ruler unit stored after: 7"
        if [ $lan = en ]; then
            expect "status: Distance:2.50m"
            expect "flip button: Flip Profile"
            expect "label: Samples/Trace Before:"
            expect "label: Traces between Marks:"
            expect "label: Normalisation Type:"
            expect "label: Start trace:"
            expect "label: End trace:"
            expect "label: Chainage interval:"
            expect "label: Start chainage:"
            expect "dialog: Instantaneous Attributes - nan"
            expect "command: Invert Colours"
            expect "command: Colour"
            expect "message: Anomaly coordinates exported; 1 anomaly without a position was left out!"
            expect "Export not completed: the pictures exported this time were removed, and the earlier files in the export folder are unchanged!"
            refuse "normaliz|\bscans?\b|1 anomalies|color|\bstake\b|begin chainage|first trace:|selece"
        else
            expect "status: 距离:2.50m"
            expect "flip button: 剖面反转"
            expect "dialog: 剖面翻转 - nan"
            expect "message: 导出异常坐标完成，1个异常无位置，未导出！"
            expect "导出未完成：本次导出的图片均已删除，导出文件夹中原有的文件未改动！"
        fi
        refuse "nanm"
    done
done
exit $failed
