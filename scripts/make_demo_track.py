#!/usr/bin/python3
"""Writes the ".idx" trace index of a demo profile: a 1024-byte header and one
64-byte record per trace with a fixed position (status byte 5, longitude at
16 and latitude at 24, float64) along a gently curving road.

usage: make_demo_track.py FILE [TRACES] [LON LAT]"""
import math
import struct
import sys


def main():
    path = sys.argv[1]
    traces = int(sys.argv[2]) if len(sys.argv) > 2 else 1500
    lon0 = float(sys.argv[3]) if len(sys.argv) > 3 else 104.07274
    lat0 = float(sys.argv[4]) if len(sys.argv) > 4 else 30.57899
    with open(path, 'wb') as f:
        f.write(b'IDX1' + bytes(1020))
        for k in range(traces):
            rec = bytearray(64)
            rec[5] = 4  # RTK fixed
            t = k / max(1, traces - 1)
            struct.pack_into('<dd', rec, 16, lon0 + 0.004 * t, lat0 + 0.0015 * math.sin(t * math.pi))
            f.write(rec)


if __name__ == '__main__':
    main()
