#!/usr/bin/env bash
# End-to-end run of the dialogs' and the anomaly dock's texts in English and
# Chinese, as a user who is not root, under a private X display with openbox,
# a generated profile open: the anomaly marked by a double click beside a
# selected one under a dark and a light style, the thickness report's
# segment table (every header whole), the profile-image export (every choice
# box wide enough for its longest item) and the line colour's chooser with
# the program's own title. Run as root: root only prepares (the user
# "mirdale-e2e", made when missing), the driver
# (tools/english_docks_driver.cpp) runs the main window as that user.
# Screenshots go to build/screenshots/ (or $SHOTS) as english-docks-SIZE/;
# E2E_SIZE picks one screen size, by default 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
driver=$root/build/bin/mirdale_e2e_english_docks
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
prepare_user_run "$driver"

for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    dir=$shots/english-docks-${size%x*}
    mkdir -p "$dir"
    for lang in en zh; do
        make_user_work englishdocks data shots
        start_user_display "$size"
        trap end_user_work EXIT
        run_as_user "" /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$work/data" >/dev/null
        log=$dir/$lang.log
        run_as_user "" timeout 300 "$driver" "$work/data" "$work/shots" "$lang" "$lang" \
            Office2016Black Office2013White >"$log" 2>&1 || echo "driver ended with $?" >>"$log"
        cp "$work/shots"/*.png "$dir/" 2>/dev/null || true
        end_user_work
        echo "== ${size%x*} $lang"
        grep -v '^QStandardPaths' "$log"
        expect_match "^done"
        if [ "$lang" = en ]; then expect_text 'colour chooser: "Select Colour"'; else expect_text 'colour chooser: "选择颜色"'; fi
        expect_no_match "CUT$"
        [ "$(grep -c ": marked item #ffffff on #0000ff" "$log")" = 2 ] || fail "$lang: the marked anomaly's colours"
    done
done
end_checks
echo "english docks: every header and choice whole, the marked anomaly reads (see $shots/english-docks-*)"
