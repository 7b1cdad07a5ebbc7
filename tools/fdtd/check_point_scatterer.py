#!/usr/bin/python3
"""Checks the simulator against the analytic travel times of a point scatterer,
and the 2-D to 3-D far-field correction (field_units.point_source) against
the amplitude a point source gets back from a thin bar.

A thin conducting bar 15 cm below an antenna buried 10 cm deep in a lossless
medium (so that no wave along the surface arrives first) is simulated twice,
with and without the bar; the difference is the scattered field alone. Each
trace's arrival is picked by cross-correlation with the apex trace and
compared with the straight-ray time tx -> bar -> rx; the apex trace's own
time is compared with the envelope peak. Then each trace's largest swing
near its arrival, relative to the apex trace's, is compared with the law of a
point source and receiver over a thin bar across the line (the stationary
point's spreading): 1/sqrt(r1 r2 (r1 + r2)), r1 and r2 the distances from
source and receiver; the simulator's own line source follows 1/sqrt(r1 r2).

    /usr/bin/python3 tools/fdtd/check_point_scatterer.py [gprsim binary]
"""
import math
import os
import subprocess
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import field_units  # noqa: E402

C0 = 299792458.0


def scene(bar, eps, depth, radius, buried=0.10):
    lines = ["freq_mhz 1500", "window_ns 8", "samples 1024", "start_ns 0", "traces 61", "x0_m -0.3", "step_m 0.01",
             "offset_m 0.04", f"height_m {-buried}", f"depth_m {buried + 0.4}", "cells_per_wavelength 30",
             f"ground {eps} 0.0", "surface -10 0 10 0"]
    if bar:
        lines.append(f"circle 0 {depth + buried} {radius} -1 0")
    return "\n".join(lines) + "\n"


def run(binary, text, tmp, name):
    sp, out = os.path.join(tmp, name + ".txt"), os.path.join(tmp, name + ".f32")
    with open(sp, "w") as f:
        f.write(text)
    subprocess.run([binary, sp, out], check=True)
    return np.fromfile(out, np.float32).reshape(61, 1024)


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "gprsim")
    eps, depth, radius = 6.25, 0.15, 0.002
    v = C0 / math.sqrt(eps)
    dt = 8e-9 / 1024
    with tempfile.TemporaryDirectory() as tmp:
        with_bar = run(binary, scene(True, eps, depth, radius), tmp, "bar")
        without = run(binary, scene(False, eps, depth, radius), tmp, "ref")
    s = (with_bar - without).astype(np.float64)
    x = -0.3 + 0.01 * np.arange(61)
    top = depth - radius
    analytic = (np.hypot(x - 0.02, top) + np.hypot(x + 0.02, top)) / v
    apex = int(np.argmin(np.abs(x)))
    ref = s[apex]
    worst = 0.0
    print(" x (cm)  analytic moveout (ps)  picked (ps)  error (ps)")
    for t in range(61):
        cc = np.correlate(s[t], ref, "full")
        k = int(np.argmax(cc))
        # parabolic refinement of the correlation peak
        if 0 < k < len(cc) - 1:
            a, b, c = cc[k - 1], cc[k], cc[k + 1]
            k = k + 0.5 * (a - c) / (a - 2 * b + c)
        lag = (k - (len(ref) - 1)) * dt
        want = analytic[t] - analytic[apex]
        err = lag - want
        if abs(x[t]) <= 0.2:
            worst = max(worst, abs(err))
        if t % 5 == 0:
            print(f"{x[t] * 100:6.0f}  {want * 1e12:10.1f}  {lag * 1e12:10.1f}  {err * 1e12:8.1f}")
    print(f"largest moveout error within 20 cm of the apex: {worst * 1e12:.1f} ps "
          f"({worst * 1.5e9:.3f} periods of the 1.5 GHz pulse)")
    # Absolute time: the scattered pulse's envelope peak against the ray time
    # plus the source pulse's peak delay (1.2 periods).
    env = np.abs(ref)
    peak = int(np.argmax(env)) * dt
    print(f"apex: ray time + source delay {(analytic[apex] + 1.2 / 1.5e9) * 1e9:.3f} ns, "
          f"simulated envelope peak {peak * 1e9:.3f} ns")

    # Amplitude against offset, before and after the far-field correction,
    # with the antenna buried deeper: the echo off the surface above it then
    # comes long after the bar's and does not beat with it.
    with tempfile.TemporaryDirectory() as tmp:
        s = (run(binary, scene(True, eps, depth, radius, 0.4), tmp, "bar")
             - run(binary, scene(False, eps, depth, radius, 0.4), tmp, "ref")).astype(np.float64)
    s3 = field_units.point_source(s, 8.0, 1500.0).astype(np.float64)
    r1, r2 = np.hypot(x - 0.02, top), np.hypot(x + 0.02, top)
    law3 = 1 / np.sqrt(r1 * r2 * (r1 + r2))
    law2 = 1 / np.sqrt(r1 * r2)

    def swings(a):
        out = np.zeros(61)
        for t in range(61):
            k = int(round((analytic[t] + 1.26 / 1.5e9) / dt))
            w = int(round(0.75 / 1.5e9 / dt))
            out[t] = np.abs(a[t, max(k - w, 0):k + w]).max()
        return out / out[apex]

    a2, a3 = swings(s), swings(s3)
    near = np.abs(x) <= 0.2 + 1e-9
    print(" x (cm)  3-D law  corrected   2-D law  simulated (relative to the apex)")
    for t in range(0, 61, 5):
        print(f"{x[t] * 100:6.0f}  {law3[t] / law3[apex]:7.3f}  {a3[t]:9.3f}  {law2[t] / law2[apex]:8.3f}  {a2[t]:9.3f}")
    e3 = np.abs(a3 / (law3 / law3[apex]) - 1)[near].max()
    e2 = np.abs(a2 / (law2 / law2[apex]) - 1)[near].max()
    u3 = np.abs(a2 / (law3 / law3[apex]) - 1)[near].max()
    print(f"within 20 cm of the apex: corrected scan against the 3-D law {e3 * 100:.1f} % at most; "
          f"simulated scan against the 2-D law {e2 * 100:.1f} %, against the 3-D law {u3 * 100:.1f} %")
    # What the correction adds to the simulator's own deviation from its law.
    own = np.abs((a3 / (law3 / law3[apex])) / (a2 / (law2 / law2[apex])) - 1)[near].max()
    print(f"the correction's own share: {own * 100:.1f} % at most")


if __name__ == "__main__":
    main()
