#!/usr/bin/python3
"""Writes a long one-channel radar profile whose traces carry their own index
as a bar code, for checking navigation from screenshots: sample rows
BAND0 + 12 k .. BAND0 + 12 k + 11 hold +30000 when bit k of the trace index
is set, else -30000 (k = 0..15); all other samples are 0.

usage: make_nav_profile.py FILE [TRACES]"""
import struct
import sys

SCAN_LEN = 256
BAND0 = 40
BAND_ROWS = 12
BITS = 16


def header():
    h = bytearray(1024)
    struct.pack_into('<H', h, 0, 3)          # written by the program before
    struct.pack_into('<H', h, 4, SCAN_LEN)
    struct.pack_into('<f', h, 10, 64.0)
    struct.pack_into('<f', h, 18, 2.0)       # scan interval, cm
    struct.pack_into('<f', h, 26, 20.0)      # time window, ns
    struct.pack_into('<H', h, 30, 900)
    struct.pack_into('<f', h, 54, 9.0)
    struct.pack_into('<h', h, 109, 1)
    struct.pack_into('<B', h, 860, 7)        # horizontal ruler in traces
    return h


def trace(k):
    t = [0] * SCAN_LEN
    for b in range(BITS):
        v = 30000 if (k >> b) & 1 else -30000
        for r in range(BAND0 + BAND_ROWS * b, BAND0 + BAND_ROWS * (b + 1)):
            t[r] = v
    return t


def main():
    path = sys.argv[1]
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 50000
    fmt = '<%dh' % SCAN_LEN
    with open(path, 'wb') as f:
        f.write(header())
        for k in range(n):
            f.write(struct.pack(fmt, *trace(k)))


if __name__ == '__main__':
    main()
