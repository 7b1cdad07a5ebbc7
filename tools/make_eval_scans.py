#!/usr/bin/python3
"""Writes a few scans with known targets for detect_eval.

Each scan is NAME.i16 (little-endian int16, traces x samples, trace after
trace) and NAME.txt (traces, samples, window_ns, step_cm, freq_mhz, set,
kind and one "target X Y ROW" line per target: apex trace, apex sample, row).
The radargrams are made with radargen's building blocks: hyperbolas with
known apexes, a direct wave, layers, noise and 16-bit quantisation.

    /usr/bin/python3 tools/make_eval_scans.py OUT_DIR [--seed N] [--damaged]

--damaged also writes a truncated scan and one with a malformed description,
which detect_eval must report and skip.
"""
import argparse
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import radargen  # noqa: E402


def background(cv, rng, wavelet, lam, direct=True, layers=()):
    """Direct wave at the top and the given layers (arrival, dip, amplitude)."""
    T = cv.T
    x = np.arange(T, dtype=np.float64)
    if direct:
        t_d = 0.03 * cv.P
        cv.event(np.full(T, t_d), np.full(T, 2.5, np.float32), wavelet)
        cv.event(np.full(T, t_d + 1.1 * lam), np.full(T, -1.5, np.float32), wavelet)
    for t, dip, amp in layers:
        cv.event(t + dip * x, np.full(T, amp, np.float32), wavelet)


def finish(cv, rng, noise_rel, unit):
    a = cv.a + rng.normal(0, noise_rel, cv.a.shape).astype(np.float32)
    traces = np.clip(np.rint(a * unit), -32767, 32767).astype(np.int16)
    traces[:, 0] = 0
    traces[:, 1] = 0
    return traces


def scan(name, T, P, window_ns, step_cm, freq, kind, split, targets, rng,
         k=2.0, lam=14.0, layers=(), noise_rel=0.05, unit=6000.0, amp=1.2):
    """targets: list of (x0, t0, row). Returns (name, traces, description)."""
    cv = radargen.Canvas(T, P)
    wavelet = radargen.make_wavelet(rng, lam)
    background(cv, rng, wavelet, lam, layers=layers)
    for x0, t0, _row in targets:
        radargen.hyperbola(cv, wavelet, x0, t0, k, amp * rng.uniform(0.9, 1.1), 1.0, 8 * lam, rng)
    traces = finish(cv, rng, noise_rel, unit)
    lines = [f"traces {T}", f"samples {P}", f"window_ns {window_ns}", f"step_cm {step_cm}",
             f"freq_mhz {freq}", f"set {split}", f"kind {kind}"]
    lines += [f"target {x0:.2f} {t0:.2f} {row}" for x0, t0, row in targets]
    return name, traces, "\n".join(lines) + "\n"


def write(out, name, traces, text):
    traces.astype("<i2").tofile(os.path.join(out, name + ".i16"))
    with open(os.path.join(out, name + ".txt"), "w") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out")
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--damaged", action="store_true")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    rng = np.random.default_rng(args.seed)
    scans = []

    # A rebar row under a few centimetres of cover.
    row = [(80 + 45 * i + rng.normal(0, 0.5), 100 + rng.normal(0, 0.5), 0) for i in range(12)]
    scans.append(scan("rebar_row", 700, 512, 8, 0.85, 1600, "rebar", "val", row, rng, k=2.0, lam=14,
                      layers=[(430, 0, -0.8)]))
    # A dense row as a 1.5 GHz unit sees it (0.85 cm steps, 8 ns in 512
    # samples, bars 20 cm apart under 4 cm of cover): steep flanks and a
    # wavelet long against the spacing.
    row = [(20 + 23.5 * i, 75 + rng.normal(0, 0.5), 0) for i in range(13)]
    scans.append(scan("rebar_slab", 332, 512, 8, 0.85, 1500, "rebar", "val", row, rng, k=10.9, lam=43))
    # Dense rows of a 1.5 GHz unit over longer stretches, 20 cm and 15 cm
    # apart (23.5 and 17.6 traces), across window borders.
    for spacing_cm in (20, 15):
        for n, (count, first) in enumerate(((40, 25), (60, 30))):
            dx = spacing_cm / 0.85
            row = [(first + dx * i + rng.normal(0, 0.3), 75 + rng.normal(0, 0.5), 0) for i in range(count)]
            T = int(math.ceil(row[-1][0] + 25))
            scans.append(scan(f"rebar_dense{spacing_cm}_{n}", T, 512, 8, 0.85, 1500, "rebar", "val", row, rng,
                              k=10.9, lam=43))
    # Long traces (resized to the input height by the detector).
    row = [(60 + 50 * i, 200 + rng.normal(0, 0.5), 0) for i in range(8)]
    scans.append(scan("rebar_long_traces", 500, 1024, 10, 1.0, 2000, "rebar", "val", row, rng, k=3.0, lam=26))
    # Two rows, the lower one offset by half a spacing.
    rows = [(70 + 60 * i, 90.0, 0) for i in range(9)] + [(100 + 60 * i, 230.0, 1) for i in range(8)]
    scans.append(scan("rebar_two_rows", 620, 512, 8, 1.0, 1600, "rebar", "train", rows, rng, k=2.5, lam=12))
    # Isolated pipes in layered ground.
    pipes = [(150, 150, 0), (450, 260, 1), (760, 330, 2)]
    scans.append(scan("pipes", 900, 512, 40, 2.0, 400, "pipe", "val", pipes, rng, k=1.5, lam=16,
                      layers=[(380, 0.02, 0.7)]))
    # A long pipe profile with targets on window and chunk borders (chunks
    # of 3872 traces, windows every 480).
    pipes = [(300, 180, 0), (960, 240, 1), (2000, 200, 2), (3360, 220, 3), (3872, 260, 4), (4500, 190, 5)]
    scans.append(scan("pipes_long", 5000, 512, 50, 2.0, 400, "pipe", "train", pipes, rng, k=1.5, lam=16,
                      layers=[(420, 0, 0.6)]))
    # Target-free: layers, a dipping interface.
    scans.append(scan("free_layers", 2000, 512, 40, 2.0, 400, "free", "val", [], rng, lam=16,
                      layers=[(200, 0, 0.8), (330, 0, -0.6), (440, 0, 0.5)]))
    scans.append(scan("free_dipping", 1500, 512, 8, 1.0, 1600, "free", "val", [], rng, lam=14,
                      layers=[(150, 0.1, 0.9), (380, 0, -0.5)]))

    for name, traces, text in scans:
        write(args.out, name, traces, text)

    if args.damaged:
        name, traces, text = scan("damaged_truncated", 300, 512, 8, 1.0, 1600, "rebar", "val",
                                  [(150, 100, 0)], rng)
        raw = traces.astype("<i2").tobytes()
        with open(os.path.join(args.out, name + ".i16"), "wb") as f:
            f.write(raw[: len(raw) - 1000])
        with open(os.path.join(args.out, name + ".txt"), "w") as f:
            f.write(text)
        name, traces, text = scan("damaged_description", 300, 512, 8, 1.0, 1600, "rebar", "val",
                                  [(150, 100, 0)], rng)
        write(args.out, name, traces, text.replace("target 150.00 100.00 0", "target 150 abc"))
    print(f"{len(scans)} scans in {args.out}")


if __name__ == "__main__":
    main()
