#!/usr/bin/python3
"""Compares the effect-text transforms with a reference written in Python.

The reference fits a one-character lattice outline into the frame, gives each
kind its defaults (or the parameters of a record) and converts every point as
the fitting, the defaults and the per-kind conversions are described, with
32-bit floats where a slope or an angle is kept in one. trf_probe runs our
code on the same outline; every point must agree within one unit. Degenerate
frames only have to give a defined answer.

Usage: check_transforms.py TRF_PROBE
"""
import concurrent.futures
import math
import os
import struct
import subprocess
import sys

import numpy as np

INT_MAX = 2**31 - 1
INT_MIN = -(2**31)


def trunc(v):
    if isinstance(v, float) and math.isnan(v):
        return 0
    if v >= 2147483647.0:
        return INT_MAX
    if v <= -2147483648.0:
        return INT_MIN
    return int(math.trunc(v))


def tdiv(a, b):
    """Integer division truncating toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def f32(v):
    return float(np.float32(v))


def f32div(a, b):
    return float(np.float32(a) / np.float32(b))


def muldiv(a, b, c):
    if c == 0:
        return -1
    p = a * b
    q = abs(p) * 2 + abs(c)
    r = q // (2 * abs(c))
    r = r if (p >= 0) == (c > 0) else -r
    return r if INT_MIN <= r <= INT_MAX else -1


def letter_height_of(size):
    # The font routine's height: -(MulDiv(size, 254, 72) / 10), taken as |.|
    if size == 0:
        return 0
    return abs(tdiv(muldiv(size, 254, 72), 10))


def angle_deg(x1, y1, x2, y2):
    a = math.atan2(float(y2) - y1, float(x2) - x1) * 180.0 / math.pi
    return a + 360.0 if a < 0 else a


def vector_angle(fx, fy, tx, ty):
    a = math.atan2(float(ty) - fy, float(tx) - fx)
    return a + 2 * math.pi if a < 0 else a


def rotate_point(x, y, angle, cx, cy):
    if angle == 0.0 or math.isnan(angle):
        return x, y
    dx, dy = x - cx, y - cy
    c, s = math.cos(angle), math.sin(angle)
    return trunc(cx + dx * c - dy * s), trunc(cy + dx * s + dy * c)


def circle_from_three(x1, y1, x2, y2, x3, y3):
    ux, uy = float(x2 - x1), float(y2 - y1)
    vx, vy = float(x3 - x1), float(y3 - y1)
    l = ux * vy - vx * uy
    if abs(l) < 1e-15:
        return None
    uu, vv = ux * ux + uy * uy, vx * vx + vy * vy
    cx = (uu * vy - vv * uy) / (2 * l)
    cy = (vv * ux - uu * vx) / (2 * l)
    return (x1 + trunc(cx), y1 + trunc(cy)), trunc(math.sqrt(cx * cx + cy * cy))


class Fit:
    """The frame fitting every kind shares."""

    def __init__(self, kind, frame_w, frame_h, size, W, H, letter, fit_to_font):
        w, h = abs(frame_w), abs(frame_h)
        if w == 0 or h == 0:
            w, h = W, H
        self.W, self.H = W, H
        self.xs = w / W if W else 0.0
        if fit_to_font:
            lh = letter if letter > 0 else letter_height_of(size)
            lh = min(lh, h)
            self.sy = lh / H if H else 0.0
        else:
            self.sy = h / H if H else 0.0
        self.sw = trunc(W * self.xs)
        self.sh = trunc(H * self.sy)
        self.cx, self.cy = tdiv(self.sw, 2), tdiv(self.sh, 2)
        self.shift_y = trunc(H * 0.5 - H * 0.5 * self.sy)

    def scale(self, x, y):
        H = self.H
        return trunc(x * self.xs), trunc((H - (H - 2.0 * y) * self.sy) * 0.5) - self.shift_y

    def to_c(self, x, y):
        return x - self.cx, self.cy - y

    def from_c(self, x, y):
        return self.cx + x, self.cy - y


def sign_of(v):
    return -1 if v < 0 else 1


# --- the kinds: state from defaults or a record, then one point at a time ---------

def convert(kind, fit, params, points):
    """The converted points, or None when the conversion fails, or "unconverted"."""
    f = fit
    cx, cy = f.cx, f.cy
    conv = None

    if kind in (1, 2):
        sign = 1 if kind == 1 else -1
        rx_, ry_, lx_, ly_ = params or (0, 0, 0, 0)
        if rx_ == 0 and ry_ == 0:
            ry_ = sign * cy
            ly_ = -ry_
        rx_, lx_ = cx, -cx

        def conv(x, y):
            if ry_ == ly_ or rx_ == lx_:
                return x, y
            slope = (ry_ - ly_) / (rx_ - lx_)
            return x, trunc(slope * x + y)

    elif kind in (3, 4):
        a = params[0] if params else (20 if kind == 3 else 340)
        if a < 0:
            a += 360
        elif a > 360:
            a -= 360
        s, c = math.sin(a * math.pi / 180), math.cos(a * math.pi / 180)

        def conv(x, y):
            return trunc(x * c - y * s), trunc(y * c + x * s)

    elif kind in (5, 6):
        sign = 1 if kind == 5 else -1
        ax, ay = params or (32767, 32767)
        if ax == 32767 and ay == 32767:
            ax = sign * 20
        ay = cy
        slope = f32div(ay, ax) if ax != 0 else 0.0
        W = f.sw

        def conv(x, y):
            if slope == 0 or W == 0:
                return x, y
            t = abs(cy / slope)
            return trunc((W - 2 * t) / W * x + y / slope), y

    elif kind in (7, 8):
        sign = 1 if kind == 7 else -1
        if cy == 0:
            return "unconverted"
        if params:
            p2x, p2y, p1x, p1y, slope = params
            p1x = cx if slope >= 0 else -cx
            p1y = cy
            p2x = -p1x
            p2y = trunc(cy - 2.0 * slope * p1x)
        else:
            p1x, p1y = sign * cx, cy
            p2x, p2y = -sign * cx, tdiv(cy, 2)
            slope = f32div(p1y - p2y, p1x - p2x)

        def conv(x, y):
            line = p1y - p1x * slope + slope * x
            return x, trunc(y * abs(line / cy))

    elif kind in (9, 10):
        sign = 1 if kind == 9 else -1
        bx, by, ax, ay = params or (0, 0, 0, 0)
        if (ax, ay, bx, by) == (0, 0, 0, 0):
            if sign < 0:
                ax, ay, bx, by = -cx, cy, tdiv(cx, 16) - cx, -cy
            else:
                ax, ay, bx, by = -cx, -cy, tdiv(cx, 16) - cx, cy
        slope = 0.0 if ax == bx else f32div(ay - by, ax - bx)

        def conv(x, y):
            if slope == 0 or cx == 0:
                return x, y
            xl = (y - (ay - ax * slope)) / slope
            return trunc(xl / -cx * x), y

    elif kind in (11, 13):
        s0, bx, by, ax, ay = params or (1 if kind == 11 else -1, 0, 0, 0, 0)
        sign = sign_of(s0)
        if (ax, ay, bx, by) == (0, 0, 0, 0):
            if sign > 0:
                ax, ay, bx, by = 0, cy, -cx, tdiv(cy, 2)
            else:
                ax, ay, bx, by = -cx, cy, 0, tdiv(cy, 2)

        def conv(x, y):
            a_x, b_x = ax, bx
            if x > 0:
                if sign < 0:
                    a_x = -ax
                else:
                    b_x = -bx
            if a_x == b_x:
                return None
            if ay == 0:
                return x, y
            slope = (ay - by) / (a_x - b_x)
            v = slope * x + (ay if sign > 0 else by)
            return x, trunc(y * abs(v / ay))

    elif kind in (12, 14):
        s0, bx, by, ax, ay = params or (1 if kind == 12 else -1, 0, 0, 0, 0)
        sign = sign_of(s0)
        if (ax, ay, bx, by) == (0, 0, 0, 0):
            if sign > 0:
                ax, ay, bx, by = -cx, 0, tdiv(cx, 10) - cx, cy
            else:
                ax, ay, bx, by = -cx, cy, tdiv(cx, 10) - cx, 0
        elif ax != bx:
            k = f32div(ay - by, ax - bx)
            if k != 0 and math.isfinite(k):
                if sign > 0:
                    ax, ay, bx, by = -cx, 0, trunc((cy - cx * k) / k), cy
                else:
                    ax, ay, bx, by = -cx, cy, trunc(-(cy + cx * k) / k), 0

        def conv(x, y):
            a_y, b_y = float(ay), float(by)
            if y < 0:
                if sign < 0:
                    a_y = -a_y
                else:
                    b_y = -b_y
            if ax - bx == 0 or ax == 0:
                return x, y
            k = (a_y - b_y) / (ax - bx)
            if k == 0:
                return x, y
            xl = (y - (a_y - ax * k)) / k
            return trunc(xl / ax * x), y

    elif kind in (15, 16):
        s0, a, b = params or (1 if kind == 15 else -1, 0, 0)
        sign = sign_of(s0)
        if a == 0 and b == 0:
            a, b = tdiv(f.sw, 2), tdiv(f.sh, 2)
        cos45 = math.cos(math.pi / 4)

        def conv(x, y):
            if a == 0 or b == 0:
                return None
            A, B = a / cos45, b / cos45
            e = B * math.sqrt(1 - x * x / (A * A)) if abs(x) < abs(A) else 0.0
            lift = max(trunc(e) - b, 0)
            return x, (y + lift if sign > 0 else y - lift)

    elif kind in (19, 20):
        mode, d, b = params or (1 if kind == 19 else 2, 0, 0)
        if d == 0 and b == 0:
            d = tdiv(cx, 8)
        b = cy
        d = min(d, cx)
        W = f.sw

        def conv(x, y):
            if d == 0 or b == 0 or W == 0:
                return x, y
            ry = max(-abs(b), min(abs(b), float(y)))
            e = d * d - ry * ry * d * d / (b * b)
            if e < 0:
                return None
            fv = math.sqrt(e)
            if mode == 1:
                fv = d - fv
            return trunc(fv + (W - d) / W * x - tdiv(d, 2)), y

    elif 21 <= kind <= 24:
        hs0, v0, A, Bh = params or ({21: 1, 22: -1, 23: 1, 24: -1}[kind],
                                    -1 if kind <= 22 else 1, 0, 0)
        hs, v = sign_of(hs0), sign_of(v0)
        centre = (-hs * cx, 0) if v > 0 else (hs * cx, cy)
        if A == 0 and Bh == 0:
            A = f.sw
            Bh = trunc(f.sh * 0.5) if v < 0 else tdiv(f.sh, 4)
        else:
            if v < 0:
                Bh = cy
            A = A + tdiv(f.sw - A, 2)

        def conv(x, y):
            if Bh == 0 or A == 0 or cy == 0:
                return x, y
            dx = max(-abs(A), min(abs(A), float(x - centre[0])))
            e = Bh * Bh - dx * dx * Bh * Bh / (A * A)
            if e < 0:
                return None
            g = math.sqrt(e)
            if v > 0:
                g = cy - g
            return x, trunc(abs(g) / cy * y)

    elif kind in (25, 26):
        s0, A, h = params or (1 if kind == 25 else -1, 0, 0)
        sign = sign_of(s0)
        W0, H0 = f.sw + f.sw % 2, f.sh + f.sh % 2
        f.cx, f.cy = tdiv(W0, 2), tdiv(H0, 2)
        if A == 0 and h == 0:
            half = tdiv(H0, 2)
            den = half * half - (H0 * 0.25) ** 2
            A = trunc(math.sqrt((W0 * 0.5) ** 2 * half * half / den)) if den > 0 else 0
        h = tdiv(H0, 2)

        def conv(x, y):
            if h == 0 or A == 0:
                return x, y
            rx = float(x)
            if abs(rx) > abs(A):
                rx = math.copysign(abs(A), rx)
            inner = h * h - rx * rx * h * h / (A * A)
            d = math.sqrt(inner) if inner >= 0 else float("nan")
            if not d >= 0:
                return None
            if sign < 0:
                c = min(tdiv(W0, 2), A)
                m = min(tdiv(H0, 2), h)
                yc = math.sqrt(h * h - h * h * c * c / (A * A))
                ye = math.sqrt(h * h - h * h * rx * rx / (A * A))
                d = trunc(m + yc - ye)
            d = min(d, h)
            return x, trunc(d / h * y)

    if kind in (17, 18):
        return convert_arc(kind, f, params, points)

    out = []
    for (x, y) in points:
        sx, sy = f.scale(x, y)
        if conv is None:
            out.append((sx, sy + f.shift_y))
            continue
        cxx, cyy = f.to_c(sx, sy)
        r = conv(cxx, cyy)
        if r is None:
            return None
        px, py = f.from_c(*r)
        out.append((px, py + f.shift_y))
    return out


def convert_arc(kind, f, params, points):
    s0, ax, ay = params or (1 if kind == 17 else 255, 32768, 32768)
    sign = -1 if np.int8(np.uint8(s0)) < 0 else 1
    # The frame as the fitting took it.
    frame_w, frame_h = f.frame
    half, h2 = tdiv(frame_w, 2), tdiv(frame_h, 2)
    if ax == 32768 and ay == 32768:
        ax, ay = 0, sign * f.cy
    r0 = 0
    arc = (0, 0)
    left = right = (0, 0)
    got = circle_from_three(0, h2, half, h2 - ay, 2 * half, h2)
    if got:
        (ccx, ccy), radius = got
        r0 = radius - f.cy
        arc = (ccx - half, h2 - ccy)
        aL = 360 - (angle_deg(arc[0], arc[1], -half, 0) + 180)
        aR = 360 - (angle_deg(arc[0], arc[1], half, 0) + 180)
        if abs(aR - aL) <= 3:
            r0 = 0
        else:
            start = (arc[0] + r0 + f.sh, arc[1])
            left = rotate_point(*start, vector_angle(arc[0], arc[1], -f.cx, 0), *arc)
            right = rotate_point(*start, vector_angle(arc[0], arc[1], f.cx, 0), *arc)
    Wt = trunc(f.W * f.xs)
    curved = r0 != 0 and Wt != 0
    off = 0  # one character at offset 0
    if curved:
        cen = (tdiv(f.W, 2), tdiv(f.H, 2))
        cw = trunc(f.W * f.xs)
        a1 = f32(angle_deg(arc[0], arc[1], *left))
        a2 = f32(angle_deg(arc[0], arc[1], *right))
        d = f32(a1 - a2) if sign > 0 else f32(a2 - a1)
        if d < 0:
            d = f32(d + 360)
        per = d / Wt
        if sign > 0:
            ang = f32(a1 - off * per - cw * per * 0.5 - 90)
        else:
            ang = f32(a1 + cw * per * 0.5 + off * per - 270)
    out = []
    for (x, y) in points:
        if not curved:
            out.append((trunc(x * f.xs) + off, trunc(y * f.sy) + f.shift_y))
            continue
        rx = trunc((x - cen[0]) * f.xs)
        ry = trunc((cen[1] - y) * f.sy)
        Y = sign * (f.cy + r0) + ry + arc[1]
        tx, ty = rotate_point(rx, Y, ang * math.pi / 180.0, *arc)
        px, py = f.from_c(tx, ty)
        out.append((px, py + f.shift_y))
    return out


# --- records and runs ----------------------------------------------------------------

LAYOUT = {}
for k in (1, 2, 9, 10):
    LAYOUT[k] = "iiii"
for k in (3, 4):
    LAYOUT[k] = "i"
for k in (5, 6):
    LAYOUT[k] = "ii"
for k in (7, 8):
    LAYOUT[k] = "iiiif"
for k in (11, 12, 13, 14):
    LAYOUT[k] = "iiiii"
for k in (15, 16):
    LAYOUT[k] = "hii"
for k in (17, 18, 19, 20):
    LAYOUT[k] = "Bii"
for k in (21, 22, 23, 24):
    LAYOUT[k] = "iiii"
for k in (25, 26):
    LAYOUT[k] = "iii"

# Two parameter sets per class, as a record would hold them (letter height, parameters).
RECORD_SETS = {
    1: [(0, (500, 60, -500, -30)), (120, (300, -40, -300, 20))],
    3: [(0, (45,)), (120, (300,))],
    5: [(0, (30, 10)), (120, (-50, 5))],
    7: [(0, (-400, 40, 400, 100, 0.075)), (120, (300, 90, -300, 10, -0.1))],
    9: [(0, (-300, 80, -500, -80)), (120, (-450, -60, -500, 60))],
    11: [(0, (1, -500, 30, 0, 100)), (120, (-1, 0, 20, -500, 90))],
    12: [(0, (1, -400, 100, -500, 0)), (120, (-1, -420, 0, -500, 120))],
    15: [(0, (1, 300, 80)), (120, (-1, 600, 150))],
    17: [(0, (1, 0, 60)), (120, (255, 0, -90))],
    19: [(0, (1, 100, 50)), (120, (2, 40, 70))],
    21: [(0, (1, -1, 800, 100)), (120, (-1, 1, 500, 30))],
    25: [(0, (1, 700, 80)), (120, (-1, 400, 60))],
}


def record_hex(kind, letter, params):
    data = struct.pack("<di", 1.0, letter)
    layout = LAYOUT[kind]
    for c, v in zip(layout, params):
        data += struct.pack("<" + ("f" if c == "f" else c), v)
    return data.hex()


def lattice(W, H):
    pts = []
    for r, y in enumerate(range(0, H + 1, 10)):
        xs = list(range(0, W + 1, 20))
        if r % 2:
            xs.reverse()
        pts += [(x, y) for x in xs]
    last_y = pts[-1][1]
    if pts[-1][0] != 0:
        pts.append((0, last_y))
    pts += [(0, y) for y in range(last_y - 10, -1, -10)]
    return pts


def run_probe(probe, kind, fw, fh, size, W, H, points, record=None):
    args = [probe, str(kind), str(fw), str(fh), str(size)]
    if record:
        args.append(record)
    text = "%d %d\n" % (W, H) + "".join("%d %d\n" % p for p in points)
    r = subprocess.run(args, input=text, capture_output=True, text=True, timeout=60)
    if r.returncode != 0:
        raise SystemExit("trf_probe %s exited %d:\n%s" % (args[1:], r.returncode, r.stderr))
    lines = r.stdout.split("\n")
    head = lines[0].strip()
    if head != "ok":
        return head, None
    return head, [tuple(map(int, l.split())) for l in lines[1:] if l.strip()]


def fit_to_font(kind):
    return not (kind in (7, 8, 11, 13) or 21 <= kind <= 26)


def main():
    probe = sys.argv[1]
    W, H = 200, 100
    points = lattice(W, H)
    failures = 0
    compared = 0
    cases = []
    for kind in range(0, 28):
        for (fw, fh) in ((1000, 400), (600, 300), (800, 160)):
            for size in (240, 400, 3000):
                cases.append((kind, fw, fh, size, None, 0))
    for kind, sets in RECORD_SETS.items():
        pair = kind + 1 if kind not in (11, 12) else kind + 2
        for k in (kind, pair):
            for letter, params in sets:
                for (fw, fh) in ((1000, 400), (800, 160)):
                    cases.append((k, fw, fh, 400, params, letter))
    # Each run starts a process that looks its fonts up; run them side by side.
    workers = max(2, min(8, os.cpu_count() or 2))
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        answers = list(pool.map(
            lambda c: run_probe(probe, c[0], c[1], c[2], c[3], W, H, points,
                                record_hex(c[0], c[5], c[4]) if c[4] else None), cases))
    for (kind, fw, fh, size, params, letter), (head, ours) in zip(cases, answers):
        fit = Fit(kind, fw, fh, size, W, H, letter, fit_to_font(kind))
        fit.frame = (fw, fh)
        ref = convert(kind, fit, params, points) if 1 <= kind <= 26 else convert(0, fit, None, points)
        label = "kind %d frame %dx%d size %d record %s" % (kind, fw, fh, size, params)
        if ref == "unconverted" or ref is None:
            want = "unconverted" if ref == "unconverted" else "fail"
            if head != want:
                print("MISMATCH %s: %s, expected %s" % (label, head, want))
                failures += 1
            continue
        if head != "ok":
            print("MISMATCH %s: %s, expected ok" % (label, head))
            failures += 1
            continue
        if len(ours) != len(ref):
            print("MISMATCH %s: %d points, expected %d" % (label, len(ours), len(ref)))
            failures += 1
            continue
        bad = [(i, o, r) for i, (o, r) in enumerate(zip(ours, ref))
               if abs(o[0] - r[0]) > 1 or abs(o[1] - r[1]) > 1]
        compared += len(ref)
        if bad:
            failures += 1
            print("MISMATCH %s: %d points differ, first %s" % (label, len(bad), bad[:3]))
    # Degenerate frames: any defined answer, points in the int range.
    degenerate = [(kind, fw, fh) for kind in range(0, 28)
                  for (fw, fh) in ((0, 0), (1, 1), (1, 700), (700, 1))]
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        answers = list(pool.map(
            lambda c: run_probe(probe, c[0], c[1], c[2], 0, W, H, points), degenerate))
    for (kind, fw, fh), (head, ours) in zip(degenerate, answers):
        if head not in ("ok", "fail", "unconverted"):
            print("BAD ANSWER kind %d frame %dx%d: %r" % (kind, fw, fh, head))
            failures += 1
        for p in ours or []:
            if not all(INT_MIN <= v <= INT_MAX for v in p):
                failures += 1
    print("%d cases, %d points compared, %d mismatches" % (len(cases), compared, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
