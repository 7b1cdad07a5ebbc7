#!/usr/bin/env bash
# End-to-end run of the English names under a private X display with openbox,
# a generated profile open: the distance-normalisation dialog opened with its
# ribbon button (every choice of its type box whole beside the arrow, as the
# program's style draws it), and one English name per command: no Chinese
# command text translated two ways, and the ribbon, the menus, the docks'
# menus and the dialogs' titles agree. Then Office 2016 Black chosen live
# from the style menu against a start in it: the main windows are equal.
# Screenshots go to build/screenshots/ (or $SHOTS) as english-names-SIZE/*.png;
# E2E_SIZE picks one screen size, by default 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"

# One Chinese text, two English ones: the names a command is shown by.
python3 - "$root/resources/translations/mirdale_en.ts" <<'PY'
import sys, collections
import xml.etree.ElementTree as ET
seen = collections.defaultdict(set)
for m in ET.parse(sys.argv[1]).getroot().iter('message'):
    t = m.find('translation')
    if t is None or t.get('type') in ('obsolete', 'vanished') or not (t.text or '').strip():
        continue
    src = (m.findtext('source') or '').strip().rstrip(':：').strip()
    seen[src].add(t.text.strip().rstrip(':').strip().lower())
two = {s: v for s, v in seen.items() if len(v) > 1}
for s, v in sorted(two.items()):
    print('two names: %s -> %s' % (s, ' | '.join(sorted(v))))
PY

run() { # SIZE PREFIX SETTINGS ARGS...
    local size=$1 prefix=$2 conf=$3
    shift 3
    # One work folder for every run: the status bar shows the profile's path.
    local work=${TMPDIR:-/tmp}/mirdale-e2e-english-names
    rm -rf "$work"
    mkdir -p "$dir" "$work/home/Vesk"
    printf '%b' "$conf" >"$work/home/Vesk/Mirdale.conf"
    HOME=$work/home XDG_CONFIG_HOME=$work/home XSHOT_SIZE=$size \
        run_under_xshot "$dir/$prefix-end.png" "${E2E_SECONDS:-25}" "${under_openbox[@]}" \
        "$root/build/bin/mirdale_e2e_english_names" "$work" "$dir" "$prefix" "$@"
    cp "$log" "$dir/$prefix.log"
    rm -rf "$work"
    grep -q "^done" "$dir/$prefix.log"
}

for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    dir=$shots/english-names-${size%x*}
    run "$size" names '[General]\nlan=1\n' names
    log=$dir/names.log
    cat "$log"
    grep -q "^dialog: Distance Normalisation - L1" "$log"
    grep -q '^choice "Between Marks": .*: whole$' "$log"
    if grep -q '^choice .*: cut$' "$log"; then exit 1; fi
    # One name for each command the report named, wherever it is shown.
    if grep -q "Export Table\|Export images\|Export Images" "$log"; then exit 1; fi
    grep -q "^dock action: .* > Export Workbook$" "$log"
    grep -qx "anomaly list button: Export Workbook" "$log"
    grep -qx "menu: File > Export Profile" "$log"
    grep -q "^dialog title: ExportImageDialog | Export Profile - L1$" "$log"

    # Office 2016 Black, live and from a start in it.
    run "$size" style-live '[General]\nlan=1\n' style live
    run "$size" style-start '[General]\nlan=1\nstyle=Office2016Black\n' style start
    cat "$dir/style-live.log" "$dir/style-start.log"
    grep -qx "style: Office2016Black" "$dir/style-live.log"
    grep -qx "style: Office2016Black" "$dir/style-start.log"
    differ=$(compare -metric AE "$dir/style-live-window.png" "$dir/style-start-window.png" "$dir/style-diff.png" 2>&1 || true)
    echo "live against start in Office 2016 Black: $differ pixels differ"
    [ "$differ" = 0 ]
done
echo "english names: one name per command, every choice whole (see $shots/english-names-*)"
