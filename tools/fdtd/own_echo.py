"""Scenes for judging which targets are visible by their own echo.

For every scene of a set that has targets, writes NAME.wo<ROW>.scene: the
scene without the targets of that row (a rebar row, or one pipe). The scan
minus the scan simulated from it is that row's own echo, which
field_units.py measures at each apex. Simulate them like the others:

    /usr/bin/python3 tools/fdtd/own_echo.py SETS [--set val]
    tools/fdtd/gprsim SETS/NAME.wo0.scene SETS/NAME.wo0.f32   (each; simulate_sets.sh does it)
"""
import argparse
import os
import sys


def is_target(line):
    # targets are perfect conductors ("-1 0") or air-filled pipes ("1.0 0");
    # aggregate and stones carry the ground's conductivity
    p = line.split()
    return len(p) == 6 and p[0] == "circle" and p[4:6] in (["-1", "0"], ["1.0", "0"])


def row_radii(meta_path):
    radii = {}
    with open(meta_path) as f:
        for line in f:
            p = line.split()
            if p and p[0] == "target":
                radii.setdefault(int(p[3]), float(p[4]))
    return radii


def variants(scene_lines, radii):
    """{row: scene lines without that row's target circles}."""
    out = {}
    for row, r in radii.items():
        others = [rr for k, rr in radii.items() if k != row and abs(rr - r) < 1e-4]
        if others:
            raise ValueError(f"rows with the same radius {r}")
        keep = [l for l in scene_lines if not (is_target(l) and abs(float(l.split()[3]) - r) < 1e-4)]
        if len(keep) == len(scene_lines):
            raise ValueError(f"no circle of radius {r}")
        out[row] = keep
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("simdir")
    ap.add_argument("--set", default="val")
    args = ap.parse_args()
    written = 0
    for n in sorted(os.listdir(args.simdir)):
        if not (n.startswith(args.set + "_") and n.endswith(".scene")) or ".wo" in n:
            continue
        name = n[:-6]
        radii = row_radii(os.path.join(args.simdir, name + ".meta"))
        if not radii:
            continue
        with open(os.path.join(args.simdir, n)) as f:
            lines = f.read().splitlines()
        try:
            rows = variants(lines, radii)
        except ValueError as e:
            sys.exit(f"{name}: {e}")
        for row, keep in rows.items():
            path = os.path.join(args.simdir, f"{name}.wo{row}.scene")
            with open(path, "w") as o:
                o.write("\n".join(keep) + "\n")
            written += 1
    print(f"{written} scenes without one row written")


if __name__ == "__main__":
    main()
