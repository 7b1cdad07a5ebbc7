"""Synthetic radargram windows for training the target detector.

A window is made as 16-bit traces (trace after trace, as in a data file) and
turned into the network input exactly as the detector does: grey level
trunc(v / 256) + 128, rows resized to the input height when a trace is longer,
then the whole image resized to the square input (both bilinear, by OpenCV).
Targets are point reflectors (rebars, pipes) seen as hyperbolas; a target's
box covers the apex region of its hyperbola.
"""
import math

import cv2
import numpy as np

S = 512  # network input size


def to_grey(traces):
    """traces: int16 array [T, P] -> uint8 image [P, T]."""
    v = traces.astype(np.int32)
    g = np.fix(v / 256.0).astype(np.int32) + 128  # division toward zero
    return np.ascontiguousarray(g.T.astype(np.uint8))


def to_input(grey):
    """uint8 image [P, T] -> uint8 image [S, S] as fed to the network."""
    p, t = grey.shape
    if p > S:
        grey = cv2.resize(grey, (t, S), interpolation=cv2.INTER_LINEAR)
    if grey.shape != (S, S):
        grey = cv2.resize(grey, (S, S), interpolation=cv2.INTER_LINEAR)
    return grey


# ---- wavelets ---------------------------------------------------------------

def make_wavelet(rng, period):
    """A wavelet sampled every 0.25 samples: (kernel, half-length in samples)."""
    kind = rng.choice(["ricker", "ricker", "ringing", "phase", "ringing2"])
    half = int(math.ceil(2.5 * period)) + 2
    tail = int(math.ceil((4.0 if "ring" in kind else 0.5) * period))
    x = np.arange(-half * 4, (half + tail) * 4 + 1) / 4.0
    f = 1.0 / period
    a = math.pi * f * x
    ricker = (1 - 2 * a * a) * np.exp(-a * a)
    if kind == "ricker":
        w = ricker
    elif kind == "phase":
        d = -2 * a * np.exp(-a * a) * 1.6  # first derivative of a Gaussian
        w = math.cos(rng.uniform(0, math.pi)) * ricker + math.sin(rng.uniform(0, math.pi)) * d
    else:
        tau = period * rng.uniform(0.8, 2.0 if kind == "ringing" else 3.0)
        ring = np.where(x > 0, np.exp(-x / tau) * np.sin(2 * math.pi * f * x * rng.uniform(0.9, 1.2)), 0.0)
        ring *= np.clip(x / (0.5 * period), 0, 1)
        w = ricker + rng.uniform(0.4, 1.0) * ring
    w = w / (np.abs(w).max() + 1e-9)
    return w.astype(np.float32), half, half + tail


class Canvas:
    def __init__(self, traces, samples):
        self.T, self.P = traces, samples
        self.a = np.zeros((traces, samples), np.float32)

    def event(self, arrival, amp, wavelet):
        """Adds the wavelet at arrival[t] (samples, float) scaled by amp[t]."""
        w, before, after = wavelet
        n = before + after + 1
        base = np.floor(arrival).astype(np.int64) - before
        frac = arrival - np.floor(arrival)
        k = np.arange(n)
        s = base[:, None] + k[None, :]  # [T, n]
        # kernel index of (s - arrival): (k - before - frac) * 4 + before*4
        idx = np.rint((k[None, :] - frac[:, None]) * 4).astype(np.int64)
        idx = np.clip(idx, 0, len(w) - 1)
        vals = w[idx] * amp[:, None]
        ok = (s >= 0) & (s < self.P) & np.isfinite(arrival)[:, None]
        t = np.broadcast_to(np.arange(self.T)[:, None], s.shape)
        self.a[t[ok], s[ok]] += vals[ok]


def hyperbola(canvas, wavelet, x0, t0, k, amp, gamma, reach, rng):
    x = np.arange(canvas.T, dtype=np.float64)
    off = (x - x0) * k
    arr = np.sqrt(t0 * t0 + off * off)
    a = amp * (t0 / np.maximum(arr, 1e-6)) ** gamma
    a = a * np.exp(-np.maximum(arr - t0 - reach, 0) / max(reach * 0.3, 1.0))  # fade away from the apex
    canvas.event(arr, a.astype(np.float32), wavelet)


# A box reaches this many wavelengths above and below the apex.
CAP_ABOVE, CAP_BELOW = 0.75, 1.0


def apex_box(x0, t0, slope_px, lam_px, sx, sy, spacing_px=None):
    """Box (x1, y1, x2, y2) in input pixels around an apex at (x0, t0) native."""
    cx, cy = x0 * sx, t0 * sy
    t0p = t0 * sy
    delta = 0.8 * lam_px
    hw = math.sqrt((t0p + delta) ** 2 - t0p ** 2) / max(slope_px, 1e-3)
    hw = min(max(hw, 4.0, 0.6 * lam_px), 40.0)
    if spacing_px is not None:
        hw = min(hw, max(0.45 * spacing_px, 3.0))
    top = cy - CAP_ABOVE * lam_px
    bottom = cy + CAP_BELOW * lam_px
    return [cx - hw, top, cx + hw, bottom]


def generate(rng, want_targets=None):
    """One window: (uint8 input image [S, S], boxes [n, 4] in input pixels)."""
    P = int(rng.choice([256, 320, 400, 512, 512, 512, 512, 640, 800, 1024, 1024, 1024, 1536, 2048]))
    r = rng.random()
    if r < 0.72:
        T = S
    elif r < 0.94:
        T = int(rng.integers(241, S))
    else:
        T = int(rng.integers(24, 241))
    sx, sy = S / T, S / P  # native -> input pixels
    cv = Canvas(T, P)

    lam_px = rng.uniform(5.0, 26.0)
    lam = lam_px / sy
    wavelet = make_wavelet(rng, lam)
    amp_unit = 1.0
    boxes = []

    # direct wave / surface band at the top
    if rng.random() < 0.75:
        t_d = rng.uniform(0.01, 0.08) * P
        nb = int(rng.integers(1, 4))
        for i in range(nb):
            arr = np.full(T, t_d + i * lam * rng.uniform(0.8, 1.5)) + rng.normal(0, 0.2 * lam) * np.sin(
                np.arange(T) / rng.uniform(30, 300) * sx + rng.uniform(0, 6))
            cv.event(arr, np.full(T, rng.uniform(0.8, 3.0) * (1 if rng.random() < 0.5 else -1), np.float32), wavelet)

    # layers: flat, dipping, wavy
    for _ in range(int(rng.integers(0, 5))):
        t_l = rng.uniform(0.05, 0.95) * P
        kind = rng.random()
        x = np.arange(T, dtype=np.float64)
        arr = np.full(T, t_l)
        if kind < 0.35:
            arr = arr + (x - T / 2) * rng.uniform(-0.4, 0.4) * (P / T) * 0.5
        if kind > 0.6:
            arr = arr + rng.uniform(0.3, 1.5) * lam * np.sin(2 * math.pi * x * sx / rng.uniform(150, 800) + rng.uniform(0, 6))
        amp = np.full(T, rng.uniform(0.2, 1.5) * (1 if rng.random() < 0.5 else -1), np.float32)
        if rng.random() < 0.3:  # a layer ending inside the window
            cut = int(rng.integers(0, T))
            if rng.random() < 0.5:
                amp[:cut] = 0
            else:
                amp[cut:] = 0
        cv.event(arr, amp, wavelet)

    # clutter that is not a target: short segments, blobs
    for _ in range(int(rng.integers(0, 4))):
        x1 = rng.uniform(-0.2, 1.0) * T
        length = rng.uniform(10, 120) / sx
        x = np.arange(T, dtype=np.float64)
        amp = np.clip(np.minimum(x - x1, x1 + length - x) / max(4 / sx, 1), 0, 1).astype(np.float32)
        amp *= rng.uniform(0.3, 1.2) * (1 if rng.random() < 0.5 else -1)
        arr = np.full(T, rng.uniform(0.05, 0.95) * P) + (x - x1) * rng.uniform(-0.6, 0.6) * (P / T)
        cv.event(arr, amp, wavelet)

    # targets
    if want_targets is None:
        want_targets = rng.random() > 0.18
    if want_targets:
        n_groups = int(rng.integers(1, 4))
        for _ in range(n_groups):
            slope_px = math.exp(rng.uniform(math.log(0.8), math.log(5.0)))
            k = slope_px * P / T  # samples per trace on the flanks
            t0 = rng.uniform(0.03, 0.92) * P
            amp = rng.uniform(0.4, 2.0) * (1 if rng.random() < 0.7 else -1)
            gamma = rng.uniform(0.5, 2.5)
            reach = rng.uniform(2, 15) * lam
            if rng.random() < 0.4 and slope_px >= 0.7:  # a row of rebars
                # rows only where neighbouring apexes stay apart: the flank has
                # dropped by half a wavelet at half the spacing
                t0p = t0 * sy
                min_sp = 2 * math.sqrt((t0p + 0.6 * lam_px) ** 2 - t0p ** 2) / slope_px
                if min_sp > 60:
                    t0 = rng.uniform(0.03, 0.25) * P
                    t0p = t0 * sy
                    min_sp = 2 * math.sqrt((t0p + 0.6 * lam_px) ** 2 - t0p ** 2) / slope_px
                spacing_px = rng.uniform(max(9, min_sp), max(60, min_sp + 10))
                n = int(rng.integers(3, 25))
                start = rng.uniform(-0.2, 0.9) * S
                for i in range(n):
                    xp = start + i * spacing_px + rng.normal(0, 0.5)
                    if xp > S + 20:
                        break
                    x0 = xp / sx
                    t0i = t0 + rng.normal(0, 0.04 * lam)
                    ai = amp * rng.uniform(0.85, 1.15)
                    hyperbola(cv, wavelet, x0, t0i, k, ai, gamma, reach, rng)
                    if 0 <= x0 < T:
                        boxes.append(apex_box(x0, t0i, slope_px, lam_px, sx, sy, spacing_px) + [abs(ai), t0i])
            else:
                x0 = rng.uniform(-0.03, 1.03) * T
                hyperbola(cv, wavelet, x0, t0, k, amp, gamma, reach, rng)
                if 0 <= x0 < T:
                    boxes.append(apex_box(x0, t0, slope_px, lam_px, sx, sy) + [abs(amp), t0])

    a = cv.a
    unit = math.exp(rng.uniform(math.log(1200), math.log(30000)))  # counts per unit amplitude
    gain = np.ones(P, np.float32)
    # background removal (mean trace of the window subtracted)
    if rng.random() < 0.3:
        a = a - a.mean(axis=0, keepdims=True)
    # gain with depth
    if rng.random() < 0.4:
        gain = np.exp(np.linspace(0, rng.uniform(0.5, 2.5), P)).astype(np.float32)
        a = a * gain[None, :]
    # noise: white and band-limited
    noise_rel = math.exp(rng.uniform(math.log(0.01), math.log(0.5)))
    noise = rng.normal(0, 1, a.shape).astype(np.float32)
    if rng.random() < 0.5:
        kk = int(max(3, lam / 2)) | 1
        noise = cv2.GaussianBlur(noise, (kk, 1), 0) * 2.0
    if rng.random() < 0.3:
        noise = noise * gain[None, :]
    a = (a + noise * noise_rel) * unit
    # targets too faint to see are not labelled
    kept = []
    for bx in boxes:
        amp_counts = bx[4] * unit * float(gain[min(int(bx[5]), P - 1)])
        if amp_counts / 256.0 >= 10 and bx[4] >= 3.0 * noise_rel:
            kept.append(bx[:4])
    boxes = kept
    # bad traces
    if rng.random() < 0.25:
        for _ in range(int(rng.integers(1, 6))):
            t = int(rng.integers(0, T))
            w = int(rng.integers(1, 4))
            mode = rng.random()
            if mode < 0.4:
                a[t:t + w] = 0
            elif mode < 0.7:
                a[t:t + w] = rng.normal(0, 20000, a[t:t + w].shape)
            else:
                a[t:t + w] = np.sign(rng.normal(0, 1, a[t:t + w].shape)) * 32767
    traces = np.clip(np.rint(a), -32767, 32767).astype(np.int16)
    traces[:, 0] = 0
    traces[:, 1] = 0
    if rng.random() < 0.3:
        traces[rng.integers(0, T, int(rng.integers(1, 6))), 1] = 0x4000

    img = to_input(to_grey(traces))
    b = np.array(boxes, np.float32).reshape(-1, 4)
    if len(b):
        b[:, [0, 2]] = np.clip(b[:, [0, 2]], 0, S)
        b[:, [1, 3]] = np.clip(b[:, [1, 3]], 0, S)
        b = b[(b[:, 2] - b[:, 0] >= 2) & (b[:, 3] - b[:, 1] >= 2)]
    return img, b
