#!/usr/bin/env bash
# End-to-end check under a private X display with a window manager (openbox),
# the program run as a user who is not root and driven with the pointer:
# marks that cannot be written are refused with one message and not shown.
# Two demo profiles are made: one in a folder the user may not write (its
# channel files too), told with 027 and why ("打开数据文件<file>失败！- 027",
# the reason on its own line), and one whose first channel file is cut to 100
# traces and a few bytes while its document is open: the click on a trace
# past the cut tells 108 with the traces left and those opened. The manual
# mark tool is clicked on each, and the files must come out as they went in
# (the cut file not grown). The program is
# build/bin/mirdale_e2e_messages: the program as it starts, printing each
# message it shows. Run as root: root only prepares (the user "mirdale-e2e",
# made when missing; the folders; the display). Screenshots go to
# build/screenshots/ (or $SHOTS) as mark-refusals-SIZE-*.png; E2E_SIZE picks
# one screen size, by default the run is made at 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
program=$root/build/bin/mirdale_e2e_messages
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
prepare_user_run "$program"
mkdir -p "$shots"

# Opens the two channels of the demo profile in folder $1.
open_demo_in() {
    xdotool mousemove 88 15 click 1; sleep 1           # Home page
    xdotool mousemove 115 92 click 1; sleep 2          # open file
    xdotool type --delay 20 "$1"; xdotool key Return; sleep 1
    xdotool type --delay 20 '"demo-L1.grd" "demo-L2.grd"'; xdotool key Return
    sleep 5
}

# Turns the manual mark tool on and clicks the radargram of the first
# channel at 70% of the screen width (about trace 1200 of 1500).
mark_near_the_end() {
    xdotool mousemove 167 14 click 1; sleep 1          # data editing page
    xdotool mousemove "${MARK_TOOL_X:-110}" "${MARK_TOOL_Y:-65}" click 1; sleep 1   # manual mark
    xdotool mousemove $((SCREEN_W * 70 / 100)) $((SCREEN_H * 35 / 100)) click 1
    sleep 2
}

cut_size=$((1024 + 100 * 1024 + 7))
for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    make_user_work markrefusals ro cut
    E2E_SIZE=$size drive_screen "$work"
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$work/ro" >/dev/null
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$work/cut" >/dev/null
    md5sum "$work"/ro/*.grd "$work"/cut/demo-L2.grd >"$work/sums"
    chown -R "$user:" "$work/ro" "$work/cut"
    chmod a-w "$work"/ro/*.grd "$work/ro"
    start_user_display "$size"
    trap 'stop_program; kill $wm $xvfb 2>/dev/null; cat "$work/program.log" >&2; rm -rf "$work"' EXIT
    if run_as_user "" touch "$work/ro/probe" 2>/dev/null; then
        echo "the folder could not be made read-only for $user" >&2
        exit 1
    fi

    start_as_user
    hide_docks
    open_demo_in "$work/ro"
    mark_near_the_end
    import -window root "$shots/mark-refusals-$tag-readonly.png"
    xdotool key Return; sleep 1                        # the message's OK
    import -window root "$shots/mark-refusals-$tag-readonly-after.png"
    open_demo_in "$work/cut"
    # Another program cuts the first channel short behind the document.
    truncate -s $cut_size "$work/cut/demo-L1.grd"
    mark_near_the_end
    import -window root "$shots/mark-refusals-$tag-cut.png"
    xdotool key Return; sleep 1
    import -window root "$shots/mark-refusals-$tag-cut-after.png"
    stop_program

    log=$work/program.log
    grep -v '^QStandardPaths' "$log" || true
    md5sum -c --quiet "$work/sums" || fail "$tag: a file changed"
    expect_equal "$tag: the cut file's size" "$(stat -c %s "$work/cut/demo-L1.grd")" $cut_size
    expect_equal "$tag: messages" "$(grep -c '^message: ' "$log")" 2
    reason_after "打开数据文件$work/ro/demo-L1.grd失败！- 027$" "无法写入（Permission denied）"
    expect_match "^message: 数据文件$work/cut/demo-L1.grd已被截短（现有100道，打开时1500道），请关闭后重新打开！- 108$"

    end_user_work
    end_checks
    echo "$tag: both marks refused with their texts, files unchanged (see $shots/mark-refusals-$tag-*.png)"
done
