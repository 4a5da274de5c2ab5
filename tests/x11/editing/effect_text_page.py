"""What the effect-text page check reads from the screen and the saved files.

effect_text_page.py edge PNG X TOP BOTTOM  the first ink down that column of
    the preview (the arc's top edge), one below it; the middle when none
effect_text_page.py stroke PNG L T R B     "x y" of a stroke of the text in the
    label view (black inside the first label, away from its outline), or ""
effect_text_page.py record BEFORE AFTER    the arc kind's (17) effect record:
    "shadow adjusted" when AFTER's has the flat shadow and a kind adjustment
    other than BEFORE's
"""
import struct
import sys


def edge(path, x, t, b):
    from PIL import Image
    img = Image.open(path).convert("RGB")
    for y in range(t + 2, b - 2):
        if max(img.getpixel((x, y))) < 64:
            return y + 1
    return (t + b) // 2


def stroke(path, l, t, r, b):
    import numpy as np
    from PIL import Image
    a = np.asarray(Image.open(path).convert("RGB")).astype(int)[t:b, l:r]
    ink = a.max(axis=2) < 64
    ink[:40, :] = False
    ink[:, :40] = False
    ys, xs = np.nonzero(ink)
    return "%d %d" % (l + xs[len(xs) // 2], t + ys[len(ys) // 2]) if len(ys) else ""


def record(before, after):
    try:
        b = open(before, "rb").read()
        a = open(after, "rb").read()
    except OSError:
        return "none none"
    # The block's decoration and shadow kind, and the kind's adjustment
    # stored right after the block.
    hits = [i for i in range(len(a) - 48) if struct.unpack_from("<I", a, i)[0] == 17
            and a[i + 8] == 1 and a[i + 9] == 1 and i + 48 <= len(b) and b[i + 8] == 0]
    if not hits:
        return "none none"
    i = hits[0]
    return "shadow " + ("adjusted" if a[i + 36:i + 48] != b[i + 36:i + 48] else "same")


mode, args = sys.argv[1], sys.argv[2:]
if mode == "edge":
    print(edge(args[0], *(int(v) for v in args[1:4])))
elif mode == "stroke":
    print(stroke(args[0], *(int(v) for v in args[1:5])))
else:
    print(record(*args))
