#!/usr/bin/env bash
# End-to-end check under a private X display at the size E2E_SIZE gives:
# the one-click flow with automatic gain, run on the generated profile, and
# a flow file whose step cannot run refused with its message.
# Screenshots go to build/screenshots/oneclickgain-*.png.
#
# Then, at 1920x1080 and 1366x768 (E2E_SIZE picks one), the gain page of a
# flow that cannot run (the program's file-size limit, ulimit -f, stops the
# copy of the steps before the gain): choosing "自动" tells the failure once,
# looking at the page again (switching channels) tells nothing, choosing
# "自动" again tries again and tells it again, and once the limit is lifted
# the next choice shows the estimated curve without a word. Screenshots
# oneclickgain-retry-SIZE-*.png; E2E_PART=retry runs only this part, E2E_PART=main
# only the first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots

# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"

make_files() {
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1"
    # A flow of one distance normalisation to no trace at all.
    /usr/bin/python3 -c 'import struct,sys; open(sys.argv[1],"wb").write(struct.pack("<iiiif",1,24,0,0,0.0))' \
        "$1/bad.bpm"
}

# Whether a message box comes within $1 seconds; its OK is pressed.
told() {
    if wait_window "提示" "$1"; then
        sleep 1
        import -window root "$shots/oneclickgain-retry-$tag-$2.png"
        xdotool key Return
        sleep 1
        echo told
    else
        import -window root "$shots/oneclickgain-retry-$tag-$2.png"
        echo quiet
    fi
}

if [ "${1:-}" = --drive ] && [ "${3:-}" = retry ]; then
    drive_screen "$2"
    # The 1.5 MB channel files open; a copy of them cannot be written.
    start_mirdale_limited 1000
    open_demo_profile
    one_click_dialog
    click_in "一键处理" 216 213                      # the gain step: its page
    sleep 2
    click_in "一键处理" 689 206                      # the gain type
    sleep 1
    xdotool key End Up Return                       # "自动"
    told 20 1-failed >"$work/first"
    click_in "一键处理" 246 28; sleep 1              # channel 2 ...
    xdotool key Down Return; sleep 1
    click_in "一键处理" 246 28; sleep 1              # ... and back: the page looked at again
    xdotool key Up Return
    told 3 2-looked >"$work/look"
    click_in "一键处理" 689 206; sleep 1             # "自动" chosen again
    xdotool key Return
    told 20 3-again >"$work/again"
    prlimit --pid "$app" --fsize=unlimited          # room again
    click_in "一键处理" 689 206; sleep 1             # "自动" chosen again
    xdotool key Return
    told 5 4-curve >"$work/room"
    click_in "一键处理" 620 518                      # cancel
    echo driven >"$work/driven"
    sleep 300
    exit 0
fi

if [ "${1:-}" != "--drive" ]; then
    if [ "${E2E_PART:-}" != retry ]; then
        # Its positions (E2E_POS) are those of 1366x768 unless given.
        E2E_SIZE=${E2E_SIZE:-1366x768x24} drive_under_xvfb oneclickgain-6-end.png 70 "$0" make_files
        ls "$work"/批量处理/demo-L1-B00.grd
        rm -rf "$work"
    fi
    [ "${E2E_PART:-}" != main ] || exit 0
    for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
        export E2E_SIZE=$size
        tag=${size%x24}
        drive_work
        drive_in_work "oneclickgain-retry-$tag-end.png" 90 "$0" retry || true
        [ -e "$work/driven" ] || { echo "$tag: the run did not finish" >&2; exit 1; }
        got="$(cat "$work/first") $(cat "$work/look") $(cat "$work/again") $(cat "$work/room")"
        [ "$got" = "told quiet told quiet" ] || { echo "$tag: messages: $got" >&2; exit 1; }
        rm -rf "$work"
        echo "$tag: the failed flow was told at each choice and not at a look; with room the curve came" \
            "(see $shots/oneclickgain-retry-$tag-*.png)"
    done
    exit 0
fi

work=$2
start_with_demo_profile
one_click_dialog
# Positions on the screen (defaults: 1366x768), the dialog centred on it.
read -r lx ly gx gy tx ty cx cy <<< "${E2E_POS:-324 450 505 286 978 279 667 591}"
xdotool mousemove "$lx" "$ly" click 1           # load a flow file
sleep 2
xdotool type --delay 20 "$work/bad.bpm"; xdotool key Return
sleep 2
import -window root "$shots/oneclickgain-1-badflow.png"
xdotool key Return                              # the message
sleep 1
xdotool mousemove "$gx" "$gy" click 1           # the gain step: its page
sleep 2
import -window root "$shots/oneclickgain-2-gainpage.png"
xdotool mousemove "$tx" "$ty" click 1           # the gain type
sleep 1
xdotool key End Up Return                       # "自动"
sleep 4
import -window root "$shots/oneclickgain-3-auto.png"
xdotool mousemove "$cx" "$cy" click 1           # confirm: this file only
sleep 20
import -window root "$shots/oneclickgain-4-result.png"
sleep 2
kill $app
