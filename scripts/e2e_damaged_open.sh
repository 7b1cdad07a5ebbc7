#!/usr/bin/env bash
# End-to-end check under a private X display: open a file of random bytes
# named ".grd" and a field file cut inside its header, in the Chinese and in
# the English interface. Each gives one message and leaves no document tab;
# screenshots of each message and of the window after it, and of the notice
# shown when English is chosen, go to build/screenshots/. The clicks are screen positions of the default
# 1600x1000 screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"

# random.grd, field files and cut.grd (a field file cut inside its header) in $1.
damaged_files() {
    # Fixed random bytes: fresh ones now and then make a header that looks
    # sound (a sample count and a time window in range) and open as noise.
    /usr/bin/python3 -c 'import random, sys
sys.stdout.buffer.write(random.Random(3).getrandbits(8 * 300000).to_bytes(300000, "little"))' \
        > "$1/random.grd"
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1" field 0
    head -c 700 "$1/field1.grd" > "$1/cut.grd"
}

if [ "${1:-}" != "--drive" ]; then
    export E2E_SIZE=1600x1000x24
    drive_work damaged_files
    for lan in zh en; do
        drive_in_work "damaged-open-$lan-end.png" 45 "$0" "$lan"
    done
    # Nothing was made beside the damaged files.
    ls -A "$work" | grep -v -x -e home -e tmp
    exit 0
fi

work=$2 lan=$3
rm -rf "$work/home" "$work/tmp"
mkdir -p "$work/home/Vesk" "$work/tmp"
[ "$lan" = en ] && printf '[General]\nlan=1\n' > "$work/home/Vesk/Mirdale.conf"
# A private temporary folder keeps the single-instance key apart from any
# other instance running on this machine.
export TMPDIR=$work/tmp
start_mirdale
for name in random cut; do
    open_files "\"$name.grd\""
    import -window root "$shots/damaged-open-$lan-$name-message.png"
    xdotool key Return                          # the one message
    sleep 2
    import -window root "$shots/damaged-open-$lan-$name-after.png"
done
if [ "$lan" = zh ]; then
    # Choosing English: the restart notice is English, its button too.
    xdotool mousemove 153 15 click 1            # the system page
    sleep 1
    xdotool mousemove 1036 44 click 1           # language selector
    sleep 1
    xdotool key Down Return
    sleep 2
    import -window root "$shots/language-notice-en.png"
    xdotool key Return
fi
sleep 5
wait $app
