#!/usr/bin/env bash
# End-to-end check under a private X display: marks that cannot be written
# are refused with one message and not shown. Two demo profiles are made: one
# in a read-only folder (bind-mounted read-only when run as root, whom file
# permissions do not stop; otherwise its write permissions are taken away),
# and one whose first channel file is cut to 100 traces and a few bytes while
# its document is open. The manual mark tool is clicked on each, and the files
# must come out as they went in (the cut file not grown). Screenshots go to
# build/screenshots/ (or $SHOTS) as mark-refusals-SIZE-*.png; E2E_SIZE picks
# one screen size, by default the run is made at 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}

source "$root/scripts/e2e_common.sh"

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
    xdotool mousemove "$MARK_TOOL_X" "$MARK_TOOL_Y" click 1; sleep 1   # manual mark
    xdotool mousemove $((SCREEN_W * 70 / 100)) $((SCREEN_H * 35 / 100)) click 1
    sleep 2
}

if [ "${1:-}" = "--drive" ]; then
    drive_screen "$2"
    MARK_TOOL_X=${MARK_TOOL_X:-110}
    MARK_TOOL_Y=${MARK_TOOL_Y:-65}
    start_mirdale
    hide_docks
    open_demo_in "$work/ro"
    mark_near_the_end
    import -window root "$shots/mark-refusals-$tag-readonly.png"
    xdotool key Return; sleep 1                        # the message's OK
    import -window root "$shots/mark-refusals-$tag-readonly-after.png"
    open_demo_in "$work/cut"
    # Another program cuts the first channel short behind the document.
    truncate -s $((1024 + 100 * 1024 + 7)) "$work/cut/demo-L1.grd"
    mark_near_the_end
    import -window root "$shots/mark-refusals-$tag-cut.png"
    xdotool key Return; sleep 1
    import -window root "$shots/mark-refusals-$tag-cut-after.png"
    echo "driven" >"$work/driven"
    sleep 60
    exit 0
fi

# Writes the two demo profiles into $1 and makes the first folder read-only.
make_profiles() {
    mkdir -p "$1/ro" "$1/cut"
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1/ro"
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1/cut"
    md5sum "$1"/ro/*.grd "$1"/cut/demo-L2.grd >"$1/sums"
    if [ "$(id -u)" = 0 ]; then
        mount --bind "$1/ro" "$1/ro"
        mount -o remount,bind,ro "$1/ro" "$1/ro"
        trap 'umount "$work/ro" 2>/dev/null || true; rm -rf "$work"' EXIT
    else
        chmod a-w "$1"/ro/*.grd "$1/ro"
        trap 'chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"' EXIT
    fi
    if touch "$1/ro/probe" 2>/dev/null; then
        echo "the folder could not be made read-only" >&2
        exit 1
    fi
}

for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    tag=${size%x24}
    mkdir -p "$shots"
    export E2E_SIZE=$size
    drive_under_xvfb "mark-refusals-$tag-end.png" 50 "$0" make_profiles
    [ -e "$work/driven" ] || { echo "the run did not finish" >&2; exit 1; }
    md5sum -c --quiet "$work/sums"
    size_cut=$(stat -c %s "$work/cut/demo-L1.grd")
    [ "$size_cut" = $((1024 + 100 * 1024 + 7)) ] || { echo "the cut file is $size_cut bytes" >&2; exit 1; }
    if [ "$(id -u)" = 0 ]; then umount "$work/ro"; else chmod -R u+w "$work"; fi
    rm -rf "$work"
    echo "$tag: both marks refused, files unchanged (see $shots/mark-refusals-$tag-*.png)"
done
