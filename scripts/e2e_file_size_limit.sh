#!/usr/bin/env bash
# End-to-end check under a private X display: the program started under a
# file-size limit (ulimit -f) below its data files' size. A mark placed near
# the end of the two-channel demo profile lies past the limit in both channel
# files: the write fails, the program says so (106) and keeps running, and
# both files come out as they went in. Screenshots go to build/screenshots/
# (or $SHOTS) as size-limit-SIZE-*.png; E2E_SIZE picks one screen size, by
# default the run is made at 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}

source "$root/scripts/e2e_common.sh"

# 1000 blocks of 1 KiB: past trace 975 of the 1.5 MB channel files.
limit_blocks=1000

if [ "${1:-}" = "--drive" ]; then
    drive_screen "$2"
    start_mirdale_limited "$limit_blocks"
    hide_docks
    open_demo_profile
    xdotool mousemove 167 14 click 1; sleep 1          # data editing page
    xdotool mousemove 110 65 click 1; sleep 1          # manual mark
    # Past trace 1100 of 1500 on the first channel's radargram (the smaller
    # screen shows fewer traces across).
    mark_x=$((SCREEN_W * 70 / 100))
    [ "$SCREEN_W" -ge 1600 ] || mark_x=$((SCREEN_W * 90 / 100))
    xdotool mousemove "$mark_x" $((SCREEN_H * 35 / 100)) click 1
    sleep 2
    import -window root "$shots/size-limit-$tag-refused.png"
    xdotool key Return; sleep 1                        # the message's OK
    import -window root "$shots/size-limit-$tag-after.png"
    if kill -0 "$app" 2>/dev/null; then echo "running" >"$work/alive"; fi
    echo "driven" >"$work/driven"
    sleep 60
    exit 0
fi

demo_with_sums() {
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1"
    md5sum "$1"/*.grd >"$1/sums"
    [ "$(stat -c %s "$1/demo-L1.grd")" -gt $((limit_blocks * 1024)) ]
}

for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    tag=${size%x24}
    mkdir -p "$shots"
    export E2E_SIZE=$size
    drive_under_xvfb "size-limit-$tag-end.png" 40 "$0" demo_with_sums
    [ -e "$work/driven" ] || { echo "the run did not finish" >&2; exit 1; }
    [ -e "$work/alive" ] || { echo "the program ended under the file-size limit" >&2; exit 1; }
    md5sum -c --quiet "$work/sums"
    ls "$work"/.*.part 2>/dev/null && { echo "working files left" >&2; exit 1; }
    rm -rf "$work"
    echo "$tag: the mark past the limit was refused, the program kept running, files unchanged (see $shots/size-limit-$tag-*.png)"
done
