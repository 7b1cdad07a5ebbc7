#!/usr/bin/env python3
"""Merges Qt translation (.ts) files context by context.

Used as a git merge driver (merge.tsmerge): merge_ts.py BASE OURS THEIRS
writes the union of OURS and THEIRS into OURS; a message present in both
keeps OURS unless only THEIRS changed its translation since BASE. Also usable by hand: merge_ts.py --out OUT A B [C...].
"""
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape


def load(path):
    try:
        root = ET.parse(path).getroot()
    except (ET.ParseError, FileNotFoundError):
        return None, []
    ctxs = []
    for c in root.findall("context"):
        name = c.findtext("name") or ""
        msgs = []
        for m in c.findall("message"):
            msgs.append(m)
        ctxs.append((name, msgs))
    return root, ctxs


def key_of(m):
    return (m.findtext("source") or "", m.findtext("comment") or "")


def translations(path):
    _root, ctxs = load(path)
    return {(name,) + key_of(m): ET.tostring(m.find("translation") if m.find("translation") is not None else m)
            for name, msgs in ctxs for m in msgs}


def merge(paths, base=None):
    base_tr = translations(base) if base else {}
    theirs_by_key = {}
    if base and len(paths) == 2:
        _r, ctxs = load(paths[1])
        theirs_by_key = {(name,) + key_of(m): m for name, msgs in ctxs for m in msgs}
    root = None
    order, table = [], {}
    for p in paths:
        r, ctxs = load(p)
        if r is None:
            continue
        root = root if root is not None else r
        for name, msgs in ctxs:
            if name not in table:
                table[name] = ([], {})
                order.append(name)
            lst, seen = table[name]
            for m in msgs:
                key = key_of(m)
                full = (name,) + key
                if p is paths[0] and full in base_tr and full in theirs_by_key:
                    t = theirs_by_key[full]
                    tr_of = lambda x: ET.tostring(x.find("translation") if x.find("translation") is not None else x)
                    if tr_of(m) == base_tr[full] and tr_of(t) != base_tr[full]:
                        m = t
                if key not in seen:
                    seen[key] = m
                    lst.append(m)
    return root, order, table


def write(out, root, order, table):
    lang = root.get("language", "") if root is not None else ""
    src = root.get("sourcelanguage", "zh_CN") if root is not None else "zh_CN"
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
             f'<TS version="2.1" language="{lang}" sourcelanguage="{src}">']
    for name in order:
        lines.append("<context>")
        lines.append(f"    <name>{escape(name)}</name>")
        for m in table[name][0]:
            lines.append("    <message>")
            for child in m:
                if child.tag == "translation":
                    attrs = "".join(f' {k}="{escape(v)}"' for k, v in child.attrib.items())
                    lines.append(f"        <translation{attrs}>{escape(child.text or '')}</translation>")
                elif child.tag in ("source", "comment", "extracomment", "translatorcomment"):
                    lines.append(f"        <{child.tag}>{escape(child.text or '')}</{child.tag}>")
            lines.append("    </message>")
        lines.append("</context>")
    lines.append("</TS>")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main(argv):
    base = None
    if argv and argv[0] == "--out":
        out, inputs = argv[1], argv[2:]
    else:
        base, ours, theirs = argv[:3]
        out, inputs = ours, [ours, theirs]
    root, order, table = merge(inputs, base)
    if root is None:
        return 1
    write(out, root, order, table)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
