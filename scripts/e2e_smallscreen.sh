#!/usr/bin/env bash
# End-to-end run of a profile with a map pane on small and large screens,
# in Chinese and in English, under a private X display with a window manager
# (openbox). A local tile server (scripts/tile_server.py, 127.0.0.1 only)
# stands in for the tile service. A driver of the running main window opens
# a generated profile with a track, reports whether every status field and
# every tool of the panel is wholly shown (maximised, with the ruler in
# chainage over a tracked ground, restored, at the least size the window
# allows, maximised with the docks closed), and shows the one-click dialog
# on the gain step's page. On the way the ribbon is collapsed and shown
# again (the time and depth rulers keep their first labels "0" and "0.00"),
# and a project opens in the project browser, whose size column shows whole.
# Screenshots go to build/screenshots/small-*.png.
#   E2E_SIZES: the screens (default "1366x768 1920x1080").
#   E2E_SHOTS: the folder of the screenshots.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${E2E_SHOTS:-$root/build/screenshots}
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
work=$(mktemp -d)
server=
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$shots"

mkdir -p "$work/profile"
/usr/bin/python3 "$root/scripts/make_nav_profile.py" "$work/profile/lab.grd" 1500
/usr/bin/python3 "$root/scripts/make_demo_track.py" "$work/profile/lab.idx" 1500
start_tile_server

failed=0
for size in ${E2E_SIZES:-1366x768 1920x1080}; do
    for lan in 0 1; do
        name=small-$size-$([ $lan = 0 ] && echo zh || echo en)
        # Each run on the profile as made (a run writes its chainage and results).
        rm -rf "$work/home" "$work/lab"
        cp -r "$work/profile" "$work/lab"
        mkdir -p "$work/home/.config/Vesk"
        { printf '[General]\nlan=%s\n' "$lan"; tile_hosts; } >"$work/home/.config/Vesk/Mirdale.conf"
        HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XSHOT_SIZE=${size}x24 \
            run_under_xshot "$shots/$name-end.png" 40 "${under_openbox[@]}" \
            "$root/build/bin/mirdale_e2e_smallscreen" "$work/lab/lab.grd" "$shots" "$name"
        echo "== $name"
        grep -v '^QStandardPaths' "$log" || true
        grep -q "^done" "$log" || failed=1
        grep -q "^status fields and tools all shown" "$log" || failed=1
        if grep -q "^combo .* cut$" "$log"; then failed=1; fi
        # The rulers keep their ends with the ribbon collapsed and shown again.
        start=$(sed -n 's/^ribbon shown: //p' "$log")
        case "$start" in "time ruler from 0 to "*", depth ruler from 0.00 to "*) ;; *) failed=1 ;; esac
        grep -qxF "ribbon collapsed: $start" "$log" || failed=1
        grep -qxF "ribbon shown again: $start" "$log" || failed=1
        grep -q '^project dock .* lab_b.grd "333.00 KiB" whole$' "$log" || failed=1
    done
done
exit $failed
