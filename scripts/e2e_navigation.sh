#!/usr/bin/env bash
# End-to-end check of profile navigation under a private X display: open a
# generated 50,000-trace profile whose traces carry their index as a bar code,
# then drag, wheel-zoom, drag the scroll-position thumb and page with the
# arrow keys to the end and back. After each step a screenshot goes into
# build/screenshots/ and check_nav_shot.py reads the trace under every long
# mark of the horizontal ruler from the picture's pixels; the mark must name
# that trace. The status strip of each shot (cropped beside it) names the
# trace under the pointer, which the checker prints for comparison.
# The positions are screen positions of the default 1600x1000 screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots

. "$root/scripts/e2e_common.sh"
if [ "${1:-}" != "--drive" ]; then
    long_nav_profile() { /usr/bin/python3 "$root/scripts/make_nav_profile.py" "$1/nav.grd" 50000; }
    drive_under_xvfb nav-final.png 90 "$0" long_nav_profile
    cat "$work/result"
    grep -q '^PASS' "$work/result"
    exit 0
fi

work=$2
log=$work/result
: >"$log"
start_mirdale
open_files '"nav.grd"'

failed=0
check() {   # name, pointer x: shoot, crop the status strip, read the ruler against the picture
    local name=$1 x=$2
    xdotool mousemove "$x" 600; sleep 0.3; xdotool mousemove "$((x + 1))" 600; sleep 0.3
    xdotool mousemove "$x" 600; sleep 0.5
    import -window root "$shots/nav-$name.png"
    convert "$shots/nav-$name.png" -crop 700x26+900+974 +repage "$shots/nav-$name-status.png"
    echo "== $name" >>"$log"
    /usr/bin/python3 "$root/scripts/check_nav_shot.py" "$shots/nav-$name.png" "$x" >>"$log" 2>&1 || failed=1
}
first_trace() { /usr/bin/python3 "$root/scripts/check_nav_shot.py" "$1" | sed -n 's/.*traces \([0-9]*\)\.\.\([0-9]*\)/\1 \2/p'; }

check open 800
# Drag the picture 400 pixels to the left.
xdotool mousemove 900 700 mousedown 1
for i in $(seq 1 20); do xdotool mousemove $((900 - i * 20)) 700; sleep 0.05; done
xdotool mouseup 1; sleep 1
check drag 500
# Ctrl+wheel over the horizontal ruler (the picture keeps its height): zoom out, then in.
xdotool mousemove 800 175 keydown ctrl click 5 click 5 click 5 click 5 click 5 keyup ctrl; sleep 1
check zoom-out 700
xdotool mousemove 1000 175 keydown ctrl click 4 click 4 keyup ctrl; sleep 1
check zoom-in 900
# Drag the scroll-position thumb to the right.
import -window root "$work/probe.png"
tx=$(/usr/bin/python3 "$root/scripts/check_nav_shot.py" thumb "$work/probe.png" 986)
xdotool mousemove "$tx" 986 mousedown 1
for i in $(seq 1 10); do xdotool mousemove $((tx + i * 25)) 986; sleep 0.05; done
xdotool mouseup 1; sleep 1
check thumb 800
# Arrow keys until the picture's first or last trace is the given one.
page_until() {   # key, "first" or "last", trace
    local key=$1 which=$2 want=$3 a b
    for i in $(seq 1 80); do
        xdotool key "$key"; sleep 0.15
        if [ $((i % 10)) -eq 0 ]; then
            import -window root "$work/probe.png"
            read -r a b < <(first_trace "$work/probe.png") || true
            [ "$which" = first ] && [ "$a" = "$want" ] && break
            [ "$which" = last ] && [ "$b" = "$want" ] && break
        fi
    done
    sleep 2.5   # the end-of-profile notice fades
}
xdotool mousemove 800 600 click 1
page_until Right last 49999
check end 1200
read -r a b < <(first_trace "$shots/nav-end.png") || true
[ "$b" = 49999 ] || { echo "the end of the profile was not reached ($b)" >>"$log"; failed=1; }
page_until Left first 0
check start 300
read -r a b < <(first_trace "$shots/nav-start.png") || true
[ "$a" = 0 ] || { echo "the start of the profile was not reached ($a)" >>"$log"; failed=1; }
# Escape leaves the profile on screen.
xdotool key Escape; sleep 0.5
check escape 600

if [ $failed = 0 ]; then echo PASS >>"$log"; else echo FAIL >>"$log"; fi
kill $app
