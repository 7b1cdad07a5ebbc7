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
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots"
# Fails when a line of the log matches the extended regex $1, in any case.
# "Scan speed" is the instrument's scanning rate (扫描速度), not a trace.
refuse() { if grep -v "label: Scan speed:" "$log" | grep -qiE -- "$1"; then fail "found: $1"; fi; }
for size in ${E2E_SIZES:-1920x1080 1366x768}; do
    for lan in zh en; do
        rm -rf "$work"/*
        mkdir -p "$work/home/Vesk"
        printf '[General]\nlan=%s\n' "$([ $lan = en ] && echo 1 || echo 0)" >"$work/home/Vesk/Mirdale.conf"
        name=profile-texts-$size-$lan
        HOME=$work/home XDG_CONFIG_HOME=$work/home XSHOT_SIZE=${size}x24 \
            run_under_xshot "$shots/$name-end.png" "${E2E_SECONDS:-40}" "${under_openbox[@]}" \
            "$root/build/bin/mirdale_e2e_profile_texts" "$work" "$shots" "$name"
        echo "== $name"
        grep -v '^QStandardPaths' "$log" || true
        expect_text "done"
        expect_text "interval: 5 cm"
        expect_text "ruler unit stored before: 8"
        expect_text "ruler unit stored after: 7"
        if [ $lan = en ]; then
            expect_text "status: Distance:2.50m"
            expect_text "flip button: Flip Profile"
            expect_text "label: Samples/Trace Before:"
            expect_text "label: Traces between Marks:"
            expect_text "label: Normalisation Type:"
            expect_text "label: Start trace:"
            expect_text "label: End trace:"
            expect_text "label: Chainage interval:"
            expect_text "label: Start chainage:"
            expect_text "dialog: Instantaneous Attributes - nan"
            expect_text "command: Invert Colours"
            expect_text "command: Colour"
            expect_text "message: Anomaly coordinates exported; 1 anomaly without a position was left out!"
            expect_text "Export not completed: the pictures exported this time were removed, and the earlier files in the export folder are unchanged!"
            refuse "normaliz|\bscans?\b|1 anomalies|color|\bstake\b|begin chainage|first trace:|selece"
        else
            expect_text "status: 距离:2.50m"
            expect_text "flip button: 剖面反转"
            expect_text "dialog: 剖面翻转 - nan"
            expect_text "message: 导出异常坐标完成，1个异常无位置，未导出！"
            expect_text "导出未完成：本次导出的图片均已删除，导出文件夹中原有的文件未改动！"
        fi
        refuse "nanm"
    done
done
end_checks
