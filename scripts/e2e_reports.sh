#!/usr/bin/env bash
# End-to-end run of the reports under a private X display: the main window
# opens a generated profile with a layer, anomalies with a track and targets;
# the thickness report dialog makes a segment report and writes and reads a
# segment file; the target, rebar, anomaly, CSV, KML and thickness exports
# run from their launchers; a KML export and an anomaly report whose first
# file's name is taken by a folder show what failed and what was written.
# Screenshots go to E2E_SHOTS (default build/screenshots/); the screen is
# E2E_SIZE (default 1600x1000x24).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${E2E_SHOTS:-$root/build/screenshots}
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
mkdir -p "$shots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
HOME=$work XDG_CONFIG_HOME=$work QT_QPA_PLATFORM=xcb MIRDALE_E2E_SHOTS=$shots \
    XSHOT_SIZE=${E2E_SIZE:-1600x1000x24} run_under_xshot "$shots/reports-0-end.png" 40 \
    "$root/build/tests/test_reports" TestReportsOnScreen -o "$work/result.txt,txt"
cat "$work/result.txt"
grep -q "^Totals: .* 0 failed" "$work/result.txt"
# Pictures of the workbooks where LibreOffice and poppler are installed.
if command -v soffice >/dev/null && command -v pdftoppm >/dev/null; then
    soffice -env:UserInstallation=file://$work/lo --headless --convert-to pdf \
        --outdir "$shots/workbooks" "$shots"/workbooks/*.xlsx >/dev/null 2>&1
    for pdf in "$shots"/workbooks/*.pdf; do
        pdftoppm -png -r 80 -f 1 -l 1 "$pdf" "${pdf%.pdf}"
    done
fi
