#!/usr/bin/python3
"""Writes a synthetic two-channel radar profile (".grd" files) for trying the
program by hand: a direct wave and ringing that repeat in every trace (the
background), a dipping interface and a row of rebar hyperbolas.

usage: make_demo_profile.py FOLDER [NAME] [TAG]
  writes FOLDER/NAME1.grd and FOLDER/NAME2.grd (NAME defaults to "demo-L"; TAG,
  the header tag word, defaults to 3: files the program has written before)."""
import math
import random
import struct
import sys

SCAN_LEN = 512
TRACES = 1500


def ricker(t, f=0.05):
    a = math.pi * f * t
    return (1 - 2 * a * a) * math.exp(-a * a)


def header(tag):
    h = bytearray(1024)
    struct.pack_into('<H', h, 0, tag)
    struct.pack_into('<H', h, 4, SCAN_LEN)
    struct.pack_into('<f', h, 10, 64.0)      # scans per second
    struct.pack_into('<f', h, 18, 2.0)       # scan interval, cm
    struct.pack_into('<f', h, 26, 40.0)      # time window, ns
    struct.pack_into('<H', h, 30, 900)       # antenna frequency, MHz
    struct.pack_into('<f', h, 54, 6.25)      # relative permittivity
    struct.pack_into('<h', h, 109, 1)        # scan interval scale
    struct.pack_into('<ififi', h, 980, 1, 0.0, 1, 30.0, 10)
    return h


def channel(seed, depth_shift):
    rnd = random.Random(seed)
    background = [9000 * ricker(j - 28) + 2500 * math.sin(j / 9.0) * math.exp(-j / 260.0)
                  for j in range(SCAN_LEN)]
    out = bytearray()
    for k in range(TRACES):
        interface = 230 + depth_shift + 40 * math.sin(k / 300.0)
        trace = []
        for j in range(SCAN_LEN):
            v = background[j] + 7000 * ricker(j - interface) + rnd.uniform(-300, 300)
            for apex in range(90, TRACES, 140):
                dx = (k - apex) * 0.7
                t = math.sqrt(120.0 ** 2 + 4 * dx * dx)
                if abs(j - t) < 40:
                    v += 12000 * (120.0 / t) * ricker(j - t)
            trace.append(int(max(-32767, min(32767, v))))
        trace[0] = 0x7fff
        trace[1] = 0
        out += struct.pack('<%dh' % SCAN_LEN, *trace)
    return out


def main():
    folder = sys.argv[1]
    name = sys.argv[2] if len(sys.argv) > 2 else 'demo-L'
    tag = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    for c in (1, 2):
        with open('%s/%s%d.grd' % (folder, name, c), 'wb') as f:
            f.write(header(tag))
            f.write(channel(c, 15 * (c - 1)))


if __name__ == '__main__':
    main()
