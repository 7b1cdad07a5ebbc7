#!/usr/bin/env bash
# End-to-end check under a private X display: "删除废道" with the program
# started under a file-size limit (ulimit -f) between the first and the last
# trace's offset of the demo profile's channel files. On the two-channel
# profile, then on a one-channel copy, the new files cannot be written
# whole: one message (118) names the file with the reason, and every file
# stays byte for byte as it was. With the limit lifted (prlimit on the
# running program) the same command deletes the trace from the copy.
# Screenshots go to build/screenshots/ (or $SHOTS) as delete-trace-SIZE-*.png;
# E2E_SIZE picks one screen size, by default the run is made at 1920x1080
# and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}

source "$root/scripts/e2e_common.sh"

# 1000 blocks of 1 KiB: the offset of trace 999 of the 1500 in a channel file.
limit_blocks=1000

# Selects, in wiggle display, the trace under x in the radargram whose plot
# is at height y, and deletes it from the context menu.
delete_trace_at() {
    xdotool mousemove "$1" "$2" click 1; sleep 1
    xdotool click 3; sleep 1
    import -window root "$shots/delete-trace-$tag-$3-menu.png"
    xdotool key Down Return; sleep 3
}

if [ "${1:-}" = "--drive" ]; then
    drive_screen "$2"
    start_mirdale_limited "$limit_blocks"
    hide_docks
    open_demo_profile
    xdotool mousemove 642 66 click 1; sleep 2           # 堆积图像 (wiggle display)
    # Trace 19 of the first channel: 16 px a trace from the plot's left edge.
    x=$((128 + 18 * 16 + 4))
    delete_trace_at "$x" $((SCREEN_H * 30 / 100)) two
    import -window root "$shots/delete-trace-$tag-two-refused.png"
    xdotool key Return; sleep 1                         # the message's OK
    import -window root "$shots/delete-trace-$tag-two-after.png"

    open_files '"single.grd"'                            # one channel
    xdotool mousemove 642 66 click 1; sleep 2           # 堆积图像 for this one too
    delete_trace_at "$x" $((SCREEN_H * 45 / 100)) one
    import -window root "$shots/delete-trace-$tag-one-refused.png"
    xdotool key Return; sleep 1
    cmp "$work/single.grd" "$work/orig/single.grd" && echo "kept" >"$work/one-kept"

    # Room again: the same command goes through.
    prlimit --pid "$app" --fsize=unlimited:unlimited
    delete_trace_at "$x" $((SCREEN_H * 45 / 100)) done
    import -window root "$shots/delete-trace-$tag-deleted.png"
    if kill -0 "$app" 2>/dev/null; then echo "running" >"$work/alive"; fi
    echo "driven" >"$work/driven"
    sleep 60
    exit 0
fi

demo_and_single() {
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1"
    cp "$1/demo-L1.grd" "$1/single.grd"
    mkdir "$1/orig"
    cp "$1"/*.grd "$1/orig/"
    [ "$(stat -c %s "$1/demo-L1.grd")" -gt $((limit_blocks * 1024)) ]
}

# The trace the copy lost (counted from 1), when it is the original without
# one whole trace and nothing else.
deleted_trace() {
    /usr/bin/python3 - "$1" "$2" <<'EOF'
import sys
new, old = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read()
trace = 1024  # 512 samples of 2 bytes
if len(new) != len(old) - trace or new[:1024] != old[:1024]:
    sys.exit("not one trace shorter")
k = next((i for i in range((len(new) - 1024) // trace)
          if new[1024 + i * trace:1024 + (i + 1) * trace] != old[1024 + i * trace:1024 + (i + 1) * trace]),
         (len(new) - 1024) // trace)
if new != old[:1024 + k * trace] + old[1024 + (k + 1) * trace:]:
    sys.exit("not the original without one trace")
print(k + 1)
EOF
}

for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    tag=${size%x24}
    mkdir -p "$shots"
    export E2E_SIZE=$size
    drive_under_xvfb "delete-trace-$tag-end.png" 70 "$0" demo_and_single
    [ -e "$work/driven" ] || { echo "the run did not finish" >&2; exit 1; }
    [ -e "$work/alive" ] || { echo "the program ended under the file-size limit" >&2; exit 1; }
    cmp "$work/demo-L1.grd" "$work/orig/demo-L1.grd"
    cmp "$work/demo-L2.grd" "$work/orig/demo-L2.grd"
    [ -e "$work/one-kept" ] || { echo "the one-channel file changed under the limit" >&2; exit 1; }
    trace=$(deleted_trace "$work/single.grd" "$work/orig/single.grd")
    ls "$work"/.*.part 2>/dev/null && { echo "working files left" >&2; exit 1; }
    rm -rf "$work"
    echo "$tag: under the limit both profiles were refused with their files unchanged; with room, trace $trace was deleted (see $shots/delete-trace-$tag-*.png)"
done
