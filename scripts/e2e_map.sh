#!/usr/bin/env bash
# End-to-end check of the map pane under a private X display. A local tile
# server (scripts/tile_server.py, 127.0.0.1 only) stands in for the tile
# service; the settings point the street and satellite layers at it.
#  1. Mirdale opens the demo profile, whose first channel has an ".idx"
#     track: the map shows the track over numbered tiles fetched into the
#     tile folder.
#  2. The server is stopped; Mirdale opens the profile again and shows the
#     same tiles from the cache, with no new tile file.
# In both runs a click on the radargram puts the marker on the map.
#  The first run also switches to the satellite layer from the map's menu.
# Screenshots: build/screenshots/e2e-map-online.png, e2e-map-satellite.png,
# e2e-map-cached.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots
# shellcheck source=e2e_common.sh
. "$root/scripts/e2e_common.sh"

if [ "${1:-}" != "--drive" ]; then
    drive_under_xvfb e2e-map-end.png 70 "$0"
    cat "$work/result.txt"
    grep -q '^ok$' "$work/result.txt"
    exit 0
fi

work=$2
result=$work/result.txt
: >"$result"
/usr/bin/python3 "$root/scripts/make_demo_track.py" "$work/demo-L1.idx" 1500

start_tile_server
trap 'kill $server 2>/dev/null' EXIT
mkdir -p "$work/home/Vesk"
{ echo '[General]'; tile_hosts; } >"$work/home/Vesk/Mirdale.conf"

# Opens the profile, waits for the tiles, clicks a trace and takes a shot;
# with a second shot name it then switches to the satellite layer.
session() {
    start_mirdale
    hide_docks                                  # the layout the positions below are for
    open_demo_profile
    trap 'kill $app $server 2>/dev/null' EXIT
    sleep 3
    xdotool mousemove 800 690 click 1           # a trace of the first channel: its marker on the map
    sleep 1
    import -window root "$1"
    if [ -n "${2:-}" ]; then
        xdotool mousemove 31 267 click 1        # the map's layer button
        sleep 1
        xdotool key Down Down Down Return       # "卫星地图"
        sleep 4
        import -window root "$2"
        xdotool mousemove 31 267 click 1
        sleep 1
        xdotool key Down Down Return            # back to "标准地图" for the next run
        sleep 1
    fi
    kill "$app"; wait "$app" 2>/dev/null || true
}
tiles() { find "$work/tiles" -mindepth 3 -name '*-*-*.png' -size +0 | sort; }

session "$shots/e2e-map-online.png" "$shots/e2e-map-satellite.png"
tiles >"$work/tiles1.txt"
requests=$(wc -l <"$work/requests.log")
echo "tiles fetched: $(wc -l <"$work/tiles1.txt"), requests: $requests" >>"$result"
echo "mosaic: $(ls "$work/tiles/MapA/"*.png 2>/dev/null)" >>"$result"
echo "satellite tiles: $(find "$work/tiles/SatMapA" -mindepth 2 -name '*.png' | wc -l)" >>"$result"

kill $server; wait $server 2>/dev/null || true
session "$shots/e2e-map-cached.png"
tiles >"$work/tiles2.txt"
echo "tiles after the offline run: $(wc -l <"$work/tiles2.txt")" >>"$result"
if [ "$requests" -gt 0 ] && grep -q 'style=6' "$work/requests.log" && [ -s "$work/tiles1.txt" ] && cmp -s "$work/tiles1.txt" "$work/tiles2.txt"; then
    echo ok >>"$result"
else
    echo failed >>"$result"
fi
