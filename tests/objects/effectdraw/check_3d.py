#!/usr/bin/env python3
"""The 3-D text model against an independent projection written with numpy.

A box outline of 400 x 100 units in a frame of the same size is extruded
and seen from three eyes; the probe's dumped front-cap points, face order,
drawn flags and face colours must match this model: points within 1, the
order exactly, colours within 1 per channel.

Usage: check_3d.py EFFECT_PROBE
"""
import math
import subprocess
import sys
import tempfile

import numpy as np

W, H = 400, 100
THICKNESS = 2 * 30          # the block's 30, doubled
DEPTH = 50                  # camera distance = depth * 10 + 300
EYE_R = 900
LIGHT_ANGLE = 315           # the block's 3-D angle
SIDE = (0x80, 0x80, 0x80)   # the shadow and side colour


def trunc(v):
    return int(math.trunc(v))


def rotate(p, deg):
    a = deg * math.pi / 180.0
    x, y = p
    return (trunc(x * math.cos(a) - y * math.sin(a)), trunc(x * math.sin(a) + y * math.cos(a)))


def model(p, q):
    cx, cy = W // 2, H // 2
    outline = [(0, 0), (W, 0), (W, H), (0, H), (0, 0)]
    kept = []
    for x, y in outline:
        d = (x - cx, cy - y)
        if not kept or kept[-1] != d:
            kept.append(d)
    if kept[-1] == kept[0]:
        kept.pop()
    area = sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(kept, kept[1:] + kept[:1]))
    if area > 0:
        kept.reverse()

    def vertex(x, y, z):
        return np.array([trunc(THICKNESS * z), trunc(x), trunc(y)], dtype=np.int64)

    front = [vertex(x, y, 0.5) for x, y in kept]
    faces = []
    n = len(kept)
    for m in range(n):
        a, b = kept[m], kept[(m + 1) % n]
        faces.append([vertex(a[0], a[1], 0.5), vertex(a[0], a[1], -0.5),
                      vertex(b[0], b[1], -0.5), vertex(b[0], b[1], 0.5)])

    p = max(-0.7, min(0.7, p))
    eye = np.array([trunc(math.cos(q) * EYE_R * math.cos(p)),
                    trunc(math.cos(q) * EYE_R * math.sin(p)),
                    trunc(EYE_R * math.sin(q))], dtype=np.int64)
    u = np.array([-math.sin(p), math.cos(p), 0.0])
    v = np.array([-math.cos(p) * math.sin(q), -math.sin(p) * math.sin(q), math.cos(q)])
    w = np.array([-math.cos(q) * math.cos(p), -math.cos(q) * math.sin(p), -math.sin(q)])
    dist = DEPTH * 10 + 300
    centre = (W // 2, H // 2)

    def project(vx):
        d = (vx - eye).astype(float)
        e, g, f = d @ u, d @ v, d @ w
        return (trunc(e * dist / f) + centre[0], centre[1] - trunc(g * dist / f))

    b = (-LIGHT_ANGLE) % 360
    l1 = rotate((0, 30000), b)
    l2 = rotate((0, 30000), b - 180)
    L1 = np.array([-30000.0, l1[0], l1[1]])
    L2 = np.array([30000.0, l2[0], l2[1]])

    def centre_of(f):
        s = sum(f)
        return np.array([trunc(c / 4) for c in s], dtype=np.int64)

    order = sorted(range(len(faces)),
                   key=lambda i: -np.linalg.norm((eye - centre_of(faces[i])).astype(float)))

    def shade(f):
        V0, V1, V2, V3 = f
        nrm = np.cross(V3 - V2, V0 - V3)
        c = centre_of(f)
        ev = eye - c
        if int(nrm @ ev) > 0:
            return None
        nn = nrm / np.linalg.norm(nrm)
        ee = -ev / np.linalg.norm(ev)
        L = (L2 - L1) / np.linalg.norm(L2 - L1)
        diffuse = max(0.0, float(nn @ L))
        h = ee + L
        s = float(h @ nn)
        spec = (s / np.linalg.norm(h)) ** 64 if s > 0 else 0.0
        vals = [255 * spec + diffuse * ch + 0.7 * ch for ch in SIDE]
        big = max(vals)
        if big > 255:
            vals = [x * 255 / big for x in vals]
        return tuple(trunc(x) for x in vals)

    caps = [project(vx) for vx in front]
    out = []
    for i in order:
        out.append((i, shade(faces[i]), [project(vx) for vx in faces[i]]))
    return caps, out


def run(probe, p, q):
    with tempfile.TemporaryDirectory() as tmp:
        r = subprocess.run([probe, f"{tmp}/x.png", "decoration=2", "text=A", "size=65535",
                            f"frame={W},{H}", f"box={W},{H}", f"dx={round(p * 100)}",
                            f"dy={round(q * 100)}", "dump3d=1"],
                           capture_output=True, text=True, timeout=300)
    if r.returncode != 0:
        raise SystemExit(f"probe failed: {r.stderr}")
    caps, faces = [], []
    for line in r.stdout.splitlines():
        f = line.split()
        if f[0] == "cap":
            caps.append((int(f[1]), int(f[2])))
        elif f[0] == "face":
            drawn, rgb, idx = f[1] == "1", tuple(map(int, f[2:5])), int(f[5])
            pts = [(int(f[6 + 2 * k]), int(f[7 + 2 * k])) for k in range(4)]
            faces.append((idx, rgb if drawn else None, pts))
    return caps, faces


def main():
    probe = sys.argv[1]
    bad = 0
    for p, q in [(0.0, 0.0), (0.4, 0.3), (-0.7, -0.5)]:
        want_caps, want_faces = model(p, q)
        got_caps, got_faces = run(probe, p, q)
        if len(got_caps) != len(want_caps):
            print(f"eye {p},{q}: {len(got_caps)} cap points, want {len(want_caps)}")
            bad += 1
            continue
        for g, w in zip(got_caps, want_caps):
            if abs(g[0] - w[0]) > 1 or abs(g[1] - w[1]) > 1:
                print(f"eye {p},{q}: cap point {g}, want {w}")
                bad += 1
        if [f[0] for f in got_faces] != [f[0] for f in want_faces]:
            print(f"eye {p},{q}: face order {[f[0] for f in got_faces]}, "
                  f"want {[f[0] for f in want_faces]}")
            bad += 1
        for g, w in zip(got_faces, want_faces):
            if (g[1] is None) != (w[1] is None):
                print(f"eye {p},{q}: face {g[0]} drawn {g[1] is not None}, want {w[1] is not None}")
                bad += 1
            elif g[1] is not None and max(abs(a - b) for a, b in zip(g[1], w[1])) > 1:
                print(f"eye {p},{q}: face {g[0]} colour {g[1]}, want {w[1]}")
                bad += 1
            for a, b in zip(g[2], w[2]):
                if abs(a[0] - b[0]) > 1 or abs(a[1] - b[1]) > 1:
                    print(f"eye {p},{q}: face {g[0]} point {a}, want {b}")
                    bad += 1
        print(f"eye {p},{q}: {len(got_faces)} faces, "
              f"{sum(1 for f in got_faces if f[1] is not None)} drawn")
    if bad:
        print(f"{bad} mismatches")
        return 1
    print("3-D model matches")
    return 0


if __name__ == "__main__":
    sys.exit(main())
