#!/usr/bin/env python3
"""Checks the label view's click test against shapely's geometry.

The test writes, in device pixels, each object's stroke (a centre line and
its half width) and the clicks it tried with the answer the view gave. A
drawn object is hit when a pixel of its stroke lies in the block of 16 x 16
pixels around the click; a line when the click lies within the half width
plus the tolerance of the segment. Clicks whose distance lies within 1.5
pixels of that limit are left out: rasterising decides them either way.

usage: check_clicks.py CASES.json
"""
import json
import math
import sys

from shapely.geometry import LineString, Point, box


def bezier(p, steps=400):
    out = []
    for i in range(steps + 1):
        t = i / steps
        a, b, c, d = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
        out.append((a * p[0][0] + b * p[1][0] + c * p[2][0] + d * p[3][0],
                    a * p[0][1] + b * p[1][1] + c * p[2][1] + d * p[3][1]))
    return out


def ellipse(r, steps=720):
    cx, cy = (r[0] + r[2]) / 2, (r[1] + r[3]) / 2
    rx, ry = abs(r[2] - r[0]) / 2, abs(r[3] - r[1]) / 2
    pts = [(cx + rx * math.cos(2 * math.pi * i / steps), cy + ry * math.sin(2 * math.pi * i / steps))
           for i in range(steps + 1)]
    return pts


def chebyshev_distance(geometry, x, y):
    """The smallest r for which the square of half side r around (x, y) meets the geometry."""
    lo, hi = 0.0, 64.0
    if not box(x - hi, y - hi, x + hi, y + hi).intersects(geometry):
        return hi
    for _ in range(30):
        mid = (lo + hi) / 2
        if box(x - mid, y - mid, x + mid, y + mid).intersects(geometry):
            hi = mid
        else:
            lo = mid
    return hi


def main():
    cases = json.load(open(sys.argv[1], encoding="utf-8"))
    problems, decided = [], {"hit": 0, "miss": 0}
    for obj in cases["objects"]:
        kind = obj["kind"]
        if kind == "curve":
            centre = LineString(bezier(obj["points"]))
        elif kind == "ellipse":
            centre = LineString(ellipse(obj["rect"]))
        else:
            centre = LineString(obj["points"])
        half = obj["half"]
        stroke = centre.buffer(half, cap_style=3 if kind == "line" else 2)
        for click in obj["clicks"]:
            x, y, got = click["x"], click["y"], click["hit"]
            if kind == "line":
                distance = centre.distance(Point(x, y)) - half
                limit = obj["tolerance"]
            else:
                distance = chebyshev_distance(stroke, x + 0.5, y + 0.5)
                limit = obj["block"]
            if abs(distance - limit) <= 1.5:
                continue
            want = distance < limit
            decided["hit" if want else "miss"] += 1
            if want != got:
                problems.append("%s at (%d, %d): distance %.2f, limit %.2f, the view said %s"
                                % (kind, x, y, distance, limit, "hit" if got else "miss"))
    for p in problems:
        print(p)
    print("decided: %d hits, %d misses" % (decided["hit"], decided["miss"]))
    if decided["hit"] < 10 or decided["miss"] < 10:
        print("too few decided clicks")
        return 1
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
