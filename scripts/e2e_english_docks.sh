#!/usr/bin/env bash
# End-to-end run of the dialogs' and the anomaly dock's texts in English and
# Chinese under a private X display with openbox, a generated profile open:
# the anomaly marked by a double click beside a selected one under a dark and
# a light style, the thickness report's segment table (every header whole),
# the profile-image export (every choice box wide enough for its longest
# item) and the line colour's chooser with the program's own title.
# Screenshots go to build/screenshots/ (or $SHOTS) as english-docks-SIZE/*.png;
# E2E_SIZE picks one screen size, by default 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
/usr/bin/python3 "$root/scripts/make_demo_profile.py" "$work/data" >/dev/null

failed=0
for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    dir=$shots/english-docks-${size%x*}
    mkdir -p "$dir"
    for lang in en zh; do
        rm -rf "$work/home"
        mkdir -p "$work/home"
        HOME=$work/home XDG_CONFIG_HOME=$work/home XSHOT_SIZE=$size \
            "$root/scripts/xshot.sh" "$dir/$lang-end.png" "${E2E_SECONDS:-40}" \
            bash -c 'openbox >/dev/null 2>&1 & sleep 1; exec "$@"' wm \
            "$root/build/bin/mirdale_e2e_english_docks" "$work/data" "$dir" "$lang" "$lang" \
            Office2016Black Office2013White >"$work/xshot.txt"
        log=$(sed -n 's/.*program log: \(.*\))$/\1/p' "$work/xshot.txt")
        grep -v '^QStandardPaths' "$log" >"$dir/$lang.log" || true
        echo "== ${size%x*} $lang"
        cat "$dir/$lang.log"
        title=$([ "$lang" = en ] && echo "Select Colour" || echo "选择颜色")
        grep -q "^done" "$dir/$lang.log" || failed=1
        grep -qx "colour chooser: \"$title\"" "$dir/$lang.log" || failed=1
        if grep -q "CUT$" "$dir/$lang.log"; then failed=1; fi
        [ "$(grep -c ": marked item #ffffff on #0000ff" "$dir/$lang.log")" = 2 ] || failed=1
    done
done
[ "$failed" = 0 ] && echo "english docks: every header and choice whole, the marked anomaly reads (see $shots/english-docks-*)"
exit $failed
