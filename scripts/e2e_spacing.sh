#!/usr/bin/env bash
# End-to-end run of the thickness calculation on a generated slab under a
# private X display: confirming the wave-velocity dialog with the chainage
# untouched leaves the data file and the distance ruler as they were; a new
# chainage end spreads the traces over it. Screenshots go to build/screenshots/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots" "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/home XSHOT_SIZE=${XSHOT_SIZE:-1600x1000x24} \
    run_under_xshot "$shots/spacing-end.png" 25 \
    "$root/build/bin/mirdale_e2e_spacing" "$work" "$shots"
cat "$log"
grep -q "^done" "$log"
grep -q "^data file unchanged" "$log"
grep -q "^thickness, chainage untouched: file interval 0.8467 cm, ruler interval 0.8467 cm" "$log"
grep -q "^thickness, chainage 0+002.81: file interval 0.8489 cm, ruler interval 0.8489 cm" "$log"
