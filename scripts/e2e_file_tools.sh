#!/usr/bin/env bash
# End-to-end run of the data-file tools under a private X display, from the
# application menu: field files of a folder converted, two profiles merged in
# a dragged order and opened (merged again under that name, the replace
# question's default keeps the file), a profile split by its marks and a piece opened,
# and the file parameters (note, chainage) saved and shown again after
# reopening. Screenshots go to build/screenshots/. Clicks are positions on the
# default 1600x1000 screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"

# Field files in $1/field and the demo profile in $1, its first channel with
# marks on traces 300, 700 and 1100.
field_and_marked() {
    mkdir -p "$1/field"
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1/field" field-L 0
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1" demo-L 3
    /usr/bin/python3 - "$1/demo-L1.grd" <<'PY'
import struct, sys
p = sys.argv[1]
b = bytearray(open(p, 'rb').read())
for k in (300, 700, 1100):
    off = 1024 + 2 * 512 * k + 2
    struct.pack_into('<H', b, off, struct.unpack_from('<H', b, off)[0] | 0x4000)
open(p, 'wb').write(b)
PY
}

if [ "${1:-}" != "--drive" ]; then
    E2E_SIZE=1600x1000x24 drive_under_xvfb e2e-filetools-end.png 75 "$0" field_and_marked
    ls "$work"/field/proc/field-L1-P.grd "$work"/field/proc/field-L2-P.grd
    # The merge starts with the dragged-up second file; its end chainage
    # (bytes 988-995) runs on over the other file's traces.
    cmp -n 988 "$work/merged.grd" "$work/demo-L2.grd"
    cmp -i 996 -n $((1537024 - 996)) "$work/merged.grd" "$work/demo-L2.grd"
    test "$(stat -c %s "$work/merged.grd")" = $((1024 + 3000 * 1024))
    # Enter at the question kept the file: the same file with its own bytes.
    test "$(stat -c %i "$work/merged.grd")" = "$(cat "$work/merged.inode")"
    sha1sum -c --quiet "$work/merged.sha1"
    test "$(tail -c 4 "$work/merged.grd")" = kept
    ls "$work"/pieces/demo-L1-1.grd "$work"/pieces/demo-L1-2.grd
    exit 0
fi

work=$2
shot() { import -window root "$shots/$1"; }
menu() { xdotool mousemove 32 14 click 1; sleep 1; xdotool mousemove 69 "$1" click 1; sleep 1.5; }
open_file() {                                   # Home page: open file
    xdotool mousemove 121 92 click 1; sleep 1.5
    xdotool type --delay 10 "$1"; xdotool key Return; sleep 4
}
start_mirdale

# Field files: the folder, confirm, the completion message.
menu 388
xdotool type --delay 10 "$work/field"
xdotool mousemove 652 484 click 1; sleep 3
shot e2e-filetools-field.png
xdotool key Return; sleep 0.5

# Merge: output folder and name, add both files, drag the second above the first.
menu 344
xdotool type --delay 10 "$work"
xdotool mousemove 788 212 click 1; xdotool type --delay 10 merged
xdotool mousemove 634 755 click 1; sleep 1.5
xdotool type --delay 10 "$work"; xdotool key Return; sleep 1
xdotool type --delay 10 '"demo-L1.grd" "demo-L2.grd"'; xdotool key Return; sleep 1
xdotool mousemove 561 308 mousedown 1; sleep 0.3
for y in 302 294 286 284; do xdotool mousemove 561 $y; sleep 0.2; done
xdotool mouseup 1; sleep 1
xdotool mousemove 895 755 click 1; sleep 2
shot e2e-filetools-merge.png
xdotool key Return; sleep 0.3
# Merged again under the same name: the question names the file, and Enter
# (its default) keeps it. A merge writes the same bytes again, so the file
# first gets bytes of its own in its last two samples (past what is compared
# with the inputs); its inode and digest are checked after the run.
printf kept | dd of="$work/merged.grd" bs=1 seek=$(($(stat -c %s "$work/merged.grd") - 4)) conv=notrunc status=none
stat -c %i "$work/merged.grd" >"$work/merged.inode"
sha1sum "$work/merged.grd" >"$work/merged.sha1"
xdotool mousemove 895 755 click 1; sleep 2
shot e2e-filetools-merge-again.png
xdotool key Return; sleep 1
xdotool mousemove 1024 755 click 1; sleep 0.5
open_file "$work/merged.grd"
shot e2e-filetools-merged-open.png

# Split by marks into a folder of our own, then open the first piece.
menu 304
xdotool mousemove 1040 164 click 1; sleep 1.5
xdotool type --delay 10 "$work/demo-L1.grd"; xdotool key Return; sleep 1.5
xdotool mousemove 786 308 click --repeat 3 1; xdotool type --delay 10 "$work/pieces"
xdotool mousemove 614 350 click 1; sleep 0.5
xdotool mousemove 939 706 click 1; sleep 1.5
shot e2e-filetools-split.png
xdotool key Return; sleep 0.3
xdotool mousemove 1029 706 click 1; sleep 0.5
open_file "$work/pieces/demo-L1-1.grd"
shot e2e-filetools-piece-open.png

# File parameters of the piece: a note and a chainage end of K1+300, saved.
xdotool mousemove 209 70 click 1; sleep 1.5
xdotool mousemove 789 706 click 1; xdotool type --delay 40 'Line East DK3'
xdotool mousemove 962 568 click --repeat 3 1; xdotool type --delay 10 '300'
shot e2e-filetools-params-edit.png
xdotool mousemove 612 760 click 1; sleep 1.5
shot e2e-filetools-params-saved.png
# Close the document, open it again and show its parameters.
xdotool mousemove 1577 144 click 1; sleep 1.5
open_file "$work/pieces/demo-L1-1.grd"
xdotool mousemove 209 70 click 1; sleep 1.5
shot e2e-filetools-params-reopened.png
xdotool key Escape; sleep 0.5
kill $app
