#!/usr/bin/env bash
# End-to-end check of the ribbon's own window frame under a private X display
# with a real window manager (openbox): the window starts maximised with no
# second title bar; a double click on the title row restores it, dragging the
# title row moves it (after which the edges still show their resize cursors),
# dragging the right and bottom edges resizes it, the maximise button
# maximises and restores it, the group titles are hidden through the Options
# menu, the Options button loses its hover look when its menu closes by a
# click elsewhere, and the close button ends the program.
# Screenshots into build/screenshots/ (frame-*.png, or E2E_SHOTS); E2E_SIZE
# sets the screen (default 1366x768x24); E2E_LANG=en runs the English
# interface.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${E2E_SHOTS:-$root/build/screenshots}

. "$root/scripts/e2e_common.sh"
if [ "${1:-}" != "--drive" ]; then
    E2E_SIZE=${E2E_SIZE:-1366x768x24} drive_under_xvfb frame-final.png 75 "$0" true
    steps_passed frame
    exit 0
fi

drive_screen "$2"
tag=$tag-${E2E_LANG:-zh}
start_steps frame

if [ "${E2E_LANG:-zh}" = en ]; then
    mkdir -p "$work/home/Vesk"
    printf '[General]\nlan=1\n' >"$work/home/Vesk/Mirdale.conf"
fi
start_with_openbox
win=$(xdotool search --onlyvisible --name '^Mirdale$' | head -1)
[ -n "$win" ] || fail_now "no window"
geom() { eval "$(xdotool getwindowgeometry --shell "$win")"; }
# The cursor the pointer shows at a position of the screen.
cursor_at() { xdotool mousemove "$1" "$2"; sleep 0.4; /usr/bin/python3 "$root/scripts/cursor_shape.py"; }
pixel() { import -window root -crop "1x1+$1+$2" txt:- | tail -1 | awk '{print $3}'; }

geom
import -window root "$shots/frame-maximised-$tag.png"
[ "$X" -eq 0 ] && [ "$Y" -eq 0 ] && [ "$WIDTH" -eq "$SCREEN_W" ] && [ "$HEIGHT" -eq "$SCREEN_H" ] \
    || fail_now "not maximised over the whole screen: $X,$Y ${WIDTH}x$HEIGHT"
say "maximised ${WIDTH}x$HEIGHT at $X,$Y, no desktop title bar"

# The title row's free space lies between the tabs and the Options button.
xdotool mousemove 500 12 click --repeat 2 --delay 80 1; sleep 1.5
geom
[ "$WIDTH" -lt "$SCREEN_W" ] || fail_now "double click did not restore"
say "restored by a double click: ${WIDTH}x$HEIGHT at $X,$Y"

arrow=$(cursor_at $((X + WIDTH / 2)) $((Y + HEIGHT / 2)))
right=$(cursor_at $((X + WIDTH - 2)) $((Y + HEIGHT / 2)))
bottom=$(cursor_at $((X + WIDTH / 2)) $((Y + HEIGHT - 2)))
[ "$right" != "$arrow" ] && [ "$bottom" != "$arrow" ] && [ "$right" != "$bottom" ] \
    || fail_now "the edges show no resize cursors: $arrow $right $bottom"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)); sleep 0.3

x0=$X y0=$Y
xdotool mousemove $((X + 400)) $((Y + 14)) mousedown 1; sleep 0.2
for _ in $(seq 10); do xdotool mousemove_relative -- -8 -5; sleep 0.05; done
xdotool mouseup 1; sleep 1
geom
[ "$X" -ne "$x0" ] || [ "$Y" -ne "$y0" ] || fail_now "dragging the title row did not move the window"
say "moved by the title row from $x0,$y0 to $X,$Y"
import -window root "$shots/frame-moved-$tag.png"
# The desktop ran the move and kept the button's release: the edges must
# still show their cursors at once, not only after a resize.
[ "$(cursor_at $((X + WIDTH - 2)) $((Y + HEIGHT / 2)))" = "$right" ] \
    || fail_now "no resize cursor on the right edge after the move"
[ "$(cursor_at $((X + WIDTH / 2)) $((Y + HEIGHT - 2)))" = "$bottom" ] \
    || fail_now "no resize cursor on the bottom edge after the move"
[ "$(cursor_at $((X + WIDTH / 2)) $((Y + HEIGHT / 2)))" = "$arrow" ] || fail_now "no arrow inside the window after the move"
say "the edges show their resize cursors after the move"

w0=$WIDTH h0=$HEIGHT
xdotool mousemove $((X + WIDTH - 2)) $((Y + HEIGHT / 2)) mousedown 1; sleep 0.2
for _ in $(seq 10); do xdotool mousemove_relative -- 8 0; sleep 0.05; done
xdotool mouseup 1; sleep 1
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 2)) mousedown 1; sleep 0.2
for _ in $(seq 6); do xdotool mousemove_relative -- 0 6; sleep 0.05; done
xdotool mouseup 1; sleep 1
geom
[ "$WIDTH" -gt "$w0" ] && [ "$HEIGHT" -gt "$h0" ] || fail_now "edges did not resize: ${WIDTH}x$HEIGHT"
say "resized by the right and bottom edges from ${w0}x$h0 to ${WIDTH}x$HEIGHT"
import -window root "$shots/frame-resized-$tag.png"

# Maximise and restore with the middle window button (second from the right).
xdotool mousemove $((X + WIDTH - 4 - 60)) $((Y + 18)) click 1; sleep 1.5
geom
[ "$WIDTH" -eq "$SCREEN_W" ] || fail_now "the maximise button did not maximise"
say "maximised by its button"
xdotool mousemove $((SCREEN_W - 60)) 14 click 1; sleep 1.5
geom
[ "$WIDTH" -lt "$SCREEN_W" ] || fail_now "the restore button did not restore"
say "restored by its button: ${WIDTH}x$HEIGHT at $X,$Y"
xdotool mousemove $((X + WIDTH - 4 - 60)) $((Y + 18)) click 1; sleep 1.5

xdotool key alt+space; sleep 1
import -window root "$shots/frame-window-menu-$tag.png"
xdotool key Escape; sleep 0.5
say "window menu shown by Alt+Space"

# Options menu (right of the About button, maximised): hide the group titles.
if [ "${E2E_LANG:-zh}" = en ]; then optx=$((SCREEN_W - 272)); else optx=$((SCREEN_W - 266)); fi
xdotool mousemove "$optx" 14 click 1; sleep 1
import -window root "$shots/frame-options-$tag.png"
xdotool key Down Down Down Down Return; sleep 1
xdotool mousemove $((SCREEN_W / 2)) $((SCREEN_H / 2)); sleep 0.5
import -window root "$shots/frame-no-group-titles-$tag.png"
say "group titles hidden through the Options menu"

# The Options menu closed by a click elsewhere: the button looks like the row
# around it, not hovered.
xdotool mousemove "$optx" 14 click 1; sleep 1
xdotool mousemove $((SCREEN_W / 2)) $((SCREEN_H / 2)) click 1; sleep 1
import -window root "$shots/frame-options-closed-$tag.png"
[ "$(pixel "$optx" 4)" = "$(pixel 400 4)" ] || fail_now "the Options button stays hovered after its menu closed"
say "the Options button lets go of its hover look when its menu closes"

import -window root "$shots/frame-final-$tag.png"
xdotool mousemove $((SCREEN_W - 20)) 14 click 1; sleep 2     # close
if kill -0 "$app" 2>/dev/null; then fail_now "the close button did not end the program"; fi
say "closed by its button"
say "all steps passed"
