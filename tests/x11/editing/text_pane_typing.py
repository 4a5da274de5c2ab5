"""What the text pane check reads from the screen.

text_pane_typing.py stroke PNG L T R B  "x y" of the text's first stroke in the
    label view (black on the white paper, away from the rulers), or ""
text_pane_typing.py found PROBE GRAB    "found x y w h" where the probe's black
    pixels, cropped to their box, stand in the grab exactly as they are;
    "none ..." when nowhere
"""
import sys

import numpy as np
from PIL import Image


def ink(path):
    a = np.asarray(Image.open(path).convert("RGB")).astype(int)
    return a.max(axis=2) < 64


def stroke(path, l, t, r, b):
    a = np.asarray(Image.open(path).convert("RGB")).astype(int)[t:b, l:r]
    dark = a.max(axis=2) < 64
    dark[:40, :] = False
    dark[:, :40] = False
    ys, xs = np.nonzero(dark)
    if not len(ys):
        return ""
    i = int(np.argmin(ys * 10000 + xs))
    return "%d %d" % (l + xs[i], t + ys[i] + 4)


def found(probe, grab):
    try:
        t, g = ink(probe), ink(grab)
    except Exception as e:
        return "none %s" % e
    ys, xs = np.nonzero(t)
    if len(ys) == 0:
        return "none empty-probe"
    t = t[ys.min():ys.max() + 1, xs.min():xs.max() + 1]
    h, w = t.shape
    fy, fx = np.argwhere(t)[0]
    for y, x in np.argwhere(g):
        top, left = y - fy, x - fx
        if top < 0 or left < 0 or top + h > g.shape[0] or left + w > g.shape[1]:
            continue
        if np.array_equal(g[top:top + h, left:left + w], t):
            return "found %d %d %d %d" % (left, top, w, h)
    return "none %d %d" % (w, h)


if sys.argv[1] == "stroke":
    print(stroke(sys.argv[2], *(int(v) for v in sys.argv[3:7])))
else:
    print(found(sys.argv[2], sys.argv[3]))
