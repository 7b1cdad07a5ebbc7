#!/usr/bin/env python3
"""Writes the shipped colour palettes and the radargram tool cursors.

    resources/colorpalette/<name>.rgb   256 RGB triples (768 bytes)
    resources/colorpalette/<name>.png   a 128 x 16 preview strip
    resources/cursors/cursor_*.png      32 x 32 pictures, hot spot in the middle

Only the standard library is used (PNG through zlib). Run from anywhere:
    /usr/bin/python3 tools/make_view_resources.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def png(path, width, height, rows, alpha):
    """rows: list of bytes objects, one per row (RGB or RGBA)."""
    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + r for r in rows)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


def ramp(stops):
    """stops: [(index, (r, g, b)), ...] from 0 to 255, linear in between."""
    table = []
    for i in range(256):
        for (i0, c0), (i1, c1) in zip(stops, stops[1:]):
            if i0 <= i <= i1:
                t = 0.0 if i1 == i0 else (i - i0) / (i1 - i0)
                table.append(tuple(int(round(a + (b - a) * t)) for a, b in zip(c0, c1)))
                break
    assert len(table) == 256
    return table


# Palette number = position in the folder listing (name order ignoring case),
# so the names start with their number; palette 0 is the default grey.
PALETTES = [
    ("01-grey", ramp([(0, (0, 0, 0)), (255, (255, 255, 255))])),
    ("02-grey-inverse", ramp([(0, (255, 255, 255)), (255, (0, 0, 0))])),
    ("03-blue-white-red", ramp([(0, (0, 0, 110)), (64, (0, 40, 255)), (127, (255, 255, 255)),
                                (128, (255, 255, 255)), (192, (255, 30, 0)), (255, (110, 0, 0))])),
    ("04-bronze", ramp([(0, (0, 0, 0)), (80, (90, 45, 10)), (160, (200, 120, 40)),
                        (220, (250, 210, 130)), (255, (255, 250, 235))])),
    ("05-rainbow", ramp([(0, (0, 0, 130)), (40, (0, 0, 255)), (96, (0, 255, 255)),
                         (160, (255, 255, 0)), (215, (255, 0, 0)), (255, (128, 0, 0))])),
    ("06-yellow-black-cyan", ramp([(0, (255, 255, 0)), (100, (120, 80, 0)), (127, (0, 0, 0)),
                                   (128, (0, 0, 0)), (155, (0, 80, 120)), (255, (0, 255, 255))])),
]


def write_palettes():
    folder = os.path.join(ROOT, "resources", "colorpalette")
    os.makedirs(folder, exist_ok=True)
    for name, table in PALETTES:
        with open(os.path.join(folder, name + ".rgb"), "wb") as f:
            f.write(bytes(v for c in table for v in c))
        w, h = 128, 16
        row = bytes(v for x in range(w) for v in table[x * 256 // w])
        png(os.path.join(folder, name + ".png"), w, h, [row] * h, alpha=False)


def canvas():
    return [[(0, 0, 0, 0)] * 32 for _ in range(32)]


def put(img, x, y, colour):
    if 0 <= x < 32 and 0 <= y < 32:
        img[y][x] = colour


def line(img, x0, y0, x1, y1, colour):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        put(img, round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), colour)


def crosshair(img):
    white, black = (255, 255, 255, 255), (0, 0, 0, 255)
    for d in range(2, 10):
        for x, y in ((16 - d, 16), (16 + d, 16), (16, 16 - d), (16, 16 + d)):
            for ox, oy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                if img[y + oy][x + ox][3] == 0:
                    put(img, x + ox, y + oy, white)
            put(img, x, y, black)


def symbol(kind):
    img = canvas()
    crosshair(img)
    red, blue, green, black = (220, 0, 0, 255), (0, 60, 220, 255), (0, 150, 0, 255), (0, 0, 0, 255)
    if kind == "exc":        # outline of an anomaly
        for x0, y0, x1, y1 in ((20, 20, 30, 20), (30, 20, 30, 29), (30, 29, 20, 29), (20, 29, 20, 20)):
            line(img, x0, y0, x1, y1, red)
    elif kind == "target":   # a target ring
        for a in range(64):
            put(img, round(25 + 5 * math.cos(a * math.pi / 32)), round(25 + 5 * math.sin(a * math.pi / 32)), blue)
    elif kind == "explain":  # a text note: "T" in a box
        line(img, 21, 21, 30, 21, black)
        line(img, 25, 21, 25, 30, black)
        line(img, 26, 21, 26, 30, black)
    elif kind == "deltarget":  # a cross
        line(img, 21, 21, 30, 30, red)
        line(img, 30, 21, 21, 30, red)
        line(img, 22, 21, 31, 30, red)
        line(img, 31, 21, 22, 30, red)
    elif kind == "editlayer":  # a pen stroke
        for o in range(3):
            line(img, 20 + o, 30, 30 + o, 20, green)
    elif kind == "mark":     # a flag
        line(img, 21, 19, 21, 31, black)
        for y in range(19, 25):
            line(img, 22, y, 22 + (25 - abs(y - 22) * 2) // 3, y, red)
    return img


def write_cursors():
    folder = os.path.join(ROOT, "resources", "cursors")
    os.makedirs(folder, exist_ok=True)
    for kind in ("exc", "target", "explain", "deltarget", "editlayer", "mark"):
        img = symbol(kind)
        rows = [bytes(v for px in row for v in px) for row in img]
        png(os.path.join(folder, "cursor_%s.png" % kind), 32, 32, rows, alpha=True)


if __name__ == "__main__":
    write_palettes()
    write_cursors()
