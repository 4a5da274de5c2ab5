"""What the trimming check finds on the screen.

trim_band_drag.py SHOT MODE ...: "radio LIMIT" gives the centre of the leftmost
pale column-button picture left of LIMIT; "picture X0 Y0 X1 Y1" the bounding
box of the coded picture in that area (its pixels tell their coordinates: red
40 + 3x, green 40 + 4y, blue 77), the screen points of the corners of picture
pixels (10, 8) and (45, 30), and the picture pixels at the box's corners.
"""
import sys

from PIL import Image

img = Image.open(sys.argv[1]).convert("RGB"); px = img.load()
mode = sys.argv[2]
if mode == "radio":
    limit = int(sys.argv[3])
    hits = [(x, y) for y in range(img.height) for x in range(min(limit, img.width))
            if px[x, y] == (150, 180, 230)]
    if not hits: print("none"); sys.exit()
    cols = sorted(set(x for x, _ in hits)); end = cols[0]
    for x in cols[1:]:
        if x > end + 1: break
        end = x
    run = [(x, y) for x, y in hits if x <= end]
    print((min(x for x, _ in run) + max(x for x, _ in run)) // 2,
          (min(y for _, y in run) + max(y for _, y in run)) // 2)
else:
    x0, y0, x1, y1 = map(int, sys.argv[3:7])
    def coded(p):
        r, g, b = p
        return b == 77 and r >= 40 and g >= 40 and (r - 40) % 3 == 0 and (g - 40) % 4 == 0 \
            and (r, g) != (77, 77)
    pts = [(x, y) for y in range(y0, y1) for x in range(x0, x1) if coded(px[x, y])]
    if not pts: print("none"); sys.exit()
    left, top = min(x for x, _ in pts), min(y for _, y in pts)
    right, bottom = max(x for x, _ in pts) + 1, max(y for _, y in pts) + 1
    def corner(colour):
        for y in range(top, bottom):
            for x in range(left, right):
                if px[x, y] == colour: return x, y
        return -1, -1
    a = corner((40 + 3 * 10, 40 + 4 * 8, 77)); b = corner((40 + 3 * 45, 40 + 4 * 30, 77))
    tl = px[left, top]; br = px[right - 1, bottom - 1]
    print(left, top, right, bottom, a[0], a[1], b[0], b[1],
          (tl[0] - 40) // 3, (tl[1] - 40) // 4, (br[0] - 40) // 3, (br[1] - 40) // 4)
