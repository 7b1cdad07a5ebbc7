#!/usr/bin/env bash
# End-to-end check under a private X display with openbox, at 1920x1080 and
# 1366x768 (E2E_SIZE picks one): the program's private working folders. In
# the one-click dialog the background removal step's mean trace and the
# gain step's automatic curve are computed from the flow's output before
# them, each written into a private folder of the temporary folder (TMPDIR,
# here one of the run's own): the mean's folder goes once it is computed,
# the curve's stays with the gain page. Screenshots privatefolders-SIZE-*.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots

# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"

# Clicks at (x, y) of the dialog's own area: under openbox the window's
# reported position leaves out its frame.
click_dialog() {
    local id
    id=$(xdotool search --onlyvisible --name "一键处理" | head -1)
    xdotool mousemove --window "$id" "$1" "$2" click 1
}

if [ "${1:-}" = "--drive" ]; then
    drive_screen "$2"
    export TMPDIR=$work/tmp
    start_with_openbox
    open_demo_profile
    one_click_dialog
    click_dialog 216 257                      # the background removal step
    sleep 2
    click_dialog 150 518                      # preview: the mean from the flow's output
    sleep 8
    import -window root "$shots/privatefolders-$tag-1-subbk.png"
    find "$TMPDIR" -mindepth 1 -maxdepth 1 -name 'mirdale-*' >"$work/previewed"
    click_dialog 216 213                      # the gain step
    sleep 2
    click_dialog 689 206; sleep 1             # the gain type
    xdotool key End Up Return                       # "自动": the curve from the flow's output
    sleep 6
    import -window root "$shots/privatefolders-$tag-2-gain.png"
    find "$TMPDIR" -mindepth 1 -maxdepth 1 >"$work/during"
    click_dialog 620 518                      # cancel
    sleep 3
    import -window root "$shots/privatefolders-$tag-3-cancelled.png"
    echo driven >"$work/driven"
    sleep 300
    exit 0
fi

for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    export E2E_SIZE=$size
    tag=${size%x24}
    drive_under_xvfb "privatefolders-$tag-end.png" 60 "$0" demo_with_tmp || true
    [ -e "$work/driven" ] || { echo "$tag: the run did not finish" >&2; exit 1; }
    grep -q '/mirdale-' "$work/during" || { echo "$tag: no private folder while the gain page showed its curve" >&2; exit 1; }
    [ ! -s "$work/previewed" ] || { echo "$tag: the mean's folder stayed: $(cat "$work/previewed")" >&2; exit 1; }
    echo "$tag: the mean's folder went after the preview; the curve's: $(grep -o 'mirdale-.*' "$work/during")" \
        "(see $shots/privatefolders-$tag-*.png)"
    rm -rf "$work"
done
