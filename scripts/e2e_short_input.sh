#!/usr/bin/env bash
# End-to-end check under a private X display of the given size (E2E_SIZE,
# default 1600x1000x24): open the generated demo profile, cut both of its
# data files short behind the program's back (100 whole traces and a few
# bytes left of 1500), then run the running average from the data processing
# page (E2E_ONECLICK=1: the one-click flow instead, run as a batch). The
# step is refused with the message that names the cut file, and no output
# ("-P00", or a "批量处理" folder) nor any hidden working file is left beside
# the profile.
# Screenshots of the messages and of the window after them go to
# build/screenshots/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots
tag=${E2E_SIZE:-1600x1000x24}
tag=${tag%x24}

source "$root/scripts/e2e_common.sh"

if [ "${1:-}" != "--drive" ]; then
    drive_under_xvfb "e2e-short-input-after-$tag.png" 40 "$0"
    left=$(cd "$work" && ls -A | grep -v '^home$' | sort | tr '\n' ' ')
    echo "files beside the profile: $left"
    if ls -A "$work" | grep -q -e '-P0' -e '批量处理'; then
        echo "an output was left behind" >&2
        exit 1
    fi
    exit 0
fi

work=$2
start_with_demo_profile
# 1024 header bytes, 512 samples of 2 bytes per trace.
for f in "$work"/demo-L1.grd "$work"/demo-L2.grd; do
    truncate -s $((1024 + 100 * 1024 + 7)) "$f"
done
if [ "${E2E_ONECLICK:-0}" = 1 ]; then
    processing_page
    xdotool mousemove 40 67 click 1                    # one-click processing
    sleep 4
    import -window root "$shots/e2e-short-input-oneclick-$tag.png"
    for w in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        if [ "$WIDTH" -gt 600 ] && [ "$WIDTH" -lt 1000 ] && [ "$HEIGHT" -gt 400 ] && [ "$HEIGHT" -lt 800 ]; then
            xdotool mousemove $((X + 377)) $((Y + 517)) click 1  # confirm (not its menu)
            break
        fi
    done
else
    open_running_average
    xdotool mousemove $((dx + 179)) $((dy + 214)) click 1  # confirm at the dialog's settings
fi
sleep 4
# The messages one after the other (the output's window may say first that
# its file is gone); the refusal names the cut input.
for n in 1 2 3; do
    import -window root "$shots/e2e-short-input-message$n-$tag.png"
    xdotool key Return
    sleep 1.5
done
wait $app
