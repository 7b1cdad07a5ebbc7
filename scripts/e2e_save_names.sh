#!/usr/bin/env bash
# End-to-end run of the save dialogs as a user who is not root, under a
# private X display with a window manager (openbox). Run as root: root only
# prepares (the user "mirdale-e2e", made when missing), then the driver
# (tools/savenames_driver.cpp) runs the main window as that user and the
# keyboard answers its real dialogs:
#  1. the anomaly workbook, proposed without its extension, over an earlier
#     "dune-异常报表.xlsx": the dialog asks; "no" keeps the earlier bytes;
#  2. the same name typed with ".xlsx": asked again; "yes" replaces it;
#  3. the profile picture "pic" with the JPG type: "pic.jpg", a JPEG;
#  4. two channels' workbooks into their folder, which holds both: one
#     question naming them; "no" (its default) keeps both.
# Screenshots go to build/screenshots/ (or $SHOTS) as savenames-SIZE-*.png;
# E2E_SIZE picks one screen size, by default 1920x1080 and 1366x768;
# DRIVER another build of the driver.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
driver=${DRIVER:-$root/build/bin/mirdale_e2e_savenames}
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
prepare_user_run "$driver"
mkdir -p "$shots"

# Waits up to $2 seconds for the driver's log line $1.
wait_line() { wait_until "$2" grep -qF -- "$1" "$log"; }

# How many visible windows are named exactly $1.
windows_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }

# Waits up to $3 seconds for $2 visible windows named $1.
wait_windows() { wait_until "$3" windows_at_least "$1" "$2"; }
windows_at_least() { [ "$(windows_named "$1")" -ge "$2" ]; }

snap() { sleep 0.8; import -window root "$shots/savenames-$tag-$1.png"; }

for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    tag=${size%x24}
    make_user_work savenames data shots
    start_user_display "$size"
    trap end_user_work EXIT
    log=$work/driver.log
    run_as_user "export ASAN_OPTIONS=detect_leaks=0;" timeout 180 "$driver" "$work/data" "$work/shots" >"$log" 2>&1 &
    drive=$!

    # 1. Proposed without the extension: Save, the question, "no" (its
    #    default), then the dialog is cancelled.
    wait_line "step 1: workbook" 30 || fail "no step 1"
    wait_window 文件名称 15 || fail "no save dialog (1)"
    snap 1-dialog
    xdotool key Return
    wait_windows 文件名称 2 10 || fail "no question over the dialog (1)"
    snap 2-question
    xdotool key Return
    sleep 1
    expect_equal "windows named 文件名称 after no" "$(windows_named 文件名称)" 1
    snap 3-after-no
    xdotool key Escape

    # 2. Typed with the extension: asked again, "yes", the notice closed.
    wait_line "step 2: workbook" 15 || fail "no step 2"
    wait_window 文件名称 15 || fail "no save dialog (2)"
    xdotool key End
    xdotool type --delay 30 ".xlsx"
    snap 4-typed-whole
    xdotool key Return
    wait_windows 文件名称 2 10 || fail "no question over the dialog (2)"
    xdotool key y
    wait_window 提示 15 || fail "no notice"
    snap 5-notice
    xdotool key Return

    # 3. "pic" with the JPG type (the first).
    wait_line "step 3: picture" 15 || fail "no step 3"
    wait_window 保存图像 15 || fail "no picture dialog"
    xdotool key ctrl+a
    xdotool type --delay 30 "pic"
    snap 6-picture-dialog
    xdotool key Return

    # 4. The folder the dialog opens in (the data's): one question, "no".
    wait_line "step 4: folder" 30 || fail "no step 4"
    wait_window 文件路径 15 || fail "no folder dialog"
    snap 7-folder-dialog
    xdotool key Return
    wait_window 询问 10 || fail "no question for the folder"
    snap 8-folder-question
    xdotool key Return
    wait_line "done" 15 || fail "driver not done"
    wait "$drive" || true
    cat "$log"

    earlier=$(sed -n 's/^earlier workbook: //p' "$log")
    expect_equal "after no" "$(sed -n 's/^after no: //p' "$log")" "$earlier"
    expect_text "after yes: a workbook"
    expect_equal "workbooks" "$(grep '^workbooks: ' "$log" | sort -u)" "workbooks: dune-异常报表.xlsx"
    expect_text "pictures: pic.jpg"
    expect_text "pic.jpg starts: ffd8ff"
    expect_text "folder workbooks: kept"
    end_user_work
done
end_checks
echo "save names: all checks passed"
