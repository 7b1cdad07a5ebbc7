#!/usr/bin/env bash
# End-to-end check under a private X display: open data files that hold no
# whole trace after their header (the header alone, of a processed and of a
# field file, and the header with half a trace), then a sound profile. Each
# refused file gives one message naming it and why, leaves no document tab
# and makes no processed copy; the sound profile opens after them.
# Screenshots of each message and of the window after it go to
# build/screenshots/ (or $SHOTS) as no-trace-SIZE-*.png. E2E_SIZE picks one
# screen size (WIDTHxHEIGHTxDEPTH); by default the run is made at 1920x1080
# and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}

if [ "${1:-}" != "--drive" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$shots"
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$work"
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$work" field 0
    head -c 1024 "$work/demo-L1.grd" > "$work/header.grd"
    head -c 1024 "$work/field1.grd" > "$work/fieldheader.grd"
    head -c 1536 "$work/demo-L1.grd" > "$work/half.grd"     # 512 of a trace's 1024 bytes
    rm "$work/field1.grd" "$work/field2.grd"
    for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
        XSHOT_SIZE=$size "$root/scripts/xshot.sh" "$shots/no-trace-${size%x*}-end.png" 40 \
            "$0" --drive "$work" "${size%x*}"
    done
    # Nothing was made beside the refused files.
    left=$(ls -A "$work" | grep -v -x -e home -e tmp | tr '\n' ' ')
    echo "$left"
    [ "$left" = "demo-L1.grd demo-L2.grd fieldheader.grd half.grd header.grd " ]
    exit 0
fi

work=$2 size=$3
rm -rf "$work/home" "$work/tmp"
mkdir -p "$work/home" "$work/tmp"
# A private temporary folder keeps the single-instance key apart from any
# other instance running on this machine.
TMPDIR=$work/tmp HOME=$work/home XDG_CONFIG_HOME=$work/home "$root/build/bin/mirdale" &
app=$!
trap 'kill $app 2>/dev/null' EXIT
sleep 5
open() {
    xdotool mousemove 115 92 click 1            # Home page: open file
    sleep 2
    xdotool type --delay 20 "$work"; xdotool key Return
    sleep 1
    xdotool type --delay 20 "$1"; xdotool key Return
    sleep 3
}
for name in header fieldheader half; do
    open "\"$name.grd\""
    import -window root "$shots/no-trace-$size-$name-message.png"
    xdotool key Return                          # the one message
    sleep 2
    import -window root "$shots/no-trace-$size-$name-after.png"
done
open '"demo-L1.grd" "demo-L2.grd"'
sleep 3
