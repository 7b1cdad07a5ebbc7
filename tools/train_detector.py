#!/usr/bin/python3
"""Trains the radargram target detector, exports it to ONNX and writes the
scrambled resource.

    /usr/bin/python3 tools/train_detector.py [--minutes 50] [--init WEIGHTS | --init-enc MODEL.enc]
        [--sim SIMDIR] [--out resources/radar.enc]

With --sim, part of the windows come from the simulated training scans in
SIMDIR (tools/fdtd/simulate_sets.sh); the validation scans there are never
read.

Needs Debian's python3-torch, python3-onnx, python3-opencv and python3-numpy.
The network is a small anchor-free detector with one output level at stride 8:
input "images" [1, 3, 512, 512] (0..1), output "output0" [1, 5, 4096] holding
per cell the box centre x, centre y, width, height in input pixels and the
score of the one class. Besides the resource it writes
tests/detection/model_reference.txt: the outputs of the trained network (torch)
and the input checksums for a fixed input, which the C++ tests compare with.
"""
import argparse
import io
import math
import os
import sys
import time

import numpy as np
import torch
import torch.nn as nn
import torch.nn.functional as F

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import radargen  # noqa: E402
import scramble_model  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "fdtd"))

S = radargen.S
STRIDE = 8
G = S // STRIDE
MAXD = 96.0  # largest distance from a cell centre to a box edge, pixels
CLASS_NAMES = ["管线"]


def conv(cin, cout, stride=1, k=3):
    return nn.Sequential(nn.Conv2d(cin, cout, k, stride, k // 2, bias=False), nn.BatchNorm2d(cout), nn.ReLU(inplace=True))


class Net(nn.Module):
    def __init__(self):
        super().__init__()
        self.c1 = conv(3, 8, 2)
        self.c2 = conv(8, 16, 2)
        self.c3 = conv(16, 32, 2)
        self.c4 = conv(32, 32)
        self.c5 = conv(32, 64, 2)
        self.c6 = conv(64, 64)
        self.c7 = conv(64, 64)
        self.up = nn.Upsample(scale_factor=2, mode="nearest")
        self.f1 = conv(96, 48, k=1)
        self.f2 = conv(48, 48)
        self.box = nn.Conv2d(48, 4, 1)
        self.cls = nn.Conv2d(48, 1, 1)
        nn.init.constant_(self.cls.bias, -4.0)
        # l, t, r, b -> centre offset x, y and width, height
        self.register_buffer("ltrb2cwh", torch.tensor([[-0.5, 0, 0.5, 0], [0, -0.5, 0, 0.5], [1, 0, 1, 0], [0, 1, 0, 1]],
                                                      dtype=torch.float32).view(4, 4, 1, 1))
        gy, gx = torch.meshgrid(torch.arange(G), torch.arange(G), indexing="ij")
        grid = torch.zeros(1, 4, G, G)
        grid[0, 0] = (gx.float() + 0.5) * STRIDE
        grid[0, 1] = (gy.float() + 0.5) * STRIDE
        self.register_buffer("grid", grid)

    def features(self, x):
        x = self.c2(self.c1(x))
        p3 = self.c4(self.c3(x))
        p4 = self.c7(self.c6(self.c5(p3)))
        f = self.f2(self.f1(torch.cat([self.up(p4), p3], 1)))
        return f

    def raw(self, x):
        f = self.features(x)
        ltrb = torch.sigmoid(self.box(f)) * MAXD
        return ltrb, self.cls(f)

    def forward(self, x):
        ltrb, logit = self.raw(x)
        cwh = F.conv2d(ltrb, self.ltrb2cwh) + self.grid
        out = torch.cat([cwh, torch.sigmoid(logit)], 1)
        return out.reshape(1, 5, G * G)


# ---- targets and loss -------------------------------------------------------

CELL_C = (torch.arange(G, dtype=torch.float32) + 0.5) * STRIDE


def assign(boxes, G=G):
    """boxes [n, 4 or 5] (x1 y1 x2 y2 [ignore]) -> (cls target, cls weight, ltrb target, box mask), each [G, G](, 4).

    The cell holding a box centre is the positive for the score; the other cells
    near the centre carry no score loss but learn the box as well. A box marked
    ignore (a target too faint to see) only takes the score loss off its cells;
    a negative mark -w is a hard negative (where tails of two targets cross):
    the background cells it covers weigh w in the score loss."""
    cls_t = torch.zeros(G, G)
    cls_w = torch.ones(G, G)
    ltrb_t = torch.zeros(G, G, 4)
    pos = torch.zeros(G, G, dtype=torch.bool)
    best_area = torch.full((G, G), float("inf"))
    centres = []
    for b in boxes:
        if len(b) > 4 and b[4] < 0:
            x1, y1, x2, y2 = [float(v) for v in b[:4]]
            gx0 = int(min(max((x1 + x2) / 2 // STRIDE, 0), G - 1))
            gy0 = int(min(max((y1 + y2) / 2 // STRIDE, 0), G - 1))
            cc = CELL_C[:G]
            inside = (cc[:, None] >= y1) & (cc[:, None] <= y2) & (cc[None, :] >= x1) & (cc[None, :] <= x2)
            inside[gy0, gx0] = True
            cls_w[inside] = torch.clamp(cls_w[inside], min=-float(b[4]))
    for b in boxes:
        if len(b) > 4 and b[4] < 0:
            continue
        x1, y1, x2, y2 = [float(v) for v in b[:4]]
        cx, cy = (x1 + x2) / 2, (y1 + y2) / 2
        w, h = x2 - x1, y2 - y1
        if len(b) > 4 and b[4] > 0:
            gx0 = int(min(max(cx // STRIDE, 0), G - 1))
            gy0 = int(min(max(cy // STRIDE, 0), G - 1))
            cls_w[max(gy0 - 1, 0):gy0 + 2, max(gx0 - 1, 0):gx0 + 2] = 0.0
            continue
        rx, ry = min(max(w / 2, 0.5), 1.0 * STRIDE), min(max(h / 2, 0.5), 1.0 * STRIDE)
        gx0 = int(min(max(cx // STRIDE, 0), G - 1))
        gy0 = int(min(max(cy // STRIDE, 0), G - 1))
        centres.append((gy0, gx0))
        for gy in range(max(gy0 - 2, 0), min(gy0 + 3, G)):
            for gx in range(max(gx0 - 2, 0), min(gx0 + 3, G)):
                px, py = CELL_C[gx].item(), CELL_C[gy].item()
                centre = gx == gx0 and gy == gy0
                if not centre and (abs(px - cx) > rx or abs(py - cy) > ry):
                    continue
                area = w * h
                cls_w[gy, gx] = 0.0
                if area >= best_area[gy, gx]:
                    continue
                best_area[gy, gx] = area
                pos[gy, gx] = True
                ltrb_t[gy, gx] = torch.tensor([px - x1, py - y1, x2 - px, y2 - py]).clamp(0.5, MAXD - 0.5)
    for gy, gx in centres:
        cls_t[gy, gx] = 1.0
        cls_w[gy, gx] = 1.0
    return cls_t, cls_w, ltrb_t, pos


def giou(a, b):
    """a, b: [n, 4] as x1 y1 x2 y2."""
    ix1, iy1 = torch.max(a[:, 0], b[:, 0]), torch.max(a[:, 1], b[:, 1])
    ix2, iy2 = torch.min(a[:, 2], b[:, 2]), torch.min(a[:, 3], b[:, 3])
    inter = (ix2 - ix1).clamp(0) * (iy2 - iy1).clamp(0)
    area_a = (a[:, 2] - a[:, 0]) * (a[:, 3] - a[:, 1])
    area_b = (b[:, 2] - b[:, 0]) * (b[:, 3] - b[:, 1])
    union = area_a + area_b - inter + 1e-6
    iou = inter / union
    cx1, cy1 = torch.min(a[:, 0], b[:, 0]), torch.min(a[:, 1], b[:, 1])
    cx2, cy2 = torch.max(a[:, 2], b[:, 2]), torch.max(a[:, 3], b[:, 3])
    hull = (cx2 - cx1) * (cy2 - cy1) + 1e-6
    return iou - (hull - union) / hull


def loss_fn(net, x, targets):
    ltrb, logit = net.raw(x)
    cls_t = torch.stack([t[0] for t in targets]).unsqueeze(1)
    cls_w = torch.stack([t[1] for t in targets]).unsqueeze(1)
    ltrb_t = torch.stack([t[2] for t in targets]).permute(0, 3, 1, 2)
    pos = torch.stack([t[3] for t in targets]).unsqueeze(1)
    npos = max(float(cls_t.sum()), 1.0)
    p = torch.sigmoid(logit)
    ce = F.binary_cross_entropy_with_logits(logit, cls_t, reduction="none")
    pt = p * cls_t + (1 - p) * (1 - cls_t)
    alpha = 0.5
    l_cls = (cls_w * alpha * (1 - pt) ** 2 * ce).sum() / npos
    if pos.any():
        pr = ltrb.permute(0, 2, 3, 1)[pos.squeeze(1)]
        tg = ltrb_t.permute(0, 2, 3, 1)[pos.squeeze(1)]
        a = torch.stack([-pr[:, 0], -pr[:, 1], pr[:, 2], pr[:, 3]], 1)
        b = torch.stack([-tg[:, 0], -tg[:, 1], tg[:, 2], tg[:, 3]], 1)
        l_box = (1 - giou(a, b)).mean() + 0.02 * (pr - tg).abs().mean()
    else:
        l_box = logit.sum() * 0
    return l_cls + 2.0 * l_box, float(l_cls), float(l_box)


class Stream(torch.utils.data.IterableDataset):
    """Training crops of CROP x CROP pixels cut from generated windows."""
    CROP = 256
    PER_IMAGE = 3

    def __init__(self, seed, simdir=None, sim_fraction=0.6, sim_background=0.5, sim_free_weight=1.0, sim_hard_weight=2.0,
                 crossing_weight=0.0, ring_share=0.0, sim_pipe_weight=None):
        self.seed = seed
        self.simdir = simdir
        self.sim_fraction = sim_fraction
        self.sim_background = sim_background
        self.sim_free_weight = sim_free_weight
        self.sim_hard_weight = sim_hard_weight
        self.crossing_weight = crossing_weight
        self.ring_share = ring_share
        self.sim_pipe_weight = sim_pipe_weight

    def __iter__(self):
        import cv2
        cv2.setNumThreads(1)
        torch.set_num_threads(1)
        info = torch.utils.data.get_worker_info()
        rng = np.random.default_rng(self.seed + (info.id if info else 0) * 7919)
        c = self.CROP
        sims = None
        if self.simdir:
            import simdata
            sims = simdata.SimScans(self.simdir, background=self.sim_background, free_weight=self.sim_free_weight,
                                    hard_weight=self.sim_hard_weight, crossing_weight=self.crossing_weight,
                                    ring_share=self.ring_share, pipe_weight=self.sim_pipe_weight)
        while True:
            if sims is not None and rng.random() < self.sim_fraction and sims.available():
                img, boxes = sims.window(rng)
            else:
                img, boxes = radargen.generate(rng)
                boxes = np.concatenate([boxes, np.zeros((len(boxes), 1), np.float32)], 1)
            if rng.random() < 0.5:  # mirror in x
                img = np.ascontiguousarray(img[:, ::-1])
                if len(boxes):
                    boxes = boxes.copy()
                    boxes[:, [0, 2]] = S - boxes[:, [2, 0]]
            for _ in range(self.PER_IMAGE):
                x0 = int(rng.integers(0, S - c + 1)) // STRIDE * STRIDE
                y0 = int(rng.integers(0, S - c + 1)) // STRIDE * STRIDE
                crop = img[y0:y0 + c, x0:x0 + c]
                b = boxes.copy()
                if len(b):
                    cx, cy = (b[:, 0] + b[:, 2]) / 2, (b[:, 1] + b[:, 3]) / 2
                    b = b[(cx >= x0) & (cx < x0 + c) & (cy >= y0) & (cy < y0 + c)]
                    b[:, [0, 2]] = np.clip(b[:, [0, 2]] - x0, 0, c)
                    b[:, [1, 3]] = np.clip(b[:, [1, 3]] - y0, 0, c)
                x = torch.from_numpy(np.ascontiguousarray(crop)).float().div_(255.0).unsqueeze(0).expand(3, c, c).contiguous()
                yield x, assign(b, c // STRIDE)


def collate(batch):
    return torch.stack([b[0] for b in batch]), [b[1] for b in batch]


# ---- export -----------------------------------------------------------------

def fold_bn(net):
    import copy
    net = copy.deepcopy(net).eval()
    for m in net.modules():
        if isinstance(m, nn.Sequential) and len(m) == 3 and isinstance(m[1], nn.BatchNorm2d):
            fused = torch.nn.utils.fusion.fuse_conv_bn_eval(m[0], m[1])
            m[0] = fused
            m[1] = nn.Identity()
    return net


def reference_input():
    """The fixed test input: 300 traces of 1024 samples from an integer formula,
    mapped as the detector maps a window. Returns (traces, grey after the
    height resize, network input image)."""
    T, P = 300, 1024
    t = np.arange(T, dtype=np.int64)[:, None]
    s = np.arange(P, dtype=np.int64)[None, :]
    apex = 400 + (t - 150) * (t - 150) // 40
    d = s - apex
    v = ((t * 37 + s * 101) % 2001) - 1000
    v = np.where((d >= -6) & (d < 0), 20000, v)
    v = np.where((d >= 0) & (d < 6), -24000, v)
    v = np.where(s == 700, 32767, v)
    v = np.where(t == 20, -32768, v)
    traces = v.astype(np.int16)
    grey = radargen.to_grey(traces)
    import cv2
    g1 = cv2.resize(grey, (T, S), interpolation=cv2.INTER_LINEAR)
    g3 = cv2.merge([g1, g1, g1])
    blob = cv2.dnn.blobFromImage(g3, 1.0 / 255.0, (S, S), (0, 0, 0), True, False, cv2.CV_32F)
    return traces, g1, blob


def checksum(a):
    a = np.asarray(a).reshape(-1).astype(np.int64)
    w = np.arange(a.size, dtype=np.int64) % 251 + 1
    return int(a.sum()), int((a * w).sum())


def operating_point(net, images=120, seed=999, simdir=None):
    """The score threshold with the best F1 on fresh generated windows and, with
    simdir, as many windows of simulated training scans (a box counts when it
    holds a target's centre, after suppression at 0.35)."""
    import cv2
    rng = np.random.default_rng(seed)
    sims = None
    if simdir:
        import simdata
        sims = simdata.SimScans(simdir)
        sims.refresh()
    grid = [0.05 + 0.025 * i for i in range(23)]
    hits = np.zeros(len(grid))
    false = np.zeros(len(grid))
    total = 0
    net.eval()
    for i in range(images * (2 if sims is not None and sims.names else 1)):
        if i >= images:
            img, b = sims.window(rng)
            b = b[b[:, 4] == 0, :4]
        else:
            img, b = radargen.generate(rng)
        x = torch.from_numpy(img).float().div(255).unsqueeze(0).expand(3, S, S).unsqueeze(0)
        with torch.no_grad():
            o = net(x)[0].numpy()
        total += len(b)
        centres = np.stack([(b[:, 0] + b[:, 2]) / 2, (b[:, 1] + b[:, 3]) / 2], 1) if len(b) else np.zeros((0, 2))
        for gi, t in enumerate(grid):
            k = np.where(o[4] > t)[0]
            boxes = [[int(o[0][j] - o[2][j] / 2), int(o[1][j] - o[3][j] / 2), int(o[2][j]), int(o[3][j])] for j in k]
            kept = np.array(cv2.dnn.NMSBoxes(boxes, [float(o[4][j]) for j in k], t, 0.35) if boxes else []).reshape(-1)
            kb = np.array([boxes[j] for j in kept]).reshape(-1, 4)
            inside = ((centres[:, None, 0] >= kb[None, :, 0]) & (centres[:, None, 0] <= kb[None, :, 0] + kb[None, :, 2])
                      & (centres[:, None, 1] >= kb[None, :, 1]) & (centres[:, None, 1] <= kb[None, :, 1] + kb[None, :, 3]))
            hits[gi] += inside.any(1).sum()
            false[gi] += (~inside.any(0)).sum()
    recall = hits / max(total, 1)
    precision = hits / np.maximum(hits + false, 1)
    f1 = 2 * recall * precision / np.maximum(recall + precision, 1e-9)
    best = int(np.argmax(f1))
    for gi, t in enumerate(grid):
        print(f"  threshold {t:.3f}: recall {recall[gi]:.3f} precision {precision[gi]:.3f} f1 {f1[gi]:.3f}")
    return grid[best]


def export(net, out_path, ref_path, calibrate=True, simdir=None):
    if calibrate:
        # Shift the score so that the best operating point sits at 0.5, the
        # detection dialog's default threshold.
        t = operating_point(net, simdir=simdir)
        print(f"operating point {t:.3f} moved to 0.5")
        with torch.no_grad():
            net.cls.bias -= math.log(t / (1 - t))
    import onnx
    net = fold_bn(net)
    buf = io.BytesIO()
    dummy = torch.zeros(1, 3, S, S)
    torch.onnx.export(net, dummy, buf, opset_version=12, input_names=["images"], output_names=["output0"],
                      do_constant_folding=True)
    model = onnx.load_from_string(buf.getvalue())
    g = model.graph
    # OpenCV cannot load Identity nodes: feed their consumers from the source directly.
    inits = {i.name for i in g.initializer}
    rename = {}
    keep = []
    for node in g.node:
        if node.op_type == "Identity":
            rename[node.output[0]] = node.input[0]
        else:
            keep.append(node)
    def resolve(n):
        while n in rename:
            n = rename[n]
        return n
    for node in keep:
        for i, name in enumerate(node.input):
            node.input[i] = resolve(name)
    for o in g.output:
        if o.name in rename:
            raise RuntimeError("graph output produced by an Identity node")
    del g.node[:]
    g.node.extend(keep)
    used = {n for node in g.node for n in node.input}
    kept_inits = [i for i in g.initializer if i.name in used]
    del g.initializer[:]
    g.initializer.extend(kept_inits)
    del model.metadata_props[:]
    entry = model.metadata_props.add()
    entry.key = "names"
    entry.value = "{" + ", ".join(f"{i}: '{n}'" for i, n in enumerate(CLASS_NAMES)) + "}"
    onnx.checker.check_model(model)
    data = model.SerializeToString()

    import cv2
    cvnet = cv2.dnn.readNetFromONNX(np.frombuffer(data, np.uint8))
    traces, g1, blob = reference_input()
    cvnet.setInput(blob, "images")
    cv_out = cvnet.forward("output0")
    with torch.no_grad():
        t_out = net(torch.from_numpy(blob)).numpy()
    diff = np.abs(cv_out - t_out).max()
    print(f"opencv vs torch max abs difference: {diff:.2e}")
    assert diff < 1e-2, diff

    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    with open(out_path, "wb") as f:
        f.write(scramble_model.encode(data))
    print(f"model {len(data)} bytes -> {out_path}")

    o = t_out[0]
    top = np.argsort(-o[4])[:16]
    fixed = np.arange(0, G * G, 257)
    lines = ["# Reference outputs of the detector network (torch) for the fixed input",
             "# of tst_detector.cpp; written by tools/train_detector.py.",
             f"grey_after_height_resize {checksum(g1)[0]} {checksum(g1)[1]}",
             f"blob_sum {float(blob.astype(np.float64).sum()):.6f}",
             f"output_shape {' '.join(str(v) for v in t_out.shape)}"]
    for r in range(5):
        lines.append(f"row_sum {r} {float(o[r].astype(np.float64).sum()):.6f}")
    for idx in list(top) + list(fixed):
        lines.append("cell %d %s" % (idx, " ".join("%.6f" % float(o[r, idx]) for r in range(5))))
    with open(ref_path, "w") as f:
        f.write("\n".join(lines) + "\n")
    print(f"reference -> {ref_path}")


def load_folded(net, path):
    """Starts from an exported model: its folded convolutions go into the
    convolutions, and each batch norm becomes the identity plus the folded bias."""
    import onnx
    from onnx import numpy_helper
    weights = {i.name: torch.from_numpy(numpy_helper.to_array(i).copy())
               for i in onnx.load_from_string(scramble_model.decode(open(path, "rb").read())).graph.initializer}
    with torch.no_grad():
        for name, m in net.named_children():
            if isinstance(m, nn.Sequential):
                m[0].weight.copy_(weights[f"{name}.0.weight"])
                bn = m[1]
                bn.weight.fill_(1.0)
                bn.bias.copy_(weights[f"{name}.0.bias"])
                bn.running_mean.zero_()
                bn.running_var.fill_(1.0 - bn.eps)
            elif isinstance(m, nn.Conv2d):
                m.weight.copy_(weights[f"{name}.weight"])
                m.bias.copy_(weights[f"{name}.bias"])


def freeze_bn(net):
    for m in net.modules():
        if isinstance(m, nn.BatchNorm2d):
            m.eval()


def main():
    ap = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    ap.add_argument("--minutes", type=float, default=50)
    ap.add_argument("--batch", type=int, default=32)
    ap.add_argument("--out", default=os.path.join(root, "resources", "radar.enc"))
    ap.add_argument("--ref", default=os.path.join(root, "tests", "detection", "model_reference.txt"))
    ap.add_argument("--checkpoint", default="/tmp/detector_ckpt.pt")
    ap.add_argument("--export-only", action="store_true")
    ap.add_argument("--snapshot-every", type=int, default=0,
                    help="also keep the weights every so many steps, as CHECKPOINT.stepN.pt (0: never)")
    ap.add_argument("--init", help="start from these weights")
    ap.add_argument("--init-enc", help="start from this scrambled model; batch norms stay frozen")
    ap.add_argument("--freeze-bn", action="store_true", help="keep the batch norms as they start (implied by --init-enc)")
    ap.add_argument("--sim", help="folder of simulated scans (tools/fdtd/simulate_sets.sh)")
    ap.add_argument("--sim-fraction", type=float, default=0.6)
    ap.add_argument("--sim-background", type=float, default=0.5, help="share of simulated windows with the mean trace removed")
    ap.add_argument("--sim-free-weight", type=float, default=1.0, help="how often a target-free scene is drawn against one with targets")
    ap.add_argument("--sim-hard-weight", type=float, default=2.0, help="how often a scene with a second row is drawn against other scenes with targets")
    ap.add_argument("--sim-pipe-weight", type=float, help="how often a scene with pipes is drawn against other scenes with targets (default: --sim-hard-weight)")
    ap.add_argument("--crossing-weight", type=float, default=0.0,
                    help="score-loss weight of the background where tails of neighbouring bars cross (0: none)")
    ap.add_argument("--sim-ringing", type=float, default=0.0,
                    help="share of simulated windows from an antenna that rings (a few decaying cycles after each arrival)")
    ap.add_argument("--lr", type=float, default=3e-3)
    ap.add_argument("--seed", type=int, default=1234)
    ap.add_argument("--threads", type=int, default=1)
    ap.add_argument("--workers", type=int, default=2)
    args = ap.parse_args()

    torch.manual_seed(args.seed)
    torch.set_num_threads(args.threads)  # the data workers take the other cores
    net = Net()
    if args.init:
        net.load_state_dict(torch.load(args.init))
    if args.init_enc:
        load_folded(net, args.init_enc)
    if args.export_only:
        net.load_state_dict(torch.load(args.checkpoint))
        export(net, args.out, args.ref, simdir=args.sim)
        return
    print(f"seed {args.seed}, {args.minutes} minutes, simulated scans: {args.sim or 'none'}", flush=True)
    loader = torch.utils.data.DataLoader(Stream(args.seed, args.sim, args.sim_fraction, args.sim_background, args.sim_free_weight,
                                                args.sim_hard_weight, args.crossing_weight, args.sim_ringing,
                                                args.sim_pipe_weight),
                                         batch_size=args.batch,
                                         num_workers=args.workers, collate_fn=collate, prefetch_factor=4)
    opt = torch.optim.AdamW(net.parameters(), lr=args.lr, weight_decay=1e-4)
    budget = args.minutes * 60
    start = time.time()
    step = 0
    avg = None
    net.train()
    if args.init_enc or args.freeze_bn:
        freeze_bn(net)
    for x, targets in loader:
        elapsed = time.time() - start
        if elapsed > budget:
            break
        frac = elapsed / budget
        lr = args.lr * (0.5 * (1 + math.cos(math.pi * frac))) if step > 100 else args.lr * (step + 1) / 100
        for gparam in opt.param_groups:
            gparam["lr"] = lr
        loss, lc, lb = loss_fn(net, x, targets)
        opt.zero_grad()
        loss.backward()
        torch.nn.utils.clip_grad_norm_(net.parameters(), 10.0)
        opt.step()
        avg = (lc, lb) if avg is None else (0.98 * avg[0] + 0.02 * lc, 0.98 * avg[1] + 0.02 * lb)
        if step % 50 == 0:
            print(f"step {step} t={elapsed:.0f}s lr={lr:.2e} cls={avg[0]:.4f} box={avg[1]:.4f}", flush=True)
            torch.save(net.state_dict(), args.checkpoint)
        if args.snapshot_every and step > 0 and step % args.snapshot_every == 0:
            torch.save(net.state_dict(), f"{os.path.splitext(args.checkpoint)[0]}.step{step}.pt")
        step += 1
    torch.save(net.state_dict(), args.checkpoint)
    print(f"trained {step} steps in {time.time() - start:.0f} s", flush=True)
    net.eval()
    export(net, args.out, args.ref, simdir=args.sim)


if __name__ == "__main__":
    main()
