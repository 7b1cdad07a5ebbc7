#!/usr/bin/env bash
# End-to-end run of the view tools and wave-velocity dialogs under a private
# X display: a driver of the running main window opens a generated profile,
# clicks a trace, shows the spectrum and amplitude views, sets the design
# thickness, inserts a velocity segment on a generated layer and calibrates
# the velocity on two generated files. Screenshots go to build/screenshots/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots" "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/home XSHOT_SIZE=1600x1000x24 \
    run_under_xshot "$shots/interptools-end.png" 40 \
    "$root/build/bin/mirdale_e2e_interptools" "$work" "$shots"
cat "$log"
grep -q "^done" "$log"
grep -q "wave velocity dialog accepted; layer segments 1" "$log"
grep -q "^wave velocity 0\." "$log"
