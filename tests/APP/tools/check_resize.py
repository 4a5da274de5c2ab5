#!/usr/bin/python3
"""An independent model of the select tool's handle resize and of the rotate
tool's angle.

Each line of the input holds one drag: handle id, angle, mirror flags, the
rotation-applied flag, Shift, the minimum size, the press rectangle, the
pointer, and what the program made of it (the outline's four corners and
the upright rectangle). The model takes the pointer back into the upright
frame of the press rectangle (turned back about its centre, mirrored about
its centre lines, in the order the rotation-applied flag says), keeps it the
minimum size away from the fixed corner, resizes by the handle (with the
smaller scale under Shift), and carries the new rectangle's corners forward
again. Both the upright rectangle and the outline must agree within the
truncations of the integer geometry (see the tolerances below).
"""
import sys

import numpy as np

# The upright rectangle: one unit, and the truncation of the turned pointer.
TOLERANCE = 2.0
# The outline also carries the truncations of its corners on their way back
# and, for mirrored shapes, of the flip about the press rectangle.
OUTLINE_TOLERANCE = 3.0


def fixed_and_moving(handle, r):
    left, top, right, bottom = r
    if handle == 1:
        return (left, bottom), (right, top)
    if handle == 2:
        return (right, top), (left, bottom)
    if handle in (3, 5, 7):
        return (left, top), (right, bottom)
    return (right, bottom), (left, top)


def turn(p, degrees, centre):
    a = np.radians(degrees)
    c, s = np.cos(a), np.sin(a)
    d = np.asarray(p, float) - centre
    return centre + np.array([d[0] * c - d[1] * s, d[0] * s + d[1] * c])


def mirror(p, r, mh, mv):
    x, y = float(p[0]), float(p[1])
    if mh:
        x = r[0] + r[2] - x
    if mv:
        y = r[1] + r[3] - y
    return np.array([x, y])


def to_upright(p, angle, mh, mv, first, r, centre):
    if first:
        return turn(mirror(p, r, mh, mv), -angle, centre)
    return mirror(turn(p, -angle, centre), r, mh, mv)


def to_screen(p, angle, mh, mv, first, r, centre):
    if first:
        return mirror(turn(p, angle, centre), r, mh, mv)
    return turn(mirror(p, r, mh, mv), angle, centre)


def resize(handle, press, pt, shift, minimum):
    fixed, moving = fixed_and_moving(handle, press)
    x, y = int(np.trunc(pt[0])), int(np.trunc(pt[1]))
    mw, mh = minimum
    if handle == 1:
        x, y = max(x, fixed[0] + mw), min(y, fixed[1] - mh)
    elif handle == 2:
        x, y = min(x, fixed[0] - mw), max(y, fixed[1] + mh)
    elif handle in (3, 5, 7):
        x, y = max(x, fixed[0] + mw), max(y, fixed[1] + mh)
    else:
        x, y = min(x, fixed[0] - mw), min(y, fixed[1] - mh)
    w0, h0 = press[2] - press[0], press[3] - press[1]
    if handle <= 3:
        moving = (x, y)
        if shift:
            nw, nh = abs(moving[0] - fixed[0]), abs(moving[1] - fixed[1])
            s0 = min(nw / w0, nh / h0)
            s = s0
            if w0 * s0 < mw:
                s = (mw + 0.9) / w0
            if h0 * s0 < mh:
                s = (mh + 0.9) / h0
            left, right = sorted((fixed[0], moving[0]))
            top, bottom = sorted((fixed[1], moving[1]))
            sw, sh = int(s * w0), int(s * h0)
            if handle in (0, 2):
                left = right - sw
            else:
                right = left + sw
            if handle in (0, 1):
                top = bottom - sh
            else:
                bottom = top + sh
            return (left, top, right, bottom)
    elif handle in (4, 5):
        if shift:
            return tuple(press)
        moving = (x, moving[1])
    else:
        if shift:
            return tuple(press)
        moving = (moving[0], y)
    left, right = sorted((fixed[0], moving[0]))
    top, bottom = sorted((fixed[1], moving[1]))
    return (left, top, right, bottom)


def muldiv(a, b, c):
    """The 64-bit product divided, rounded half away from zero."""
    q = abs(a * b) * 2 // abs(c)
    q = (q + 1) // 2
    return q if (a * b >= 0) == (c > 0) else -q


def free_form(v):
    """A free-form shape scaled by a frame handle: percentages of the
    distances from the fixed corner to the handle's corner at the press,
    the smaller for both under Shift, corners scaled from the bounds'
    top-left, then moved so that the fixed corner stays."""
    handle, shift, minw, minh = v[:4]
    quad = np.array(v[4:12]).reshape(4, 2)
    pt = v[12:14]
    got = np.array(v[14:22]).reshape(4, 2)
    left, top = quad[:, 0].min(), quad[:, 1].min()
    bounds = (left, top, quad[:, 0].max(), quad[:, 1].max())
    fixed, moving = fixed_and_moving(handle, bounds)
    x, y = pt
    if handle == 1:
        x, y = max(x, fixed[0] + minw), min(y, fixed[1] - minh)
    elif handle == 2:
        x, y = min(x, fixed[0] - minw), max(y, fixed[1] + minh)
    elif handle in (3, 5, 7):
        x, y = max(x, fixed[0] + minw), max(y, fixed[1] + minh)
    else:
        x, y = min(x, fixed[0] - minw), min(y, fixed[1] - minh)
    w = max(1, abs(moving[0] - fixed[0]))
    h = max(1, abs(moving[1] - fixed[1]))
    px, py = muldiv(abs(fixed[0] - x), 100, w), muldiv(abs(fixed[1] - y), 100, h)
    small = min(px, py)
    ox = oy = 0
    if handle in (4, 5, 6, 7) and shift:
        return quad, got
    if handle == 0:
        ox, oy = x - moving[0], y - moving[1]
        if shift:
            px = py = small
            ox, oy = w - muldiv(w, px, 100), h - muldiv(h, py, 100)
    elif handle == 1:
        oy = y - moving[1]
        if shift:
            px = py = small
            oy = h - muldiv(h, py, 100)
    elif handle == 2:
        ox = x - moving[0]
        if shift:
            px = py = small
            ox = w - muldiv(w, px, 100)
    elif handle == 3:
        if shift:
            px = py = small
    elif handle in (4, 5):
        py = 100
        if handle == 4:
            ox = x - moving[0]
    else:
        px = 100
        if handle == 6:
            oy = y - moving[1]
    if px == 100 and py == 100:
        return quad, got
    want = []
    for cx, cy in quad:
        nx = left + int(px * (cx - left) / 100)
        ny = top + int(py * (cy - top) / 100)
        want.append((nx + ox, ny + oy))
    return np.array(want), got


def bearing(centre, p):
    """Whole degrees clockwise from straight up on the screen."""
    dx, dy = p[0] - centre[0], p[1] - centre[1]
    if dx == 0:
        return 180 if dy > 0 else 0
    if dy == 0:
        return 270 if dx < 0 else 90
    return int(np.trunc(180.0 - np.degrees(np.arctan2(dx, dy))))


def rotation(v):
    """A frame corner dragged in rotate mode and applied: the start angle
    plus the change of bearing from the press to the release."""
    start, cx, cy, px, py, rx, ry, got = v
    turned = bearing((cx, cy), (rx, ry)) - bearing((cx, cy), (px, py)) + start
    return turned % 360, got


def main(path):
    bad = []
    count = 0
    free = 0
    turns = 0
    for line in open(path):
        words = line.split()
        if not words:
            continue
        if words[0] == "R":
            turns += 1
            want, got = rotation([int(t) for t in words[1:]])
            if want != got:
                bad.append(f"{line.strip()}: angle {got}, model {want}")
            continue
        if words[0] == "F":
            free += 1
            want, got = free_form([int(t) for t in words[1:]])
            if np.max(np.abs(want - got)) > 1:
                bad.append(f"{line.strip()}: corners {got.tolist()}, model {want.tolist()}")
            continue
        v = [int(t) for t in words]
        count += 1
        handle, angle, mh, mv, first, shift, minw, minh = v[:8]
        press = tuple(v[8:12])
        pt = np.array(v[12:14], float)
        poly = np.array(v[14:22], float).reshape(4, 2)
        upright = tuple(v[22:26])
        centre = np.array([(press[0] + press[2]) // 2, (press[1] + press[3]) // 2], float)
        inside = to_upright(pt, angle, mh, mv, first, press, centre)
        want = resize(handle, press, inside, shift, (minw, minh))
        if max(abs(a - b) for a, b in zip(want, upright)) > TOLERANCE:
            bad.append(f"{line.strip()}: upright {upright}, model {want}")
            continue
        l, t, r, b = want
        corners = [to_screen(p, angle, mh, mv, first, press, centre)
                   for p in ((l, t), (r, t), (r, b), (l, b))]
        # The outline as a set of points: a mirror changes which corner comes first.
        for c in corners:
            if np.min(np.max(np.abs(poly - c), axis=1)) > OUTLINE_TOLERANCE:
                bad.append(f"{line.strip()}: outline {poly.tolist()}, model corner {c.tolist()}")
                break
    if turns:
        print(f"{turns} rotations, {len(bad)} differ")
    else:
        print(f"{count} drags, {free} free-form drags, {len(bad)} differ")
    for b in bad[:20]:
        print(b)
    if turns:
        return 1 if bad else 0
    return 1 if bad or count == 0 or free == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
