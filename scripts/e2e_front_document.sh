#!/usr/bin/env bash
# End-to-end check under a private X display with a real window manager
# (openbox): a field file opens as two documents, the processed copy
# "dune_field-P" in front. Each ribbon control with a popup (combo boxes, spin
# boxes, drop-down menus, the palette editor, the colour popup, the language
# notice, the Options and application menus) is used with the pointer, then
# "数据处理" → "零值校正" must open for "dune_field-P"; the first round is
# the case users met: a palette chosen in "颜色值". The copy is brought to the
# front again before each round, so that every control is judged on its own.
# Screenshots into build/screenshots/ (front-*.png, or E2E_SHOTS);
# E2E_SIZES sets the screens (default "1920x1080 1366x768").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${E2E_SHOTS:-$root/build/screenshots}

# shellcheck source=e2e_common.sh
. "$root/scripts/e2e_common.sh"

# Writes the field file dune_field.grd (tag 0: never processed) into $1.
field_file() {
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1" dune_field 0
    mv "$1/dune_field1.grd" "$1/dune_field.grd"
    rm "$1/dune_field2.grd"
}

if [ "${1:-}" != "--drive" ]; then
    failed=0
    for size in ${E2E_SIZES:-1920x1080 1366x768}; do
        E2E_SIZE=${size}x24 drive_under_xvfb "front-$size-end.png" 110 "$0" field_file
        steps_passed front || failed=1
        rm -rf "$work"
    done
    exit $failed
fi

drive_screen "$2"
start_steps front
start_with_openbox
say "screen $tag"

open_files '"dune_field.grd"'
wait_file "$work/proc/dune_field-P.grd" 10 || true
sleep 3
import -window root "$shots/front-$tag-opened.png"

# The document tabs share the area right of the docks: the copy's tab is the
# second one.
copy_tab() { xdotool mousemove $((268 + 3 * (SCREEN_W - 268) / 4)) 144 click 1; sleep 0.8; }
home() { xdotool mousemove 98 14 click 1; sleep 0.8; }
system() { xdotool mousemove 320 14 click 1; sleep 0.8; }

# Opens "零值校正" from the processing page and prints the dialog's title.
zero_off_title() {
    processing_page
    xdotool mousemove 190 60 click 1; sleep 1.5        # 零值校正
    xdotool search --onlyvisible --name '^零值校正' getwindowname %@ 2>/dev/null | head -1
}

round() {
    local name=$1 title
    shift
    copy_tab
    "$@"
    title=$(zero_off_title)
    [ "$name" = palette ] && import -window root "$shots/front-$tag-zero-off.png"
    xdotool key Escape; sleep 0.6
    [ "$title" = "零值校正 - dune_field-P" ] || fail_now "after the $name: \"$title\""
    say "after the $name: $title"
}

palette() {
    home
    xdotool mousemove 587 45 click 1; sleep 0.8        # 颜色值 (its arrow)
    xdotool mousemove 500 128 click 1; sleep 0.8       # the third palette
    import -window root "$shots/front-$tag-palette.png"
}
fill_type() { home; xdotool mousemove 846 45 click 1; sleep 0.8; xdotool key Down Return; sleep 0.8; }
fill_range() { home; xdotool mousemove 790 69 click 1; sleep 0.4; xdotool key ctrl+a; xdotool type 40; xdotool key Return; sleep 0.6; }
save_menu() { home; xdotool mousemove 939 69 click 1; sleep 0.8; xdotool key Escape; sleep 0.5; }
palette_editor() { home; xdotool mousemove 537 69 click 1; sleep 1.5; xdotool key Escape; sleep 0.8; }
line_type() { system; xdotool mousemove 658 45 click 1; sleep 0.8; xdotool key Down Return; sleep 0.8; }
colour_popup() {
    system
    xdotool mousemove 744 63 click 1; sleep 0.8        # the colour button's arrow
    xdotool mousemove 700 112 click 1; sleep 0.8       # a swatch
}
language() {
    system
    xdotool mousemove 1085 45 click 1; sleep 0.8; xdotool key Down Return; sleep 1.2
    xdotool key Return; sleep 0.6                      # the restart notice
    xdotool mousemove 1085 45 click 1; sleep 0.8; xdotool key Up Return; sleep 1.2
    xdotool key Return; sleep 0.6
}
options_menu() { xdotool mousemove $((SCREEN_W - 266)) 14 click 1; sleep 0.8; xdotool key Escape; sleep 0.5; }
system_menu() { xdotool mousemove 30 14 click 1; sleep 0.8; xdotool key Escape; sleep 0.5; }

round palette palette
round "fill type" fill_type
round "fill range" fill_range
round "save-image menu" save_menu
round "palette editor" palette_editor
round "line type" line_type
round "colour popup" colour_popup
round "language selector" language
round "Options menu" options_menu
round "application menu" system_menu
import -window root "$shots/front-$tag-final.png"
say "all steps passed"
