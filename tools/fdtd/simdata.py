"""Training windows cut from simulated scans.

Each draw takes a simulated training scan, stores it as a field unit would
(field_units.store: noise, gain, 16-bit scale, clipping), sometimes removes
the mean trace, cuts a run of traces (sometimes every second trace only,
sometimes mirrored) and turns it into the network input as the detector
does. Boxes are apex caps: 0.75 wavelengths above the apex to 1.0 below,
as wide as the hyperbola stays within 0.8 wavelengths of its apex. A cap
never reaches a neighbouring target: beside one (within 0.8 wavelengths in
depth) it is at most 0.4 of their distance wide; above or below one (a
second row) it ends at 0.65 of their depth difference below the upper apex
and 0.3 of it above the lower one. So neighbouring caps stay apart and the
detector's merge never joins two of them.

Where the tails of two neighbouring targets of one row cross, midway
between them from their apexes' depth down to the crossing, the window gets
a hard negative: a region marked with the
negative of its weight in the last column, whose cells learn background
with that weight (train_detector.assign).

Scenes with a second row of bars are drawn hard_weight times (twice by
default) as often as other scenes with targets (those targets are the rarer
and the harder ones), scenes with pipes pipe_weight times (hard_weight unless
given); target-free scenes as often as free_weight says.
"""
import math
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))
import field_units  # noqa: E402
import radargen  # noqa: E402

S = radargen.S


def scene_weight(meta_path, free_weight=1.0, hard_weight=2.0, pipe_weight=None):
    """pipe_weight (hard_weight unless given) for scenes with pipes,
    hard_weight for scenes with a second row of bars, free_weight for scenes
    without targets, else one."""
    kind, rows = "", set()
    with open(meta_path) as f:
        for line in f:
            p = line.split()
            if p and p[0] == "kind":
                kind = p[1]
            elif p and p[0] == "target":
                rows.add(p[3])
    if kind == "free":
        return free_weight
    if kind == "pipe":
        return hard_weight if pipe_weight is None else pipe_weight
    return hard_weight if kind == "rebar" and len(rows) > 1 else 1.0


class SimScans:
    def __init__(self, simdir, prefix="train_", background=0.5, free_weight=1.0, hard_weight=2.0, crossing_weight=0.0,
                 ring_share=0.0, pipe_weight=None):
        self.simdir = simdir
        self.background = background  # share of windows with the mean trace removed
        self.free_weight = free_weight
        self.hard_weight = hard_weight
        self.pipe_weight = pipe_weight
        self.crossing_weight = crossing_weight  # 0: no hard negatives
        self.ring_share = ring_share  # windows from an antenna that rings (field_units.ringing)
        self.prefix = prefix
        self.names = []
        self.cache = {}
        self.draws = 0

    def refresh(self):
        self.names = sorted(n[:-4] for n in os.listdir(self.simdir)
                            if n.endswith(".f32") and n.startswith(self.prefix))
        w = np.array([scene_weight(os.path.join(self.simdir, n + ".meta"), self.free_weight, self.hard_weight,
                                   self.pipe_weight) for n in self.names], np.float64)
        self.weights = w / w.sum() if len(w) else w

    def get(self, name):
        if name not in self.cache:
            if len(self.cache) > 64:
                self.cache.pop(next(iter(self.cache)))
            self.cache[name] = field_units.load(self.simdir, name)
        return self.cache[name]

    def available(self):
        if self.draws % 200 == 0:
            self.refresh()
        return len(self.names) > 0

    def window(self, rng):
        """One training window: (uint8 image [S, S], boxes [n, 5]: x1 y1 x2 y2 ignore)."""
        self.draws += 1
        name = self.names[int(rng.choice(len(self.names), p=self.weights))]
        a, meta = self.get(name)
        scan, visible = field_units.store(a, meta, rng, ring_share=self.ring_share)
        vis = {(t[0], t[1]) for t in visible}
        T, P = scan.shape
        if rng.random() < self.background:  # background removal as the program does it (mean trace)
            m = scan.astype(np.float64).mean(axis=0)
            scan = np.clip(np.rint(scan - m[None, :]), -32767, 32767).astype(np.int16)
            scan[:, :2] = 0
        step = 2 if rng.random() < 0.2 and T >= 300 else 1
        n = T // step
        count = int(rng.integers(min(120, n), n + 1)) if rng.random() < 0.4 else n
        count = min(count, S)  # the detector's windows hold no more traces than its input is wide
        first = int(rng.integers(0, n - count + 1))
        part = scan[::step][first:first + count]
        mirror = rng.random() < 0.5
        if mirror:
            part = part[::-1]
        img = radargen.to_input(radargen.to_grey(np.ascontiguousarray(part)))
        sx, sy = S / count, S / P
        lam = field_units.period_samples(meta) * sy
        xs = []
        for tg in meta["targets"]:
            x = tg[0] / step - first
            if mirror:
                x = count - 1 - x
            xs.append(x)
        boxes = []
        for i, tg in enumerate(meta["targets"]):
            x, y = xs[i], tg[1]
            if not 0 <= x <= count - 1:
                continue
            t0, v = tg[4], tg[5]
            period_ns = 1000.0 / meta["freq_mhz"]
            # half width (m) where the hyperbola has fallen 0.8 periods behind its apex
            hw_m = math.sqrt(max((v * (t0 / 2 + 0.4 * period_ns)) ** 2 - (v * t0 / 2) ** 2, 0.0))
            hw = hw_m / (meta["step_cm"] / 100.0) / step * sx
            hw = min(max(hw, 4.0, 0.6 * lam), 40.0)
            above, below = radargen.CAP_ABOVE * lam, radargen.CAP_BELOW * lam
            reach = above + below
            beside = []
            for j, other in enumerate(meta["targets"]):
                if j == i:
                    continue
                dx, dy = abs(xs[j] - x) * sx, (other[1] - y) * sy
                if abs(dy) < 0.8 * lam:
                    beside.append(dx)
                elif dx < 2 * hw:
                    if 0 < dy < reach:
                        below = min(below, 0.65 * dy)
                    elif -reach < dy < 0:
                        above = min(above, -0.3 * dy)
            if beside:
                hw = min(hw, max(0.4 * min(beside), 2.0))
            cx, cy = x * sx + sx / 2 - 0.5, y * sy
            box = [cx - hw, cy - above, cx + hw, cy + below, 0.0 if (tg[0], tg[1]) in vis else 1.0]
            boxes.append(box)
        if self.crossing_weight > 0:
            boxes += self.crossings(meta, xs, sx, sy, lam, step)
        b = np.array(boxes, np.float32).reshape(-1, 5)
        if len(b):
            b[:, [0, 2]] = np.clip(b[:, [0, 2]], 0, S)
            b[:, [1, 3]] = np.clip(b[:, [1, 3]], 0, S)
            b = b[(b[:, 2] - b[:, 0] >= 2) & (b[:, 3] - b[:, 1] >= 2)]
        return img, b

    def crossings(self, meta, xs, sx, sy, lam, step):
        """Hard-negative regions where the tails of neighbouring targets of a
        row cross: midway between them, from the depth of their apexes down
        to the time both hyperbolas reach there (a crest at either depth
        looks like an apex)."""
        si = meta["window_ns"] / meta["samples"]
        rows = {}
        for i, tg in enumerate(meta["targets"]):
            rows.setdefault(tg[2], []).append(i)
        out = []
        for idx in rows.values():
            idx.sort(key=lambda i: xs[i])
            for i, j in zip(idx, idx[1:]):
                a, b = meta["targets"][i], meta["targets"][j]
                if abs(b[1] - a[1]) * sy >= 0.8 * lam:
                    continue
                half_m = abs(b[0] - a[0]) * meta["step_cm"] / 200.0

                def late(t):  # samples behind the apex at half the distance
                    t0, v = t[4], max(t[5], 1e-3)
                    return (math.sqrt(t0 * t0 + (2 * half_m / v) ** 2) - t0) / si
                cx = ((xs[i] + xs[j]) / 2) * sx + sx / 2 - 0.5
                cy = ((a[1] + late(a) + b[1] + late(b)) / 2) * sy
                top = min(cy, min(a[1], b[1]) * sy) - 0.5 * lam
                hw = max(0.25 * abs(xs[j] - xs[i]) * sx, 2.0)
                out.append([cx - hw, top, cx + hw, cy + 0.5 * lam, -self.crossing_weight])
        return out
