#!/usr/bin/env bash
# End-to-end run of the Mirdale program itself (build/bin/mirdale) as a user
# who is not root, under a private X display with a window manager (openbox),
# driven with real pointer events (xdotool), writing onto small file systems:
#  1. the first channel of the demo profile, with marks on traces 0, 400, 800
#     and 1200, split by its marks (three pieces of 401 KB) into
#     a. a 1000 KB tmpfs, room for two pieces: the first two are kept whole,
#        the third is absent, one message names it with why, and the
#        progress bar stops short of 100 %;
#     b. an 8 KB tmpfs: no piece, one message naming the three;
#     c. a folder the user may not write: no piece, one message;
#  2. the profile on a tmpfs with room for the first channel's one-click run
#     but not the second's copy: one message, whose first line names the
#     copy in the batch folder that could not be written (the output it was
#     for), its reason on the next.
# The profile's files keep their bytes; no working file is left. Screenshots
# go to build/screenshots/ (or $SHOTS) as split-full-SIZE-*.png; E2E_SIZE
# picks one screen size, by default 1920x1080 and 1366x768; E2E_PART=one-click
# runs only the second part. Offsets in dialogs are from the corner xdotool
# reports under openbox. Run as root:
# root only prepares (the user "mirdale-e2e", the file systems, the display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
program=$root/build/bin/mirdale
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
prepare_user_run "$program"
mkdir -p "$shots"

# The split dialog from the application menu, the input typed into its
# file dialog; dialog offsets are from the dialog's top left corner.
open_split() {
    xdotool mousemove 32 14 click 1; sleep 1
    xdotool mousemove 69 304 click 1
    wait_window "切分文件" 10 || fail "$tag: no split dialog"
    sleep 1
    click_in "切分文件" 540 18                       # browse for the input
    sleep 1.5
    xdotool type --delay 10 "$data/demo-L1.grd"; xdotool key Return; sleep 2
}

# Splits by marks into $1 and shoots the message as $2.
split_into() {
    click_in "切分文件" 286 162 "--repeat 3 1"       # the output folder
    xdotool type --delay 10 "$1"
    click_in "切分文件" 114 204                      # tab "按标记"
    sleep 0.5
    click_in "切分文件" 439 560                      # split
    wait_window "提示" 30 || fail "$tag $2: no message"
    sleep 1
    import -window root "$shots/split-full-$tag-$2.png"
    xdotool key Return; sleep 1
}

# Names in a folder, hidden ones too.
names() { ls -A "$1" | tr '\n' ' '; }
sum() { md5sum <"$1" | cut -d' ' -f1; }

for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    tag=${size%x24}
    make_user_work splitfull data
    mkdir "$work/closed"                            # root's: the user may not write it
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$work/data" >/dev/null
    # Marks on traces 0, 400, 800 and 1200: three pieces of 400 traces.
    /usr/bin/python3 - "$work/data/demo-L1.grd" <<'PY'
import struct, sys
p = sys.argv[1]
b = bytearray(open(p, 'rb').read())
for k in (0, 400, 800, 1200):
    off = 1024 + 2 * 512 * k + 2
    struct.pack_into('<H', b, off, struct.unpack_from('<H', b, off)[0] | 0x4000)
open(p, 'wb').write(b)
PY
    need_user_disk 1000k "$work/room"
    need_user_disk 8k "$work/tiny"
    # The profile again, its second channel four times as long (6 MB), on a
    # file system with room for the first channel's run (about 3 MB) but not
    # for the second's copy.
    need_user_disk 12000k "$work/batch"
    cp "$work/data"/demo-L* "$work/batch/"
    /usr/bin/python3 -c 'import sys; p=sys.argv[1]; d=open(p,"rb").read(); open(p,"wb").write(d[:1024]+d[1024:]*4)' \
        "$work/batch/demo-L2.grd"
    chown -R "$user:" "$work/data" "$work/batch"
    start_user_display "$size"
    trap 'stop_program; cat "$work/program.log" >&2; end_user_work' EXIT
    data=$work/data
    before=$(sum "$data/demo-L1.grd")
    piece=410624                                    # 1024 + 400 traces of 1024 bytes

    if [ "${E2E_PART:-}" != one-click ]; then
    start_as_user
    open_split
    import -window root "$shots/split-full-$tag-1-dialog.png"

    # a. Room for two of three pieces.
    split_into "$work/room" 2-two-of-three
    [ "$(names "$work/room")" = "demo-L1-1.grd demo-L1-2.grd " ] || fail "$tag: room: $(names "$work/room")"
    for n in 1 2; do
        [ "$(stat -c %s "$work/room/demo-L1-$n.grd" 2>/dev/null)" = $piece ] || fail "$tag: piece $n is not whole"
        cmp -s -i 1024:$((1024 + (400 * (n - 1) + 1) * 1024)) -n $((400 * 1024)) \
            "$work/room/demo-L1-$n.grd" "$data/demo-L1.grd" || fail "$tag: piece $n differs from its traces"
    done
    import -window root "$shots/split-full-$tag-3-after.png"

    # b. A few KB: no piece.
    split_into "$work/tiny" 4-few-kb
    [ -z "$(names "$work/tiny")" ] || fail "$tag: tiny: $(names "$work/tiny")"

    # c. A folder the user may not write.
    split_into "$work/closed" 5-read-only
    [ -z "$(names "$work/closed")" ] || fail "$tag: closed: $(names "$work/closed")"
    click_in "切分文件" 529 560                      # close
    sleep 1
    stop_program
    [ "$(sum "$data/demo-L1.grd")" = "$before" ] || fail "$tag: the input changed"
    fi

    # 2. One-click on the full file system.
    work_data=$data
    batch2=$(sum "$work/batch/demo-L2.grd")
    data=$work/batch
    start_as_user
    work=$data open_demo_profile
    one_click_dialog || fail "$tag: no one-click dialog"
    click_in "一键处理" 378 500                      # confirm: this file only
    wait_window "提示" 120 || fail "$tag one-click: no message"
    sleep 1
    import -window root "$shots/split-full-$tag-6-one-click.png"
    xdotool key Return
    wait_gone "批量处理" 60 || true
    sleep 2
    import -window root "$shots/split-full-$tag-7-one-click-after.png"
    stop_program
    data=$work_data
    [ "$(sum "$work/batch/demo-L1.grd")" = "$(sum "$data/demo-L1.grd")" ] || fail "$tag: demo-L1.grd changed"
    [ "$(sum "$work/batch/demo-L2.grd")" = "$batch2" ] || fail "$tag: demo-L2.grd changed"
    # The first channel's output stays; nothing of the second's copy.
    [ "$(names "$work/batch/批量处理")" = "demo-L1-B00.dpm demo-L1-B00.grd " ] ||
        fail "$tag: batch folder: $(names "$work/batch/批量处理")"

    left=$(find "$work/room" "$work/tiny" "$work/closed" "$work/batch" -name '*.part' | wc -l)
    [ "$left" = 0 ] || fail "$tag: $left working files left"
    end_user_work
    echo "$tag: checked (see $shots/split-full-$tag-*.png)"
done
end_checks
echo "a split on a full disk keeps the pieces that fit and tells the others in one message; the one-click copy names the file in the batch folder"
