#!/usr/bin/env bash
# End-to-end run of the Mirdale program itself (build/bin/mirdale) as a user
# who is not root, under a private X display with a window manager (openbox),
# driven with real pointer events (xdotool):
#  1. the demo profile with its first channel file protected (0444):
#     "删除废道" on a trace is refused with why, naming the file, and both
#     channel files keep their bytes and inodes;
#  2. the protection lifted, the same command deletes the trace from both
#     channels, written whole under their names;
#  3. the program started under a file size limit (ulimit -f) below the
#     channel files' size: the same command is refused with the reason, and
#     nothing changes.
# No working file is left beside the profile. Screenshots go to
# build/screenshots/ (or $SHOTS) as real-protected-SIZE-*.png; E2E_SIZE picks
# one screen size, by default 1920x1080 and 1366x768. Run as root: root only
# prepares (the user "mirdale-e2e", made when missing; the display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
program=$root/build/bin/mirdale
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
prepare_user_run "$program"
mkdir -p "$shots"

# Inode and checksum of a file.
state() { echo "$(stat -c %i "$1") $(md5sum <"$1" | cut -d' ' -f1)"; }

# Opens the profile's two channels (open_files reads the folder from $work).
open_profile() {
    local work=$data
    hide_docks
    open_demo_profile
}

# The number of visible windows: the main window, and a message box over it.
windows() { (xdotool search --onlyvisible --name '.' 2>/dev/null || true) | wc -l; }

# The trace under x (wiggle display, 16 px a trace from the plot's left edge)
# of the first channel's radargram: selected and deleted from its menu.
delete_trace() {
    xdotool mousemove 642 66 click 1; sleep 2          # 堆积图像 (wiggle display)
    xdotool mousemove $((128 + 18 * 16 + 4)) $((height * 30 / 100)) click 1; sleep 1
    xdotool click 3; sleep 1
    import -window root "$shots/real-protected-$tag-$1-menu.png"
    xdotool key Down Return; sleep 4
    import -window root "$shots/real-protected-$tag-$1.png"
}


for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    tag=${size%x24}
    height=${tag#*x}
    make_user_work realprotected data
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$work/data" >/dev/null
    chown -R "$user:" "$work/data"
    start_user_display "$size"
    trap 'stop_program; kill $wm $xvfb 2>/dev/null; cat "$work/program.log" >&2; rm -rf "$work"' EXIT
    data=$work/data
    before1=$(state "$data/demo-L1.grd")
    before2=$(state "$data/demo-L2.grd")
    traces_before=$(traces "$data/demo-L1.grd")

    # 1. Protected.
    chmod 0444 "$data/demo-L1.grd"
    start_as_user
    open_profile
    shown=$(windows)
    delete_trace refused
    [ "$(windows)" -gt "$shown" ] || fail "$tag: no message for the protected file"
    xdotool key Return; sleep 1
    [ "$(state "$data/demo-L1.grd")" = "$before1" ] || fail "$tag: the protected channel file changed"
    [ "$(state "$data/demo-L2.grd")" = "$before2" ] || fail "$tag: the other channel file changed"
    import -window root "$shots/real-protected-$tag-refused-after.png"
    stop_program

    # 2. Writable again: the trace goes from both channels.
    chmod 0644 "$data/demo-L1.grd"
    start_as_user
    open_profile
    delete_trace deleted
    xdotool key Return; sleep 1
    stop_program
    [ "$(traces "$data/demo-L1.grd")" = $((traces_before - 1)) ] || fail "$tag: demo-L1.grd has $(traces "$data/demo-L1.grd") traces"
    [ "$(traces "$data/demo-L2.grd")" = $((traces_before - 1)) ] || fail "$tag: demo-L2.grd has $(traces "$data/demo-L2.grd") traces"
    after1=$(state "$data/demo-L1.grd")
    after2=$(state "$data/demo-L2.grd")

    # 3. A file size limit (KiB) below the channel files' size.
    limit=$(($(stat -c %s "$data/demo-L1.grd") / 2048))
    start_as_user "ulimit -S -f $limit;"
    open_profile
    shown=$(windows)
    delete_trace limited
    [ "$(windows)" -gt "$shown" ] || fail "$tag: no message under the file size limit"
    xdotool key Return; sleep 1
    stop_program
    [ "$(state "$data/demo-L1.grd")" = "$after1" ] || fail "$tag: demo-L1.grd changed under the limit"
    [ "$(state "$data/demo-L2.grd")" = "$after2" ] || fail "$tag: demo-L2.grd changed under the limit"

    left=$(find "$data" -name '*.part' | wc -l)
    [ "$left" = 0 ] || fail "$tag: $left working files left"
    end_user_work
    echo "$tag: checked (see $shots/real-protected-$tag-*.png)"
done
end_checks
echo "the program keeps a protected profile and a profile under a file size limit, and deletes the trace once it may"
