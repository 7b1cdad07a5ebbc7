#!/usr/bin/env bash
# End-to-end check under a private X display with a real window manager
# (openbox): two profiles open, "long" (1040 traces of 512 samples) in front
# and "short" (332 traces). "增益调节" is set to exponential 50 and previewed
# on the long profile; with the dialog still open, the short profile's tab is
# clicked and "增益调节" pressed again, and the dialog cancelled. Back on the
# long profile, the whole picture must be the one before the preview. The
# same with "背景消除", confirmed on the short profile (its output opens as a
# third tab). Last, the gain previewed on the long profile again is ended
# with Escape.
# Screenshots into build/screenshots/ (rebound-preview-*.png, or E2E_SHOTS);
# E2E_SIZES sets the screens (default "1920x1080 1366x768").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${E2E_SHOTS:-$root/build/screenshots}

. "$root/scripts/e2e_common.sh"

# "long.grd" (the demo profile's first channel cut to 1040 traces) and
# "short.grd" (its first 332 traces, a 400 MHz antenna).
long_and_short() {
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1"
    /usr/bin/python3 - "$1" <<'EOF'
import struct, sys
folder = sys.argv[1]
data = open(folder + '/demo-L1.grd', 'rb').read()
trace = 512 * 2
open(folder + '/long.grd', 'wb').write(data[:1024 + 1040 * trace])
short = bytearray(data[:1024 + 332 * trace])
struct.pack_into('<H', short, 30, 400)
open(folder + '/short.grd', 'wb').write(short)
EOF
}

if [ "${1:-}" != "--drive" ]; then
    failed=0
    for size in ${E2E_SIZES:-1920x1080 1366x768}; do
        E2E_SIZE=${size}x24 drive_under_xvfb "rebound-preview-$size-end.png" 150 "$0" long_and_short
        steps_passed rebound-preview || failed=1
        [ -f "$work/short-P00.grd" ] || { echo "$size: no short-P00.grd" >&2; failed=1; }
        rm -rf "$work"
    done
    exit $failed
fi

drive_screen "$2"
start_steps rebound-preview
start_with_openbox
say "screen $tag"

open_files '"short.grd"'
open_files '"long.grd"'
sleep 2

# The screen as $1.png, and the document area (the tab row and status bar
# left out) as $1-doc.png; the pointer waits on the window's title row.
shoot() {
    xdotool mousemove $((SCREEN_W / 2)) 5; sleep 0.5
    import -window root "$shots/rebound-preview-$tag-$1.png"
    convert "$shots/rebound-preview-$tag-$1.png" -crop "$((SCREEN_W - 280))x$((SCREEN_H - 200))+270+160" +repage \
        "$work/$1-doc.png"
    # The radargram left of the dialog's place.
    convert "$shots/rebound-preview-$tag-$1.png" -crop "$((SCREEN_W - 950))x$((SCREEN_H - 300))+400+220" +repage \
        "$work/$1-left.png"
}
pixels() { identify -format '%[fx:w*h]' "$1"; }

# Previews $1 (a ribbon button function) on the long profile in front after
# $2 (a function setting the form); the dialog's name is $3, its "预览"
# button at ($4, $5) from its corner; the screenshots are named after $6
# (default: the dialog).
preview_on_long() {
    local shot=${6:-$3}
    shoot "$shot-before"
    processing_page
    "$1"
    [ "$(title_of "$3")" = "$3 - long" ] || fail_now "$3 title on the long profile: $(title_of "$3")"
    dialog_right "$3"
    "$2"
    xdotool mousemove $((X + $4)) $((Y + $5)) click 1; sleep 2       # 预览
    shoot "$shot-preview"
    local changed all
    changed=$(differing "$work/$shot-before-left.png" "$work/$shot-preview-left.png")
    all=$(pixels "$work/$shot-before-left.png")
    say "$3 previewed on long: $changed of $all pixels left of the dialog changed"
    [ "$changed" -gt $((all / 10)) ] || fail_now "the $3 preview did not show on the long profile"
}

# The long profile's picture against the one before the preview of $1.
same_as_before() {
    local differ
    shoot "$1-after"
    differ=$(differing "$work/$1-before-doc.png" "$work/$1-after-doc.png")
    say "$1: $differ pixels of the long profile differ from before the preview"
    [ "$differ" -lt 20 ] || fail_now "the long profile does not show what it showed before the $1 preview"
}

exponential_50() {
    xdotool mousemove $((X + 423)) $((Y + 176)) click 1; sleep 1     # 增益类型
    xdotool key End Return; sleep 1                                   # 指数
    type_into 418 215 50; sleep 0.5                                   # 指数增益
}
defaults() { :; }

# --- 增益调节: exponential 50 previewed on long, cancelled on short ---
preview_on_long gain_button exponential_50 增益调节 371 495
tab 0 2
gain_button
[ "$(title_of 增益调节)" = "增益调节 - short" ] || fail_now "gain title after the short tab: $(title_of 增益调节)"
import -window root "$shots/rebound-preview-$tag-增益调节-short.png"
dialog_right 增益调节
xdotool mousemove $((X + 371)) $((Y + 573)) click 1                # 取消
wait_gone "增益调节 - short" 5 || fail_now "the gain dialog stayed after 取消"
tab 1 2
same_as_before 增益调节
say "gain: the long profile shows its picture before the preview"

# --- 背景消除: previewed on long, confirmed on short ---
preview_on_long background_button defaults 背景消除 71 233
tab 0 2
background_button
[ "$(title_of 背景消除)" = "背景消除 - short" ] || fail_now "background title after the short tab: $(title_of 背景消除)"
import -window root "$shots/rebound-preview-$tag-背景消除-short.png"
dialog_right 背景消除
xdotool mousemove $((X + 199)) $((Y + 233)) click 1                # 确定
wait_file "$work/short-P00.grd" 20 || fail_now "no short-P00.grd"
sleep 3
import -window root "$shots/rebound-preview-$tag-背景消除-result.png"
tab 1 3
same_as_before 背景消除
say "background: the long profile shows its picture before the preview"

# --- 增益调节 again: previewed on long, ended with Escape ---
preview_on_long gain_button exponential_50 增益调节 371 495 escape
xdotool key Escape
wait_gone "增益调节 - long" 5 || fail_now "the gain dialog stayed after Escape"
same_as_before escape
say "escape: the long profile shows its picture before the preview"
say "all steps passed"
sleep 2
