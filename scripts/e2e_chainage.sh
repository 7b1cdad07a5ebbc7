#!/usr/bin/env bash
# End-to-end run of merged and split chainage under a private X display: two
# generated lines of a slab are merged, the merged file gets an anomaly in
# each half, and the anomaly list and exports must agree with the distance
# ruler; the merged file is then split in two. Screenshots go to
# build/screenshots/ (or $SHOTS); the screen size is E2E_SIZE.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots" "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/home XSHOT_SIZE=${E2E_SIZE:-1600x1000x24} \
    run_under_xshot "$shots/chainage-end.png" 40 \
    "$root/build/bin/mirdale_e2e_chainage" "$work" "$shots"
cat "$log"
grep -q "^done" "$log"
# 664 traces at the first line's 2.81 m / 331 spacing.
grep -q "^merged chainage 0.0000..5.6285 m" "$log"
# The anomaly of the second half: 4.90-5.16 m on the ruler, the same chainage.
grep -q "^anomaly 2: ruler 4.90..5.16 m, chainage 0+4.90..0+5.16, length 0.26 m, lon 0.00000000" "$log"
grep -q "^status at trace 578: 距离:4.90m" "$log"
grep -q "^status at the last trace: 桩号:K0+005.63" "$log"
grep -q "^chainage of the last trace: 5.6285 m" "$log"
grep -q "^workbook row 2: K0+4.90 K0+5.16 length 0.26" "$log"
# Only the first anomaly has a fix.
grep -q "^csv: 01-空洞,39.90" "$log"
if grep -q "^02-" "$log"; then exit 1; fi
grep -q "^kml placemarks: 1" "$log"
grep -q "^piece 1 chainage 0.0000..2.8100 m" "$log"
grep -q "^piece 2 chainage 2.8185..5.6285 m" "$log"
