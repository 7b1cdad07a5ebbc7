#!/usr/bin/env bash
# End-to-end check under a private X display with a real window manager
# (openbox): two profiles open, the demo profile (900 MHz) and "other" (a
# copy of its first channel with a 400 MHz antenna). "数字滤波" is opened on
# the demo profile and set to IIR low-pass 1234 MHz; with the dialog still
# open, the other profile's tab is clicked and "数字滤波" pressed again. The
# dialog must then show the other profile's defaults (FIR band-pass 100-800),
# look as it does when cancelled and opened afresh there, and confirming must
# store exactly those in "other-P00.dpm".
# The same with "增益调节": exponential 50 on the demo profile, then the
# other profile's manual gain of 1.0.
# Screenshots into build/screenshots/ (rebound-*.png, or E2E_SHOTS);
# E2E_SIZES sets the screens (default "1920x1080 1366x768").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${E2E_SHOTS:-$root/build/screenshots}

. "$root/scripts/e2e_common.sh"

# The demo profile and "other.grd": its first channel with a 400 MHz antenna.
demo_and_other() {
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1"
    /usr/bin/python3 - "$1" <<'EOF'
import struct, sys
data = bytearray(open(sys.argv[1] + '/demo-L1.grd', 'rb').read())
struct.pack_into('<H', data, 30, 400)
open(sys.argv[1] + '/other.grd', 'wb').write(data)
EOF
}

# Whether the steps of the ".dpm" $1 (int32 count, then steps) hold the
# block $2 (a python struct expression) and not $3.
dpm_holds() {
    /usr/bin/python3 - "$1" "$2" "$3" <<'EOF'
import struct, sys
data = open(sys.argv[1], 'rb').read()
want, unwanted = eval(sys.argv[2]), eval(sys.argv[3])
sys.exit(0 if want in data and unwanted not in data else 1)
EOF
}

if [ "${1:-}" != "--drive" ]; then
    failed=0
    for size in ${E2E_SIZES:-1920x1080 1366x768}; do
        E2E_SIZE=${size}x24 drive_under_xvfb "rebound-$size-end.png" 110 "$0" demo_and_other
        steps_passed rebound || failed=1
        # Filter: FIR (length 30, band-pass 3, window 1) 100-800 over 40 ns;
        # not the IIR low-pass 1234 shown on the demo profile.
        if dpm_holds "$work/other-P00.dpm" "struct.pack('<iiiidd', 40, 30, 3, 1, 100.0, 800.0)" \
            "struct.pack('<idd', 1, 0.0, 1234.0)[4:]"; then
            echo "$size: other-P00.dpm holds the FIR band-pass 100-800 shown"
        else
            echo "$size: other-P00.dpm does not hold what the filter dialog showed" >&2
            failed=1
        fi
        # Gain: a manual curve of 1.0 at every sample, not the exponential one.
        if dpm_holds "$work/other-P01.dpm" "struct.pack('<4d', 1.0, 1.0, 1.0, 1.0)" "b'never'"; then
            echo "$size: other-P01.dpm holds the manual gain of 1.0 shown"
        else
            echo "$size: other-P01.dpm does not hold what the gain dialog showed" >&2
            failed=1
        fi
        cmp "$work/other.grd" <(/usr/bin/python3 - "$work" <<'EOF'
import struct, sys
data = bytearray(open(sys.argv[1] + '/demo-L1.grd', 'rb').read())
struct.pack_into('<H', data, 30, 400)
sys.stdout.buffer.write(data)
EOF
        ) || { echo "$size: other.grd changed" >&2; failed=1; }
        rm -rf "$work"
    done
    exit $failed
fi

drive_screen "$2"
start_steps rebound
start_with_openbox
say "screen $tag"

open_demo_profile
open_files '"other.grd"'
sleep 2

# The dialog $1 as it shows now, saved as rebound-SIZE-$1-$2.png.
shoot_dialog() {
    import -window "$(xdotool search --onlyvisible --name "^$1" | head -1)" "$shots/rebound-$tag-$1-$2.png"
}
# Cancels the rebound dialog $1 with Escape (its buttons may be below a
# small screen), opens it afresh with $2 on the same profile and tells
# whether its plot (the left $3 % of the dialog, above its buttons) looks as
# it did after the rebinding: the spectra with the cut-off lines, or the
# trace with the gain curve. The widgets right of it are left out: the
# pointer and the focus leave them in other states.
same_as_fresh() {
    local WINDOW SCREEN X Y WIDTH HEIGHT shot differ
    eval "$(xdotool search --onlyvisible --name "^$1" getwindowgeometry --shell %1)"
    local crop="$((WIDTH * $3 / 100))x$((HEIGHT * 78 / 100))+0+0"
    local title
    title=$(title_of "$1")
    shoot_dialog "$1" rebound
    xdotool key Escape; sleep 1
    wait_gone "$title" 5 || return 1
    "$2"
    shoot_dialog "$1" fresh
    for shot in rebound fresh; do
        convert "$shots/rebound-$tag-$1-$shot.png" -crop "$crop" +repage "$work/$shot-plot.png"
    done
    differ=$(differing "$work/rebound-plot.png" "$work/fresh-plot.png")
    say "$1: $differ pixels of the plot differ from the dialog opened afresh"
    [ "$differ" -lt 50 ] 2>/dev/null
}

# --- 数字滤波: IIR low-pass 1234 on the demo profile ---
tab 0 2
import -window root "$shots/rebound-$tag-opened.png"
processing_page
filter_button
[ "$(title_of 数字滤波)" = "数字滤波 - demo-L1-demo-L2" ] || fail_now "filter title on the demo profile: $(title_of 数字滤波)"
below_tabs 数字滤波
xdotool mousemove $((X + 696)) $((Y + 138)) click 1; sleep 0.5    # IIR滤波
xdotool mousemove $((X + 696)) $((Y + 242)) click 1; sleep 0.5    # 低通
type_into 804 455 1234                                            # 高截止
import -window root "$shots/rebound-$tag-filter-demo.png"
say "filter set to IIR low-pass 1234 on demo-L1-demo-L2"

# The other profile's tab, then the ribbon button again, the dialog open.
tab 1 2
filter_button
[ "$(title_of 数字滤波)" = "数字滤波 - other" ] || fail_now "filter title after the other tab: $(title_of 数字滤波)"
import -window root "$shots/rebound-$tag-filter-other.png"
say "filter rebound: $(title_of 数字滤波)"
same_as_fresh 数字滤波 filter_button 74 || fail_now "the rebound filter dialog showed other settings than a fresh one"
corner_of 数字滤波
xdotool mousemove $((X + 779)) $((Y + 560)) click 1                # 确定
wait_file "$work/other-P00.grd" 20 || fail_now "no other-P00.grd"
sleep 3
import -window root "$shots/rebound-$tag-filter-result.png"
say "filter confirmed: other-P00.grd"

# --- 增益调节: exponential 50 on the demo profile (three tabs now) ---
tab 0 3
gain_button
[ "$(title_of 增益调节)" = "增益调节 - demo-L1-demo-L2" ] || fail_now "gain title on the demo profile: $(title_of 增益调节)"
below_tabs 增益调节
xdotool mousemove $((X + 424)) $((Y + 217)) click 1; sleep 1      # 增益类型
xdotool key End Return; sleep 1                                   # 指数
type_into 420 256 50                                               # 指数增益
import -window root "$shots/rebound-$tag-gain-demo.png"
say "gain set to exponential 50 on demo-L1-demo-L2"
tab 1 3
gain_button
[ "$(title_of 增益调节)" = "增益调节 - other" ] || fail_now "gain title after the other tab: $(title_of 增益调节)"
import -window root "$shots/rebound-$tag-gain-other.png"
say "gain rebound: $(title_of 增益调节)"
same_as_fresh 增益调节 gain_button 46 || fail_now "the rebound gain dialog showed other settings than a fresh one"
corner_of 增益调节
xdotool mousemove $((X + 372)) $((Y + 534)) click 1                # 确定
wait_file "$work/other-P01.grd" 20 || fail_now "no other-P01.grd"
sleep 3
import -window root "$shots/rebound-$tag-gain-result.png"
# A document writes its processing history (".dpm") when it closes: the two
# results are closed with their tabs' close buttons, the last tab first.
for _ in 1 2; do xdotool mousemove $((SCREEN_W - 24)) 144 click 1; sleep 2; done
import -window root "$shots/rebound-$tag-closed.png"
for f in other-P00.dpm other-P01.dpm; do [ -f "$work/$f" ] || fail_now "no $f"; done
say "all steps passed"
sleep 2
