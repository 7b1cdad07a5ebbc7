#!/usr/bin/env bash
# End-to-end check under a private X display of the given size (E2E_SIZE,
# default 1600x1000x24) of outputs in a folder that other computers save
# into, in two runs of the program on the generated demo profile.
#
# Processing: another computer is writing the first output names beside the
# profile (its hidden working files, changed just now). A running average,
# confirmed at the dialog's settings, goes to the next free names and leaves
# the other computer's files alone. A second one, on that result, finds its
# names taken when it completes (the other computer puts its own outputs
# there while the run writes) and says so; the other computer's files stay
# whole.
#
# One-click processing of this profile's files: in the batch folder another
# computer is writing the first batch outputs, and an earlier version's
# working copies are there. The outputs take the next numbers; the other
# files stay as they are, and the run leaves no working file.
#
# Screenshots go to E2E_SHOTS (default build/screenshots/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${E2E_SHOTS:-$root/build/screenshots}
tag=${E2E_SIZE:-1600x1000x24}
tag=${tag%x24}

# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"

if [ "${1:-}" != "--drive" ]; then
    export E2E_PART=steps
    drive_under_xvfb "e2e-shared-outputs-end-$tag.png" 60 "$0"
    for c in 1 2; do
        ls "$work/demo-L$c-P01.grd"                                  # the next free name
        [ "$(cat "$work/.demo-L$c-P00.grd.survey-pc2.4242.0123abcd.part")" = "being written" ]
        cmp "$work/demo-L$c.grd" "$work/demo-L$c-P02.grd"           # the other computer's, whole
    done
    # Nothing of the refused run is left behind.
    if ls -a "$work" | grep -q "^\.demo-L.-P02\.grd\..*\.part$"; then
        echo "working file left" >&2
        exit 1
    fi
    rm -rf "$work"

    export E2E_PART=batch
    drive_under_xvfb "e2e-shared-outputs-batch-end-$tag.png" 60 "$0"
    batch=$work/批量处理
    for c in 1 2; do
        ls "$batch/demo-L$c-B01.grd" "$batch/demo-L$c-B01.dpm"          # the next free numbers
        [ ! -e "$batch/demo-L$c-B00.grd" ]
        [ "$(cat "$batch/.demo-L$c-B00.grd.survey-pc2.4242.0123abcd.part")" = "being written" ]
        [ "$(cat "$batch/demo-L$c-IN.grd")" = "an earlier version at work" ]
    done
    if ls -A "$batch" | grep -v survey-pc2 | grep -q '\.part$'; then
        echo "working file left" >&2
        exit 1
    fi
    exit 0
fi

work=$2

if [ "$E2E_PART" = batch ]; then
    mkdir -p "$work/批量处理"
    for c in 1 2; do
        printf 'being written' >"$work/批量处理/.demo-L$c-B00.grd.survey-pc2.4242.0123abcd.part"
        printf 'an earlier version at work' >"$work/批量处理/demo-L$c-IN.grd"
    done
    start_with_demo_profile
    one_click_dialog
    click_in "一键处理" 378 518                      # confirm: this profile's files only
    sleep 25
    import -window root "$shots/e2e-shared-outputs-batch-$tag.png"
    wait $app
    exit 0
fi
for c in 1 2; do
    printf 'being written' >"$work/.demo-L$c-P00.grd.survey-pc2.4242.0123abcd.part"
done

# Runs the running average at the dialog's settings on the active document.
running_average() {
    local dx dy
    open_running_average
    xdotool mousemove $((dx + 179)) $((dy + 214)) click 1  # confirm
}

start_with_demo_profile
running_average
sleep 5
import -window root "$shots/e2e-shared-outputs-next-number-$tag.png"
# The other computer's outputs arrive once this run has named and begun its
# own (its hidden working files are there).
(
    for _ in $(seq 2000); do
        if ls -A "$work" | grep -q '^\.demo-L1-P02\.grd\..*\.part$'; then
            for c in 1 2; do cp "$work/demo-L$c.grd" "$work/demo-L$c-P02.grd"; done
            exit 0
        fi
        sleep 0.005
    done
) &
running_average
sleep 5
import -window root "$shots/e2e-shared-outputs-taken-$tag.png"
wait $app
