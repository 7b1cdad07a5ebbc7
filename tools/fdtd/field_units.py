"""Turns simulated scans into what field units store: receiver noise, a gain
curve down the trace, scaling to 16 bits with the direct wave near or over
full scale (clipped as the units clip it), a DC offset, and the two control
words at the head of each trace. Also decides which targets remain visible:
by their own echo where the scan was also simulated without their row
(NAME.wo<ROW>.f32, tools/fdtd/own_echo.py), else by the scan itself.

    /usr/bin/python3 tools/fdtd/field_units.py SIMDIR OUTDIR [--set val]

writes NAME.i16 (int16, trace after trace) and NAME.txt (the scan's size, time
window, step, frequency, set, kind and `target X Y ROW` for visible targets)
for every simulated scan of the set.
"""
import argparse
import math
import os

import numpy as np


def read_meta(path):
    meta = {"targets": []}
    with open(path) as f:
        for line in f:
            k, *v = line.split()
            if k == "target":
                t0, vel = (float(v[4]), float(v[5])) if len(v) >= 6 else (0.0, 0.1)
                meta["targets"].append((float(v[0]), float(v[1]), int(v[2]), float(v[3]), t0, vel))
            elif k in ("set", "kind"):
                meta[k] = v[0]
            else:
                meta[k] = float(v[0])
    meta["traces"] = int(meta["traces"])
    meta["samples"] = int(meta["samples"])
    return meta


def scene_start_ns(simdir, name):
    """start_ns of the scene the scan was simulated from (0 if not found)."""
    try:
        with open(os.path.join(simdir, name + ".scene")) as f:
            for line in f:
                p = line.split()
                if len(p) == 2 and p[0] == "start_ns":
                    return float(p[1])
    except OSError:
        pass
    return 0.0


# The source pulse peaks this many periods after it starts (gprsim's Ricker).
SOURCE_DELAY_PERIODS = 1.2


def point_source(a, window_ns, freq_mhz, start_ns=0.0):
    """The 2-D to 3-D far-field correction: turns the traces of a line source
    [T, P] into those of a point source over the same (line-shaped) scene.
    Each trace is filtered by sqrt(i omega) (a half-order time derivative:
    gain sqrt(omega), phase +pi/4) and scaled by 1/sqrt(travel time), the
    spreading out of the plane. The travel time counts from the source
    pulse's peak and is held at half a period or more, near the direct wave.
    The scale is fixed by the pulse alone (one at the centre frequency and
    half a period), so scans of one scene stay comparable."""
    a = np.asarray(a, np.float64)
    T, P = a.shape
    dt = window_ns / P
    n = 1 << int(math.ceil(math.log2(2 * P)))
    w = 2 * math.pi * np.fft.rfftfreq(n, dt)  # rad/ns
    b = np.fft.irfft(np.fft.rfft(a, n, axis=1) * np.sqrt(1j * w)[None, :], n, axis=1)[:, :P]
    period = 1000.0 / freq_mhz
    t = start_ns + dt * np.arange(P) - SOURCE_DELAY_PERIODS * period
    b *= (np.sqrt(0.5 * period / np.maximum(t, 0.5 * period)) / math.sqrt(2 * math.pi / period))[None, :]
    return b.astype(np.float32)


def load_raw(simdir, name, meta):
    """A simulated scan [T, P] as the line source of the simulator gives it."""
    a = np.fromfile(os.path.join(simdir, name + ".f32"), np.float32)
    T, P = meta["traces"], meta["samples"]
    if a.size != T * P:
        raise ValueError(f"{name}: {a.size} values, expected {T * P}")
    return a.reshape(T, P)


def load(simdir, name):
    meta = read_meta(os.path.join(simdir, name + ".meta"))
    a = load_raw(simdir, name, meta)
    meta["start_ns"] = scene_start_ns(simdir, name)
    return point_source(a, meta["window_ns"], meta["freq_mhz"], meta["start_ns"]), meta


def period_samples(meta):
    return meta["samples"] / meta["window_ns"] * 1000.0 / meta["freq_mhz"]


def ringing(rng, meta, P):
    """A random antenna ringing: the impulse response that adds a few
    decaying cycles near the centre frequency after each arrival (the first
    swing stays where it is), as a filter for np.fft.rfft of length n."""
    ps = period_samples(meta) / rng.uniform(0.85, 1.1)  # samples per ringing cycle
    tau = rng.uniform(1.0, 4.0) * ps / math.pi  # decay: Q of 1 to 4
    m = int(min(6 * tau, P))
    t = np.arange(1, m + 1, dtype=np.float64)
    h = np.zeros(m + 1)
    h[0] = 1.0
    h[1:] = rng.uniform(0.3, 1.0) * 2 / tau * np.exp(-t / tau) * np.sin(2 * math.pi * t / ps)
    n = 1 << int(math.ceil(math.log2(P + m + 1)))
    return np.fft.rfft(h, n), n


def ring(x, filt):
    spec, n = filt
    return np.fft.irfft(np.fft.rfft(x, n, axis=1) * spec[None, :], n, axis=1)[:, :x.shape[1]].astype(np.float32)


def store(a, meta, rng, without=None, ring_share=0.0):
    """Simulated float scan [T, P] -> (int16 scan, visible target list).
    without: {row: the scan simulated without that row's targets};
    ring_share: the chance of an antenna that rings (ringing)."""
    T, P = a.shape
    filt = ringing(rng, meta, P) if ring_share > 0 and rng.random() < ring_share else None
    if filt is not None:
        a = ring(a, filt)
    peak = float(np.abs(a).max()) or 1.0
    soil = meta.get("kind") == "pipe" or meta["freq_mhz"] < 1000
    noise_db = rng.uniform(38, 70)
    sigma = peak * 10 ** (-noise_db / 20)
    noise = rng.normal(0, 1, a.shape).astype(np.float32)
    if rng.random() < 0.5:  # band-limited receiver noise
        k = max(int(period_samples(meta) / 3), 1) * 2 + 1
        ker = np.exp(-0.5 * (np.arange(k) - k // 2) ** 2 / (k / 4) ** 2)
        ker /= math.sqrt((ker ** 2).sum())
        noise = np.apply_along_axis(lambda r: np.convolve(r, ker, "same"), 1, noise).astype(np.float32)
    gain_db = rng.uniform(0, 40 if soil else 30)
    gain = (10 ** (gain_db * np.arange(P) / P / 20)).astype(np.float32)
    clean = a * gain[None, :]
    direct = float(np.abs(clean[:, : max(P // 8, 8)]).max()) or peak
    unit = 32767 * rng.uniform(0.25, 1.4) / direct
    clean *= unit
    noisy = clean + noise * (sigma * unit) * gain[None, :]
    dc = rng.normal(0, 600) if rng.random() < 0.5 else 0.0
    out = np.clip(np.rint(noisy + dc), -32767, 32767).astype(np.int16)
    out[:, 0] = 0
    out[:, 1] = 0

    # Visible: the target's own echo (the scan minus the scan without its
    # row, scaled as stored) stands above three noise deviations and one and
    # a half grey levels within half a period of its apex. Without that scan:
    # the stored scan without noise (clipped as stored) and with the mean
    # trace removed, which also counts neighbours' echoes that cross the apex.
    stored = np.clip(clean + dc, -32767, 32767)
    bg = stored - stored.mean(axis=0, keepdims=True)
    half = max(int(period_samples(meta) / 2), 2)
    own = {row: (a - (b if filt is None else ring(b, filt))) * gain[None, :] * unit for row, b in (without or {}).items()}
    visible = []
    for tg in meta["targets"]:
        x, y = tg[0], tg[1]
        xi, yi = int(round(x)), int(round(y))
        t0, t1 = max(xi - 1, 0), min(xi + 2, T)
        s0, s1 = max(yi - half, 0), min(yi + half + 1, P)
        if t0 >= t1 or s0 >= s1:
            continue
        echo = own.get(tg[2], bg)
        amp = float(np.abs(echo[t0:t1, s0:s1]).max())
        nz = 3 * sigma * unit * float(gain[min(yi, P - 1)])
        if amp >= max(nz, 384):
            visible.append(tg)
    return out, visible


def write_scan(outdir, name, scan, meta, visible):
    scan.astype("<i2").tofile(os.path.join(outdir, name + ".i16"))
    with open(os.path.join(outdir, name + ".txt"), "w") as f:
        f.write(f"traces {meta['traces']}\nsamples {meta['samples']}\nwindow_ns {meta['window_ns']:.4f}\n"
                f"step_cm {meta['step_cm']:.4f}\nfreq_mhz {meta['freq_mhz']:.1f}\nset {meta['set']}\n"
                f"kind {meta['kind']}\n")
        for x, y, row, *_ in visible:
            f.write(f"target {x:.2f} {y:.2f} {row}\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("simdir")
    ap.add_argument("outdir")
    ap.add_argument("--set", default="val")
    ap.add_argument("--seed", type=int, default=77)
    args = ap.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    names = sorted(n[:-4] for n in os.listdir(args.simdir)
                   if n.endswith(".f32") and n.startswith(args.set + "_") and ".wo" not in n)
    total = shown = judged = 0
    for i, name in enumerate(names):
        a, meta = load(args.simdir, name)
        rng = np.random.default_rng(args.seed * 100003 + i)
        without = {}
        for row in {t[2] for t in meta["targets"]}:
            path = os.path.join(args.simdir, f"{name}.wo{row}.f32")
            if os.path.exists(path):
                without[row] = point_source(load_raw(args.simdir, f"{name}.wo{row}", meta), meta["window_ns"],
                                            meta["freq_mhz"], meta["start_ns"])
        scan, visible = store(a, meta, rng, without)
        write_scan(args.outdir, name, scan, meta, visible)
        total += len(meta["targets"])
        shown += len(visible)
        judged += sum(1 for t in meta["targets"] if t[2] in without)
    print(f"{len(names)} scans, {shown} of {total} targets visible ({judged} judged by their own echo)")


if __name__ == "__main__":
    main()
