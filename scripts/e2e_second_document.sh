#!/usr/bin/env bash
# End-to-end check of the Mirdale program itself under a private X display
# with openbox, driven with pointer events (xdotool): two profiles open in
# their tabs; "删除废道" in the first (wiggle display, trace 19) takes the
# trace from its two channel files only, and the second profile's tab shows
# exactly what it showed before (the window compared pixel for pixel, the
# status bar left out), its files untouched.
# Screenshots go to build/screenshots/ (or $SHOTS) as second-document-SIZE-*.png;
# E2E_SIZE picks one screen size, by default 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}

# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"

# Clicks the tab whose caption is $1 (the tabs share the row below the ribbon).
click_tab() {
    local half=$((SCREEN_W / 2))
    case $1 in
    first) xdotool mousemove $((half / 3)) "$tab_y" click 1 ;;
    second) xdotool mousemove $((half + half / 3)) "$tab_y" click 1 ;;
    esac
    sleep 2
}

if [ "${1:-}" = "--drive" ]; then
    drive_screen "$2"
    tab_y=144                                           # the tab row, at both sizes
    start_with_openbox
    hide_docks
    open_files '"demo-L1.grd" "demo-L2.grd"'
    open_files '"other-L1.grd" "other-L2.grd"'
    xdotool mousemove 5 $((SCREEN_H - 5)); sleep 1
    import -window root "$shots/second-document-$tag-before.png"

    click_tab first
    xdotool mousemove 642 66 click 1; sleep 2           # 堆积图像 (wiggle display)
    xdotool mousemove $((128 + 18 * 16 + 4)) $((SCREEN_H * 30 / 100)) click 1; sleep 1
    xdotool click 3; sleep 1
    xdotool key Down Return; sleep 4                    # 删除废道
    import -window root "$shots/second-document-$tag-deleted.png"

    click_tab second
    xdotool mousemove 5 $((SCREEN_H - 5)); sleep 1
    import -window root "$shots/second-document-$tag-after.png"
    echo "driven" >"$work/driven"
    sleep 60
    exit 0
fi

demo_and_other_with_copies() {
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1" >/dev/null
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1" other-L >/dev/null
    mkdir "$1/orig"
    cp "$1"/*.grd "$1/orig/"
}


for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    tag=${size%x24}
    height=${tag#*x}
    mkdir -p "$shots"
    export E2E_SIZE=$size
    drive_under_xvfb "second-document-$tag-end.png" 60 "$0" demo_and_other_with_copies
    [ -e "$work/driven" ] || { echo "the run did not finish" >&2; exit 1; }
    for f in demo-L1 demo-L2; do
        [ "$(traces "$work/$f.grd")" = $(($(traces "$work/orig/$f.grd") - 1)) ] \
            || { echo "$f.grd did not lose one trace" >&2; exit 1; }
    done
    cmp "$work/other-L1.grd" "$work/orig/other-L1.grd"
    cmp "$work/other-L2.grd" "$work/orig/other-L2.grd"
    # The window but its status bar (the bottom 30 px: pointer readouts).
    crop="${tag%x*}x$((height - 30))+0+0"
    convert "$shots/second-document-$tag-before.png" -crop "$crop" +repage "$work/before.png"
    convert "$shots/second-document-$tag-after.png" -crop "$crop" +repage "$work/after.png"
    diff=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
    [ "$diff" = 0 ] || { echo "$tag: the second profile's tab changed: $diff pixels differ" >&2; exit 1; }
    rm -rf "$work"
    echo "$tag: the trace went from the first profile only; the second profile's tab is as before (see $shots/second-document-$tag-*.png)"
done
