#!/usr/bin/env bash
# Lists the texts the code translates whose source in a translation file
# differs from the code's text only by line breaks ("\r", "\n") or spaces:
# such a text is never found at run time and shows untranslated. lupdate
# reads the code into a copy of each file; the files themselves stay as
# they are. Exit status 1 when a text is listed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root"
dirs=$(ls -d */ | grep -Ev '^(build|tests|bench|fuzz|tools|scripts|resources)' | tr '\n' ' ')
status=0
for ts in resources/translations/*.ts; do
    cp "$ts" "$work/fresh.ts"
    # shellcheck disable=SC2086
    lupdate -no-obsolete -locations none $dirs -ts "$work/fresh.ts" >/dev/null 2>&1
    /usr/bin/python3 - "$ts" "$work/fresh.ts" <<'PY' || status=1
import re, sys
import xml.etree.ElementTree as ET

def text(element):
    # Qt 5 writes control characters as <byte value="xd"/>.
    out = element.text or ''
    for child in element:
        if child.tag == 'byte':
            out += chr(int(child.get('value').lstrip('x'), 16))
        out += child.tail or ''
    return out

def sources(path):
    out = {}
    for context in ET.parse(path).getroot().iter('context'):
        name = context.find('name').text
        for message in context.iter('message'):
            out.setdefault(name, set()).add(text(message.find('source')))
    return out

old, new = sources(sys.argv[1]), sources(sys.argv[2])
squeeze = lambda s: re.sub(r'\s+', '', s)
found = 0
for context, texts in sorted(new.items()):
    known = old.get(context, set())
    for s in sorted(texts - known):
        near = [o for o in known if o != s and squeeze(o) == squeeze(s)]
        for o in near:
            found += 1
            print(f'{sys.argv[1]}: {context}: code {s!r}, translation source {o!r}')
sys.exit(1 if found else 0)
PY
done
exit $status
