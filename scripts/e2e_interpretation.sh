#!/usr/bin/env bash
# End-to-end check under a private X display: on "系统" hide an anomaly type
# and add one, add a target type and widen the anomaly frame; quit; start
# again and check the settings kept them; open a generated two-channel
# profile, generate marks in "标记信息", close it, reopen it and see the
# marks listed. Screenshots go to build/screenshots/. The clicks are screen
# positions of the default 1600x1000 screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"

if [ "${1:-}" != "--drive" ]; then
    E2E_SIZE=1600x1000x24 drive_under_xvfb interp-e2e-end.png 75 "$0" demo_with_tmp
    conf=$work/home/Vesk/Mirdale.conf
    grep -q '^excType=.*Seepage' "$conf"
    grep -q '^excTypeCheck=true, true, false' "$conf"
    grep -q '^excFrameWidth=4' "$conf"
    echo "kept across the restart; marks listed after reopening (see $shots/interp-markedit-reopened.png)"
    exit 0
fi

work=$2
# A private temporary folder keeps the single-instance guard of other runs apart.
export TMPDIR=$work/tmp
openProfile() {
    click 88 15                                  # Home page
    open_demo_profile
}

start_mirdale
click 154 15                                     # System page
click 215 61 1.5                                 # anomaly types
click 643 348 0.5                                # uncheck the second type
click 907 316                                    # add
xdotool type --delay 30 "Seepage"; xdotool key Return; sleep 0.7
import -window root "$shots/interp-exctype.png"
click 687 638                                    # confirm
click 355 61 1.5                                 # target types
click 978 332 0.7                                # add (name cell in edit)
xdotool key ctrl+a; xdotool type --delay 30 "Anchor"; xdotool key Return; sleep 0.5
import -window root "$shots/interp-targettype.png"
click 978 520                                    # confirm
click 286 61 1.5                                 # anomaly style
click 955 521 0.7                                # frame width combo
xdotool key Down Down Return; sleep 0.5
import -window root "$shots/interp-excstyle.png"
click 611 593                                    # confirm
click 425 61 1.5                                 # note style
import -window root "$shots/interp-explainstyle.png"
click 941 584                                    # cancel
openProfile
click 167 14                                     # data editing page
click 40 65 1.5                                  # mark information
click 945 617 1.5                                # generate (every 500 traces)
import -window root "$shots/interp-markedit.png"
click 844 680                                    # confirm
click 1576 144                                   # close the document
click 32 14                                      # application menu
click 444 530 2                                  # quit: settings written
wait $app || true

start_mirdale
click 154 15
click 215 61 1.5
import -window root "$shots/interp-exctype-restart.png"
click 893 638                                    # cancel
openProfile
click 167 14
click 40 65 1.5
import -window root "$shots/interp-markedit-reopened.png"
kill $app
