#!/usr/bin/python3
"""Writes the simulator's scene files for the detector's training and
validation sets.

    /usr/bin/python3 tools/fdtd/make_scenes.py OUTDIR [--train N] [--val N] [--seed S]
        [--train-two-rows N] [--train-rows N] [--val-rows N] [--train-long N] [--val-long N] [--val-free N]

Each scene NAME gets NAME.scene (the simulator's input) and NAME.meta (what
the scan is: size, time window, trace step, frequency, set, kind and one
`target X Y ROW RADIUS_M T0_NS V_M_PER_NS` line per buried object, X in
traces and Y in samples at the apex of its reflection, T0 the two-way time
below the surface, V the mean velocity above it). The validation set takes covers,
spacings and depths that the training set never uses.
"""
import argparse
import math
import os

import numpy as np

C0 = 0.299792458  # m/ns
CELLS_PER_WAVELENGTH = 16
# The simulated pulse peaks 1.2 periods after it starts; the scattered
# pulse's largest swing comes about 0.06 periods later.
PEAK_DELAY_PERIODS = 1.26

# Geometry ranges: (training, validation), each a list of (low, high) spans.
COVER_M = ([(0.02, 0.05), (0.08, 0.12)], [(0.05, 0.08)])
SPACING_M = ([(0.08, 0.14), (0.20, 0.30)], [(0.14, 0.20)])
PIPE_DEPTH_M = ([(0.3, 0.6), (0.9, 2.0)], [(0.6, 0.9)])


def pick(rng, spans):
    widths = np.array([b - a for a, b in spans])
    i = int(rng.choice(len(spans), p=widths / widths.sum()))
    return float(rng.uniform(*spans[i]))


def rough_surface(rng, x0, x1, amp, corr):
    """A polyline with random roughness of the given size and correlation length."""
    n = max(int((x1 - x0) / (corr / 4)) + 2, 2)
    x = np.linspace(x0, x1, n)
    z = np.cumsum(rng.normal(0, 1, n))
    z -= np.convolve(z, np.ones(9) / 9, "same")
    z = z / (np.abs(z).max() + 1e-9) * amp
    return x, z


def polyline(x, z):
    return " ".join(f"{a:.5f} {b:.5f}" for a, b in zip(x, z))


def vertical_time(z_surface, z_top, layers, eps_ground, x):
    """One-way vertical travel time (ns) from the surface down to z_top
    through the ground and the layers below it at x."""
    bounds = sorted([(l["at"](x), l["eps"]) for l in layers])
    t, z, eps = 0.0, z_surface, eps_ground
    for zb, e in bounds:
        if zb >= z_top:
            break
        if zb > z:
            t += (zb - z) * math.sqrt(eps) / C0
            z = zb
        eps = e
    return t + (z_top - z) * math.sqrt(eps) / C0


def lay_row(rng, lines, targets, x, length, spacing, depth, dia, row, sd_x, sd_z, sd_step):
    """Bars of one row from x on, each off its place by sd_x across and sd_z
    in depth, the spacing varying by sd_step; their circles and targets."""
    while x < length - 0.01:
        xc = x + rng.normal(0, sd_x)
        zc = depth + rng.normal(0, sd_z)
        lines.append(f"circle {xc:.5f} {zc:.5f} {dia / 2:.5f} -1 0")
        targets.append((xc, zc - dia / 2, row, dia / 2))
        x += spacing + rng.normal(0, sd_step)


def add_aggregate(rng, lines, length, thick, eps, sigma, per_m, largest_r):
    """Up to per_m small dielectric lumps per metre of slab."""
    for _ in range(int(rng.integers(0, int(length * per_m) + 1))):
        lines.append(f"circle {rng.uniform(0, length):.5f} {rng.uniform(0.01, thick):.5f} "
                     f"{rng.uniform(0.003, largest_r):.5f} {max(eps + rng.uniform(-2, 2), 1.0):.3f} {sigma:.4f}")


def concrete_scene(rng, which, name, two_rows=False):
    """A slab with one or two rows of bars; two_rows always lays a second,
    often dense row in a slab deep enough for it."""
    f = rng.uniform(1200, 2600)  # MHz
    period = 1000.0 / f
    window = float(np.clip(rng.uniform(5, 12), 9 * period, 22 * period))
    wet = rng.random() < 0.35
    eps = rng.uniform(8, 12) if wet else rng.uniform(4.5, 7.0)
    sigma = rng.uniform(0.02, 0.08) if wet else rng.uniform(0.001, 0.01)
    step = rng.uniform(0.005, 0.015)
    traces = int(rng.integers(200, 420))
    length = traces * step
    offset = rng.uniform(0.03, 0.06)
    start = (1.2 - rng.uniform(0.3, 1.0)) * period  # the direct wave near the top
    thick = rng.uniform(0.32, 0.45) if two_rows else rng.uniform(0.15, 0.45)
    v = C0 / math.sqrt(eps)
    layers = []
    lines = []
    # slab bottom over soil or air
    bottom_eps = rng.choice([1.0, rng.uniform(5, 15)])
    zb = thick + rng.uniform(-0.02, 0.02) * np.array([1, -1])
    bx = np.array([-1.0, length + 1.0])
    layers.append({"at": lambda x, zb=zb, bx=bx: float(np.interp(x, bx, zb)), "eps": bottom_eps})
    lines.append(f"layer {bottom_eps:.3f} {0.0 if bottom_eps == 1.0 else rng.uniform(0.001, 0.02):.4f} {polyline(bx, zb)}")
    targets = []
    rows = 1 + int(rng.random() < 0.5 or two_rows)
    cover = pick(rng, COVER_M[which])
    for r in range(rows):
        dia = rng.uniform(0.008, 0.032)
        spacing = pick(rng, SPACING_M[which])
        if two_rows and r == 1 and rng.random() < 0.7:
            spacing = pick(rng, SPACING_M[which][:1])
        depth_c = cover + dia / 2 if r == 0 else cover + rng.uniform(0.05, 0.15) + dia / 2
        if depth_c + dia / 2 > thick - 0.03:
            break
        first = rng.uniform(0.02, spacing)
        jitter = rng.uniform(0.0, 0.01)
        lay_row(rng, lines, targets, first, length, spacing, depth_c, dia, r, jitter / 2, 0.003, jitter)
    # aggregate and voids: small dielectric lumps below the bars' scale
    add_aggregate(rng, lines, length, thick, eps, sigma, 60, 0.012)
    sx, sz = rough_surface(rng, -1.0, length + 1.0, rng.uniform(0.0, 0.004), rng.uniform(0.05, 0.3))
    return f, window, start, step, traces, offset, 0.0, eps, sigma, sx, sz, layers, lines, targets, thick + 0.1, "rebar"


def soil_scene(rng, which, name, free=False):
    f = rng.uniform(400, 900)
    period = 1000.0 / f
    window = float(rng.uniform(12, 22) * period)
    eps = rng.uniform(4, 16)
    sigma = rng.uniform(0.001, 0.015)
    step = rng.uniform(0.02, 0.05)
    traces = int(rng.integers(200, 420))
    length = traces * step
    offset = rng.uniform(0.1, 0.2)
    height = rng.uniform(0.0, 0.05)
    start = (1.2 - rng.uniform(0.3, 1.0)) * period
    reach = C0 / math.sqrt(eps) * window / 2
    layers, lines = [], []
    z = 0.0
    for _ in range(int(rng.integers(0 if not free else 1, 4))):
        z += rng.uniform(0.15, 0.5) * reach
        if z > reach:
            break
        kind = rng.random()
        # points 2 cm apart: a coarse polyline's corners would scatter like point targets
        bx = np.linspace(-1.0, length + 1.0, int((length + 2.0) / 0.02) + 1)
        bz = np.full_like(bx, z)
        if kind < 0.4:  # dipping
            bz = bz + (bx - length / 2) * rng.uniform(-0.15, 0.15)
        elif kind < 0.8:  # undulating, no crest sharper than a radius of 2 m
            amp, wavelength = rng.uniform(0.03, 0.15), rng.uniform(1.5, 8)
            amp = min(amp, wavelength ** 2 / (4 * math.pi ** 2 * 2.0))
            bz = bz + amp * np.sin(2 * math.pi * bx / wavelength + rng.uniform(0, 6))
        bz = np.maximum(bz, 0.05)
        e = float(np.clip(eps + rng.uniform(-6, 8), 3, 25))
        layers.append({"at": lambda x, bz=bz, bx=bx: float(np.interp(x, bx, bz)), "eps": e})
        lines.append(f"layer {e:.3f} {rng.uniform(0.001, 0.02):.4f} {polyline(bx, bz)}")
    targets = []
    if not free:
        for i in range(int(rng.integers(1, 4))):
            dia = rng.uniform(0.05, 0.6)
            depth = pick(rng, PIPE_DEPTH_M[which])
            depth = min(depth, 0.8 * reach)
            xc = rng.uniform(0.1, 0.9) * length
            if any(abs(xc - t[0]) < 0.5 for t in targets):
                continue
            zc = depth + dia / 2
            metal = rng.random() < 0.5
            lines.append(f"circle {xc:.5f} {zc:.5f} {dia / 2:.5f} {-1 if metal else 1.0} 0")
            targets.append((xc, depth, i, dia / 2))
    # stones and lumps
    for _ in range(int(rng.integers(0, int(length * 3) + 1))):
        lines.append(f"circle {rng.uniform(0, length):.4f} {rng.uniform(0.05, reach):.4f} {rng.uniform(0.01, 0.04):.4f} "
                     f"{max(eps + rng.uniform(-3, 3), 2):.3f} {sigma:.4f}")
    sx, sz = rough_surface(rng, -1.0, length + 1.0, rng.uniform(0.0, 0.05), rng.uniform(0.2, 1.5))
    return f, window, start, step, traces, offset, height, eps, sigma, sx, sz, layers, lines, targets, reach + 0.1, \
        "free" if free else "pipe"


def dense_scene(rng, which, name, long=False):
    """A slab with one evenly laid row of bars, or two (an upper and a lower
    mat), so that the tails of neighbouring hyperbolas cross; the bars lie a
    few millimetres out of line in depth and spacing, as real rows do. A long
    scan (480-900 traces) fills the detector's windows with traces as a long
    survey line does, at the row's own density."""
    f = rng.uniform(1200, 2600)  # MHz
    period = 1000.0 / f
    window = float(np.clip(rng.uniform(5, 10), 9 * period, 18 * period))
    wet = rng.random() < 0.3
    eps = rng.uniform(8, 12) if wet else rng.uniform(4.5, 7.0)
    sigma = rng.uniform(0.02, 0.06) if wet else rng.uniform(0.001, 0.01)
    step = rng.uniform(0.006, 0.012)
    traces = int(rng.integers(480, 901) if long else rng.integers(160, 281))
    length = traces * step
    offset = rng.uniform(0.03, 0.06)
    start = (1.2 - rng.uniform(0.3, 1.0)) * period
    cover = pick(rng, COVER_M[which])
    rows = 2 if rng.random() < 0.4 else 1
    thick = max(rng.uniform(0.2, 0.4), cover + (0.3 if rows == 2 else 0.12))
    layers, lines, targets = [], [], []
    bottom_eps = rng.choice([1.0, rng.uniform(5, 15)])
    zb = thick + rng.uniform(-0.01, 0.01) * np.array([1, -1])
    bx = np.array([-1.0, length + 1.0])
    layers.append({"at": lambda x, zb=zb, bx=bx: float(np.interp(x, bx, zb)), "eps": bottom_eps})
    lines.append(f"layer {bottom_eps:.3f} {0.0 if bottom_eps == 1.0 else rng.uniform(0.001, 0.02):.4f} {polyline(bx, zb)}")
    radii = []
    spacing = pick(rng, SPACING_M[which])
    for r in range(rows):
        dia = rng.uniform(0.008, 0.028)
        while any(abs(dia / 2 - q) < 2e-4 for q in radii):  # rows are told apart by their radius
            dia = rng.uniform(0.008, 0.028)
        radii.append(dia / 2)
        if r == 1 and rng.random() < 0.5:
            spacing = pick(rng, SPACING_M[which])
        depth_c = cover + dia / 2 if r == 0 else cover + radii[0] * 2 + rng.uniform(0.06, 0.15) + dia / 2
        if depth_c + dia / 2 > thick - 0.03:
            break
        x = rng.uniform(0.02, spacing)
        sd_x, sd_z = rng.uniform(0.001, 0.005), rng.uniform(0.0005, 0.003)
        lay_row(rng, lines, targets, x, length, spacing, depth_c, dia, r, sd_x, sd_z, sd_x)
    add_aggregate(rng, lines, length, thick, eps, sigma, 40, 0.010)
    sx, sz = rough_surface(rng, -1.0, length + 1.0, rng.uniform(0.0, 0.003), rng.uniform(0.05, 0.3))
    return f, window, start, step, traces, offset, 0.0, eps, sigma, sx, sz, layers, lines, targets, thick + 0.1, "rebar"


def concrete_free(rng, which, name):
    s = list(concrete_scene(rng, which, name))
    s[12] = [l for l in s[12] if not (l.startswith("circle") and " -1 0" in l)]
    s[13] = []
    s[15] = "free"
    return tuple(s)


def write(outdir, name, which, scene):
    (f, window, start, step, traces, offset, height, eps, sigma, sx, sz, layers, lines, targets, depth, kind) = scene
    samples = 512 if window * f / 1000 < 18 else 1024
    with open(os.path.join(outdir, name + ".scene"), "w") as o:
        o.write(f"freq_mhz {f:.1f}\nwindow_ns {window:.4f}\nsamples {samples}\nstart_ns {start:.4f}\n"
                f"traces {traces}\nx0_m 0\nstep_m {step:.5f}\noffset_m {offset:.4f}\nheight_m {height:.4f}\n"
                f"cells_per_wavelength {CELLS_PER_WAVELENGTH}\ndepth_m {depth:.4f}\n"
                f"ground {eps:.3f} {sigma:.4f}\nsurface {polyline(sx, sz)}\n")
        o.write("\n".join(lines) + "\n")
    si = window / samples
    with open(os.path.join(outdir, name + ".meta"), "w") as o:
        o.write(f"traces {traces}\nsamples {samples}\nwindow_ns {window:.4f}\nstep_cm {step * 100:.4f}\n"
                f"freq_mhz {f:.1f}\nset {'train' if which == 0 else 'val'}\nkind {kind}\n")
        for xc, ztop, row, radius in targets:
            x = xc / step
            if not 0 <= x <= traces - 1:
                continue
            zs = float(np.interp(xc, sx, sz))
            tv = vertical_time(zs, ztop, layers, eps, xc)
            air = height / C0
            # two-way with the antennas offset±half apart
            t = 2 * math.hypot(tv, offset / 2 * math.sqrt(eps) / C0) + 2 * air
            y = (t + PEAK_DELAY_PERIODS * 1000.0 / f - start) / si
            v = (ztop - zs) / tv if tv > 0 else C0
            if 0 <= y < samples:
                # with the two-way time below the surface and the mean velocity above the target
                o.write(f"target {x:.2f} {y:.2f} {row} {radius:.4f} {2 * tv:.4f} {v:.5f}\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("outdir")
    ap.add_argument("--train", type=int, default=500)
    ap.add_argument("--val", type=int, default=60)
    ap.add_argument("--val-free", type=int, default=30, help="further target-free validation scenes")
    ap.add_argument("--seed", type=int, default=2026)
    ap.add_argument("--train-two-rows", type=int, default=0,
                    help="further training slabs that always hold a second, mostly dense row (train_dNNNN)")
    ap.add_argument("--train-rows", type=int, default=0,
                    help="further training slabs with evenly laid rows whose tails cross (train_rNNNN)")
    ap.add_argument("--val-rows", type=int, default=0, help="validation slabs of the same kind (val_rNNNN)")
    ap.add_argument("--train-long", type=int, default=0, help="such slabs over long lines (train_lNNNN)")
    ap.add_argument("--val-long", type=int, default=0, help="validation slabs over long lines (val_lNNNN)")
    args = ap.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    for which, count in ((1, args.val), (0, args.train)):
        rng = np.random.default_rng(args.seed + which * 1000003)
        for i in range(count):
            r = rng.random()
            name = f"{'val' if which else 'train'}_{i:04d}"
            if r < 0.5:
                sc = concrete_scene(rng, which, name)
            elif r < 0.75:
                sc = soil_scene(rng, which, name)
            elif r < 0.87:
                sc = concrete_free(rng, which, name)
            else:
                sc = soil_scene(rng, which, name, free=True)
            write(args.outdir, name, which, sc)
    rng = np.random.default_rng(args.seed + 3000009)
    for i in range(args.train_two_rows):
        name = f"train_d{i:04d}"
        write(args.outdir, name, 0, concrete_scene(rng, 0, name, two_rows=True))
    for which, count in ((1, args.val_rows), (0, args.train_rows)):
        rng = np.random.default_rng(args.seed + 4000012 + which * 1000003)
        for i in range(count):
            name = f"{'val' if which else 'train'}_r{i:04d}"
            write(args.outdir, name, which, dense_scene(rng, which, name))
    for which, count in ((1, args.val_long), (0, args.train_long)):
        rng = np.random.default_rng(args.seed + 5000015 + which * 1000003)
        for i in range(count):
            name = f"{'val' if which else 'train'}_l{i:04d}"
            write(args.outdir, name, which, dense_scene(rng, which, name, long=True))
    rng = np.random.default_rng(args.seed + 2000006)
    for i in range(args.val_free):
        name = f"val_f{i:03d}"
        sc = concrete_free(rng, 1, name) if rng.random() < 0.5 else soil_scene(rng, 1, name, free=True)
        write(args.outdir, name, 1, sc)


if __name__ == "__main__":
    main()
