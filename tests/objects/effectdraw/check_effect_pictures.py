#!/usr/bin/env python3
"""Pictures drawn by effect_probe, measured with numpy.

- kinds 3 and 4 on three squares: the ink's principal axis turned +20 and
  -20 degrees (within 3);
- the flat shadow at dx = dy = 10: the grey 10 px right of and above the black;
- the cast shadow: dy = 20 hides under the text, dy = -20 is the text mirrored
  below its box (IoU at least 0.95);
- 3-D of one square straight on: the front cap is the flat ink scaled by
  D / 870 about the frame centre (within 2 px); turned right and up, side
  shades show right of and above the cap;
- circle text of radius 300 from the top: ink only in the ring [r - H, r],
  starting at the top and running clockwise, inside text in the same ring;
- every kind, decoration and shadow kind at angles 0 and 30: all ink inside
  the printed bounds.

Usage: check_effect_pictures.py EFFECT_PROBE WORK_DIR
"""
import concurrent.futures
import math
import os
import subprocess
import sys

import numpy as np
from PIL import Image

PROBE = sys.argv[1]
WORK = sys.argv[2]
FAILS = []
H_CELL = 141  # size 400 on the one-em faces: 400 * 254 / 72 / 10


def picture(out, lines):
    bounds = None
    for line in lines:
        if line.startswith("bounds "):
            bounds = tuple(int(v) for v in line.split()[1:5])
    return np.asarray(Image.open(out).convert("RGB")).astype(int), bounds


def draw(name, *args):
    out = os.path.join(WORK, name + ".png")
    r = subprocess.run([PROBE, out, *args], capture_output=True, text=True, timeout=600)
    if r.returncode != 0:
        raise SystemExit(f"{name}: probe failed {r.stderr}")
    return picture(out, r.stdout.splitlines())


def draw_batch(jobs):
    """(name, args) pairs drawn by one probe -> {name: (img, bounds)}."""
    outs = {os.path.join(WORK, name + ".png"): name for name, _ in jobs}
    lines = "".join("\t".join((os.path.join(WORK, name + ".png"), *args)) + "\n"
                    for name, args in jobs)
    r = subprocess.run([PROBE, "--batch"], input=lines, capture_output=True, text=True,
                       timeout=1200)
    if r.returncode != 0:
        raise SystemExit(f"{jobs[0][0]}..: probe failed {r.stderr}")
    drawn, current, body = {}, None, []
    for line in r.stdout.splitlines():
        if line.startswith("picture "):
            current, body = line[len("picture "):], []
        elif line == "end" and current is not None:
            drawn[outs[current]] = picture(current, body)
            current = None
        else:
            body.append(line)
    missing = [name for name in outs.values() if name not in drawn]
    if missing:
        raise SystemExit(f"probe drew no {missing[0]} ({len(missing)} missing): {r.stderr}")
    return drawn


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        FAILS.append(what)


def mask(img, colour):
    return np.all(img == np.array(colour), axis=2)


def ink(img):
    return ~np.all(img == 255, axis=2)


def box(m):
    ys, xs = np.nonzero(m)
    return xs.min(), ys.min(), xs.max(), ys.max()


def principal_angle(m):
    ys, xs = np.nonzero(m)
    x = xs - xs.mean()
    y = -(ys - ys.mean())  # y up
    cov = np.cov(np.vstack([x, y]))
    vals, vecs = np.linalg.eigh(cov)
    v = vecs[:, np.argmax(vals)]
    a = math.degrees(math.atan2(v[1], v[0]))
    if a > 90:
        a -= 180
    if a < -90:
        a += 180
    return a


def main():
    os.makedirs(WORK, exist_ok=True)
    squares = "text=■■■"

    for kind, want in ((3, 20.0), (4, -20.0)):
        img, _ = draw(f"kind{kind}", squares, f"kind={kind}")
        a = principal_angle(ink(img))
        check(abs(a - want) <= 3, f"kind {kind}: principal axis {a:.1f}, want {want}")

    img, _ = draw("flat", squares, "decoration=1", "shadow=1", "dx=10", "dy=10")
    black, grey = box(mask(img, (0, 0, 0))), box(mask(img, (128, 128, 128)))
    check(grey[2] - black[2] == 10 and black[1] - grey[1] == 10,
          f"flat shadow: grey right {grey[2]} top {grey[1]}, black right {black[2]} top {black[1]}")

    img, _ = draw("shear_up", squares, "decoration=1", "shadow=3", "dx=0", "dy=20")
    check(mask(img, (128, 128, 128)).sum() == 0, "cast shadow dy 20: no grey visible")
    img, _ = draw("shear_down", squares, "decoration=1", "shadow=3", "dx=0", "dy=-20")
    b, g = mask(img, (0, 0, 0)), mask(img, (128, 128, 128))
    bb, gb = box(b), box(g)
    # The mirror line: halfway between the black's top and the grey's bottom.
    two_y0 = bb[1] + gb[3]
    ys, xs = np.nonzero(b)
    mirrored = np.zeros_like(b)
    my = two_y0 - ys
    keep = (my >= 0) & (my < b.shape[0])
    mirrored[my[keep], xs[keep]] = True
    iou = (mirrored & g).sum() / max(1, (mirrored | g).sum())
    check(iou >= 0.95, f"cast shadow dy -20: mirrored IoU {iou:.3f}")

    flat, _ = draw("cube_flat", "text=■")
    cube, _ = draw("cube", "text=■", "decoration=2", "dx=0", "dy=0")
    D = 50 * 10 + 300
    s = D / 870.0
    fb, cb = box(ink(flat)), box(ink(cube))
    cx, cy = 500, 500  # the frame (200, 400, 800, 600) at 1 px per 0.1 mm
    want = (cx + (fb[0] - cx) * s, cy + (fb[1] - cy) * s, cx + (fb[2] - cx) * s,
            cy + (fb[3] - cy) * s)
    check(all(abs(a - w) <= 2 for a, w in zip(cb, want)),
          f"3-D straight on: cap {cb}, want {tuple(round(v, 1) for v in want)}")
    turned, _ = draw("cube_turned", "text=■", "decoration=2", "dx=40", "dy=30")
    capb = box(mask(turned, (0, 0, 0)))
    shade = ink(turned) & ~mask(turned, (0, 0, 0))
    ys, xs = np.nonzero(shade)
    check(shade.sum() > 0 and (xs > capb[2]).any() and (ys < capb[1]).any(),
          "3-D turned right and up: side shades right of and above the cap")

    for inside in (0, 1):
        img, _ = draw(f"circle{inside}", "type=107", "text=ラベル印刷", "radius=300", "start=0",
                      f"inside={inside}")
        ys, xs = np.nonzero(ink(img))
        r = np.hypot(xs - 500, ys - 500)
        check(r.max() <= 301 and r.min() >= 300 - H_CELL - 2,
              f"circle inside={inside}: ink radii {r.min():.1f}..{r.max():.1f}")
        # Angles clockwise from the top, in degrees.
        a = (np.degrees(np.arctan2(ys - 500, xs - 500)) + 90) % 360
        start_ok = a.min() < 15 if inside == 0 else True
        check(start_ok and np.percentile(a, 99) < 180,
              f"circle inside={inside}: ink from {a.min():.1f} to {np.percentile(a, 99):.1f} "
              "degrees clockwise of the top")

    jobs = []
    for kind in range(27):
        for deco, shadow, extra in ((0, 1, ()), (1, 1, ("dx=8", "dy=-6")), (1, 2, ("dx=8", "dy=-6")),
                                    (1, 3, ("dx=8", "dy=-12")), (1, 4, ("dx=8", "dy=12")),
                                    (2, 5, ("dx=40", "dy=30"))):
            for angle in (0, 30):
                name = f"all_k{kind}_d{deco}_s{shadow}_a{angle}"
                jobs.append((name, ("text=ラベル", f"kind={kind}", f"decoration={deco}",
                                    f"shadow={shadow}", f"angle={angle}", "outline=3", *extra)))
    # A few probes share the pictures: one each would start hundreds.
    workers = int(os.environ.get("EFFECT_CHECK_JOBS", "4"))
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        drawn = {}
        for part in pool.map(draw_batch, [jobs[i::workers] for i in range(workers)]):
            drawn.update(part)
    results = [(name, drawn[name]) for name, _ in jobs]
    outside = []
    for name, (img, bounds) in results:
        m = ink(img)
        if not m.any():
            continue
        x0, y0, x1, y1 = box(m)
        if x0 < bounds[0] or y0 < bounds[1] or x1 >= bounds[2] or y1 >= bounds[3]:
            outside.append(f"{name}: ink {x0},{y0}..{x1},{y1} bounds {bounds}")
    for o in outside[:20]:
        print("  " + o)
    check(not outside, f"all ink inside the bounds ({len(results)} pictures, {len(outside)} out)")

    if FAILS:
        print(f"{len(FAILS)} failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
