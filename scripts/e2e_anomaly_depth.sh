#!/usr/bin/env bash
# End-to-end run of anomaly depths on a generated slab under a private X
# display, at the screen size E2E_SIZE gives (WIDTHxHEIGHTxDEPTH): a driver of
# the running main window tracks the ground, draws an anomaly, rests the
# mouse on a bar, opens the anomaly list and writes the anomaly workbook in
# both languages and the report. Every depth shown or written must be the
# rulers' distance below the ground. Screenshots go to build/screenshots/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${E2E_SHOTS:-$root/build/screenshots}
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots" "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/home XSHOT_SIZE=${E2E_SIZE:-1600x1000x24} \
    run_under_xshot "$shots/depth-7-end.png" 40 \
    "$root/build/bin/mirdale_e2e_anomaly_depth" "$work" "$shots"
cat "$log"
grep -q "^done" "$log"
# Every depth of the box top is the rulers' distance from the ground to the
# top, and the status bar on a bar reads its distance below the ground.
report=$(sed -n 's/^report \(.*\)$/\1/p' "$log")
/usr/bin/python3 - "$log" "$report" <<'PY'
import re, sys, zipfile
log = open(sys.argv[1], encoding="utf-8").read()
def find(pattern):
    m = re.search(pattern, log, re.M)
    assert m, pattern
    return m.groups()
below, = find(r"^rulers: .*: ([0-9.]+) m below the ground$")
top = "%.2f" % (float(below) + 1e-9)
assert find(r"^anomaly depths: ([0-9.]+) \.\.")[0] == top
assert find(r"^anomaly list: ([0-9.]+) \.\.")[0] == top
for lang, note in (("zh", "注：深度自地面层起算"), ("en", "Note: depths measured from the ground layer")):
    assert find(r"^workbook %s: .* top ([0-9.]+) bottom [0-9.]+; row \d+: (.*)$" % lang) == (top, note), lang
shown, ruler, ground = find(r"^status bar on the bar: 深度\(地面\):([0-9.]+)m \(ruler ([0-9.]+) m, ground ([0-9.]+) m\)$")
assert shown == "%.2f" % (float(ruler) - float(ground)), (shown, ruler, ground)
xml = zipfile.ZipFile(sys.argv[2]).read("word/document.xml").decode()
cells = re.findall(r"<w:tc>.*?</w:tc>", xml, re.S)
texts = ["".join(re.findall(r"<w:t[^>]*>([^<]*)</w:t>", c)) for c in cells]
tail = "".join(re.findall(r"<w:t[^>]*>([^<]*)</w:t>", xml.rsplit("</w:tbl>", 1)[1]))
print("rulers: %s m below the ground; list, workbooks, report: %s m; report: %s .. %s, %s" % (below, top, texts[9], texts[11], tail))
assert texts[9] == top, texts
assert tail == "注：深度自地面层起算", tail
PY
