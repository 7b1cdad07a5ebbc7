#!/usr/bin/env bash
# End-to-end run of a project under the English interface, under a private X
# display: "New Project" with a field data file, the project browser (the
# data folder open, the folders shown in English), the file opened from the
# browser with a double click, a running average on it, the anomaly table's
# save dialog and the amplitude export's dialog, the export-images dialog by
# distance, a split of the data file and its notice, the browser's batch,
# export and split folders in English, and a real double click on a workbook
# that no program opens (the notice says where it is; this display has no
# program for it). The window manager is openbox. On disk the project keeps
# one set of folder names, the Chinese ones: no "Radar Data", "Processed
# Data", "Report(s)" or "Image(s)" is made. Screenshots go to
# build/screenshots/ (or $SHOTS) as english-project-SIZE/*.png; E2E_SIZE picks
# one screen size, by default the run is made at 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    work=$(mktemp -d)
    dir=$shots/english-project-${size%x*}
    mkdir -p "$dir" "$work/home/Vesk"
    printf '[General]\nlan=1\n' >"$work/home/Vesk/Mirdale.conf"
    HOME=$work/home XDG_CONFIG_HOME=$work/home XSHOT_SIZE=$size \
        run_under_xshot "$dir/english-project-${size%x*}-end.png" 60 "${under_openbox[@]}" \
        "$root/build/bin/mirdale_e2e_english_project" "$work" "$dir"
    cat "$log"
    rm -rf "$work"
    grep -q "^done" "$log"
    grep -qx "first page: Home" "$log"
    # The browser shows the folders in English and has the data folder open.
    grep -q "^browser: .*Radar Data (雷达数据, open)" "$log"
    grep -q "^browser: .*Processed Data (处理数据" "$log"
    grep -q "^browser: .*Reports (报告报表)" "$log"
    grep -q "^browser: .*Images (图形图像)" "$log"
    grep -q "^opened: L1 from the project: yes" "$log"
    # The dialogs start in the project's report folder.
    grep -q "^save dialog starts at: .*/Survey/报告报表/L1-P00-" "$log"
    grep -q "^save dialog shows: .*/Survey/报告报表$" "$log"
    grep -q "^amplitude export path: .*/Survey/报告报表/L1-P00$" "$log"
    # Every fixed folder name the browser shows is in English.
    grep -q "^in 处理数据: Batch Processing (批量处理)" "$log"
    grep -q "^in 雷达数据: .*L1-Split (L1-切分)" "$log"
    grep -q "^in 图形图像: L1-P00-Exported Profiles (L1-P00-导出剖面)" "$log"
    grep -qx "image interval unit: m/picture, whole" "$log"
    grep -qx "box: Notice | File split!" "$log"
    grep -q "^box: Notice | No program could be started to open the file! - 111 / .*/Survey/报告报表/L1-第1层厚度.xlsx$" "$log"
    # On disk one set of names.
    grep -qx "on disk: Survey/处理数据/L1-P.grd" "$log"
    grep -qx "on disk: Survey/处理数据/L1-P00.grd" "$log"
    grep -qx "on disk: Survey/雷达数据/L1.grd" "$log"
    [ "$(grep '^on disk: Survey/[^/]*$' "$log" | sed 's/^on disk: //' | tr '\n' ' ')" = \
        "Survey/Survey.prj Survey/图形图像 Survey/处理数据 Survey/报告报表 Survey/雷达数据 " ]
    if grep -qi "^on disk: .*\(radar data\|processed data\|report\|image\)" "$log"; then exit 1; fi
done
echo "english project: one set of folder names on disk (see $shots/english-project-*)"
