#!/usr/bin/env bash
# End-to-end run of the overlays' colours under the styles, under a private
# X display with a window manager (openbox): a generated profile with
# unconfirmed detection results and their titles, confirmed anomalies (the
# anomaly style's red, a user's navy and yellow) with their titles, red and
# green targets, a trace clicked with the real pointer (xdotool) and the
# output pane, under styles that paint the views dark (dark views, and
# Office 2013 Dark's light ones) and light ones (Photoshop Gray's mid-grey
# views among them), one after the other as a live change, in the wiggle display (the overlays on the view's background)
# and the image display, and the output pane's distribution. Screenshots go
# to build/screenshots/ (or $E2E_SHOTS) as overlays-SIZE-STYLE-VIEW.png.
#   E2E_SIZES: the screens (default "1920x1080 1366x768").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${E2E_SHOTS:-$root/build/screenshots}
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots"
styles="Office2016Black VisualStudioDark AdobePhotoshopBlack AdobePhotoshopDarkGray Office2013Dark AdobePhotoshopGray Office2016Colorful"

failed=0
for size in ${E2E_SIZES:-1920x1080 1366x768}; do
    rm -rf "${work:?}/home" "${work:?}/data"
    mkdir -p "$work/home/.config" "$work/data"
    # shellcheck disable=SC2086
    HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XSHOT_SIZE=${size}x24 \
        run_under_xshot "$shots/overlays-$size-end.png" 120 "${under_openbox[@]}" \
        "$root/build/bin/mirdale_e2e_overlay_contrast" "$work/data" "$shots" "overlays-$size" $styles
    echo "== $size"
    grep -v '^QStandardPaths' "$log" || true
    grep -q "^done" "$log" || failed=1
done
exit $failed
