#!/usr/bin/env bash
# End-to-end check of the anomaly report under a private X display: a
# generated profile with an anomaly and a position file, the anomaly list's
# "导出报告", the progress window, and page 1 of the document as a word
# processor (LibreOffice, when installed) lays it out. Screenshots go to
# build/screenshots/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
mkdir -p "$shots"
rm -f "$shots/anomaly-report.docx"
MIRDALE_SOURCE_DIR=$root MIRDALE_SCREENSHOTS=$shots QT_QPA_PLATFORM=xcb \
    run_under_xshot "$shots/anomaly-report-end.png" 8 \
    "$root/build/tests/test_reports" TestAnomalyReportExport fromAnomalyList
test -s "$shots/anomaly-report-progress.png"
test -s "$shots/anomaly-report.docx"
if command -v soffice >/dev/null && command -v pdftoppm >/dev/null; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    soffice "-env:UserInstallation=file://$work/profile" --headless --convert-to pdf --outdir "$work" \
        "$shots/anomaly-report.docx" >/dev/null 2>&1
    pdftoppm -png -r 70 -f 1 -l 1 "$work/anomaly-report.pdf" "$shots/anomaly-report-doc"
    echo "page 1: $shots/anomaly-report-doc-1.png"
fi
echo "progress window: $shots/anomaly-report-progress.png"
