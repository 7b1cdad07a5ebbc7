#!/usr/bin/env bash
# End-to-end check of processing histories under a private X display, on a
# small and a large screen: the generated demo profile opens with a history
# beside channel 1 that holds steps no executor could run (a FIR filter of
# band kind 5, one with a time window of 0) and a damaged history beside
# channel 2 (its count is below the records that follow). Channel 2's history
# is refused with its message; "处理信息" shows channel 1's steps whole, the
# unknown filter kind as "未知". A running average then writes the outputs:
# channel 1's carries the whole history and the new step, channel 2's none
# (the user is told). Closing the window writes channel 1's history back as
# it was read and leaves channel 2's file alone. Screenshots go to
# $E2E_SHOTS (default build/screenshots)/history-*.png.
#   E2E_SIZES: the screens (default "1366x768 1920x1080").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${E2E_SHOTS:-$root/build/screenshots}

source "$root/scripts/e2e_common.sh"

# Writes the demo profile and the two histories into the folder $1.
demo_with_histories() {
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1"
    /usr/bin/python3 - "$1" <<'EOF'
import struct, sys
folder = sys.argv[1]
dewow = struct.pack('<iiff', 2, 900, 40.0, 0.05)
fir5 = struct.pack('<iiiiidd', 9, 40, 30, 5, 1, 100.0, 800.0)      # band kind 5
fir0 = struct.pack('<iiiiidd', 9, 0, 30, 3, 1, 200.0, 1200.0)      # time window 0
window = struct.pack('<ii', 12, 15)
with open(folder + '/demo-L1.dpm', 'wb') as f:
    f.write(struct.pack('<i', 4) + dewow + fir5 + fir0 + window)
with open(folder + '/demo-L2.dpm', 'wb') as f:
    f.write(struct.pack('<i', 1) + dewow + window)                 # one record too many
EOF
    touch -d 2020-01-01 "$1"/demo-L1.dpm "$1"/demo-L2.dpm
    md5sum "$1"/demo-L1.dpm "$1"/demo-L2.dpm >"$1/dpm.md5"
}

# Checks the histories in the folder $1 after the program has closed.
check_histories() {
    (cd "$1" && md5sum -c dpm.md5)
    # Channel 1's was written again (its time changed), channel 2's was not.
    [ "$(date -r "$1/demo-L1.dpm" +%Y)" != 2020 ] || { echo "demo-L1.dpm was not written back" >&2; return 1; }
    [ "$(date -r "$1/demo-L2.dpm" +%Y)" = 2020 ] || { echo "demo-L2.dpm was written" >&2; return 1; }
    [ ! -e "$1/demo-L2-P00.dpm" ] || { echo "demo-L2-P00.dpm claims a history" >&2; return 1; }
    /usr/bin/python3 - "$1" <<'EOF'
import struct, sys
folder = sys.argv[1]
src = open(folder + '/demo-L1.dpm', 'rb').read()
out = open(folder + '/demo-L1-P00.dpm', 'rb').read()
assert out[:4] == struct.pack('<i', 5), 'count'
assert out[4:len(src)] == src[4:], 'the earlier steps'
assert struct.unpack_from('<i', out, len(src))[0] == 13, 'the running average'
print('demo-L1-P00.dpm: the 4 earlier steps as read, then the running average')
EOF
}

if [ "${1:-}" != "--drive" ]; then
    for size in ${E2E_SIZES:-1366x768 1920x1080}; do
        E2E_SIZE=${size}x24 drive_under_xvfb "history-$size-end.png" 80 "$0" demo_with_histories
        check_histories "$work"
        rm -rf "$work"
    done
    exit 0
fi

work=$2
read -r sw sh < <(xdotool getdisplaygeometry)
size=${sw}x$sh
start_mirdale
xdotool mousemove 115 92 click 1                # Home page: open file
sleep 2
xdotool type --delay 20 "$work"; xdotool key Return
sleep 1
xdotool type --delay 20 '"demo-L1.grd" "demo-L2.grd"'; xdotool key Return
sleep 5
import -window root "$shots/history-$size-1-damaged.png"
xdotool key Return                              # the damaged history's message
sleep 3
xdotool mousemove 279 67 click 1                # processing history
sleep 3
click_in "处理信息" 100 62                       # the first entry
sleep 0.5
# Open every entry from the keyboard: Right opens the current one, Down
# moves on (into its lines when it has any).
for _ in $(seq 12); do xdotool key Right Down; sleep 0.1; done
xdotool key Home
sleep 1
import -window root "$shots/history-$size-2-channel1.png"
click_in "处理信息" 150 20                       # the channel selector
sleep 1
xdotool key Down Return                         # channel 2
sleep 1
import -window root "$shots/history-$size-3-channel2.png"
xdotool key Escape
sleep 1

# A running average of the profile.
open_running_average
xdotool mousemove $((dx + 179)) $((dy + 214)) click 1  # confirm
sleep 4
import -window root "$shots/history-$size-4-output.png"
xdotool key Return                              # channel 2's output has no history
sleep 3
xdotool mousemove 98 15 click 1                 # the home page
sleep 1
xdotool mousemove 279 67 click 1                # the output's processing history
sleep 3
click_in "处理信息" 100 62
sleep 0.5
for _ in $(seq 14); do xdotool key Right Down; sleep 0.1; done
xdotool key End
sleep 1
import -window root "$shots/history-$size-5-output-history.png"
xdotool key Escape
sleep 1
xdotool mousemove $((sw - 20)) 14 click 1       # the window's close button
sleep 5
if kill -0 "$app" 2>/dev/null; then echo "the close button did not end the program" >&2; fi
