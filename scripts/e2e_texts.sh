#!/usr/bin/env bash
# End-to-end run of the display texts under a private X display with a window
# manager (openbox), in Chinese and in English: a driver of the running main
# window opens a generated profile staked every 10 m, shows it as wiggle
# traces with the chainage ruler (at the start and between two stakes
# further on) and the distance ruler, opens the one-click
# dialog's add-step window, the filter dialog's spectra and the math dialog.
# Screenshots go to build/screenshots/texts-SIZE-LANG-*.png (or $SHOTS).
#   E2E_SIZES: the screens (default "1366x768 1920x1080").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots"
failed=0
for size in ${E2E_SIZES:-1366x768 1920x1080}; do
    for lan in zh en; do
        rm -rf "$work/home"
        mkdir -p "$work/home/Vesk"
        printf '[General]\nlan=%s\n' "$([ $lan = en ] && echo 1 || echo 0)" >"$work/home/Vesk/Mirdale.conf"
        name=texts-$size-$lan
        HOME=$work/home XDG_CONFIG_HOME=$work/home XSHOT_SIZE=${size}x24 \
            run_under_xshot "$shots/$name-end.png" 25 "${under_openbox[@]}" \
            "$root/build/bin/mirdale_e2e_texts" "$work" "$shots" "$name"
        echo "== $name"
        grep -v '^QStandardPaths' "$log" || true
        grep -q "^done" "$log" || failed=1
        grep -q "^view mode 2, ruler unit 9" "$log" || failed=1
        grep -q "^traces 248\.\." "$log" || failed=1
        if [ $lan = en ]; then
            grep -q '^add-step window "Processing Methods"' "$log" || failed=1
            grep -q '^step 1: Dewow$' "$log" || failed=1
            grep -q '^math dialog .*, confirm "OK"$' "$log" || failed=1
        else
            grep -q '^math dialog .*, confirm "确认"$' "$log" || failed=1
        fi
        if grep -q 'bottom label -500' "$log"; then failed=1; fi
    done
done
exit $failed
