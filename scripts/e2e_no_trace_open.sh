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
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"

# The demo profile in $1 and files without a whole trace: the header alone
# of a processed and of a field file, and the header with half a trace.
no_trace_files() {
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1"
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1" field 0
    head -c 1024 "$1/demo-L1.grd" > "$1/header.grd"
    head -c 1024 "$1/field1.grd" > "$1/fieldheader.grd"
    head -c 1536 "$1/demo-L1.grd" > "$1/half.grd"     # 512 of a trace's 1024 bytes
    rm "$1/field1.grd" "$1/field2.grd"
}

if [ "${1:-}" != "--drive" ]; then
    sizes=${E2E_SIZE:-1920x1080x24 1366x768x24}
    drive_work no_trace_files
    for size in $sizes; do
        E2E_SIZE=$size drive_in_work "no-trace-${size%x*}-end.png" 55 "$0" "${size%x*}"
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
export TMPDIR=$work/tmp
start_mirdale
for name in header fieldheader half; do
    open_files "\"$name.grd\""
    import -window root "$shots/no-trace-$size-$name-message.png"
    xdotool key Return                          # the one message
    sleep 2
    import -window root "$shots/no-trace-$size-$name-after.png"
done
open_demo_profile
