"""What the sheet view check reads from the screen and the saved file.

sheet_view_pick.py page SHOT.png   "x y w h" of the page in the sheet view:
                                   the tall white block of the right half
sheet_view_pick.py labels DOCUMENT the labels whose saved set holds one
                                   text object (its record opens with type 105)
"""
import struct
import sys

from PIL import Image

if sys.argv[1] == "labels":
    data = open(sys.argv[2], "rb").read()
    print(" ".join(str(k) for k in range(1, 49) if struct.pack("<IIH", k, 1, 105) in data))
    sys.exit(0)
img = Image.open(sys.argv[2]).convert("RGB")
width, height = img.size
px = img.load()


def white(x, y):
    return px[x, y] == (255, 255, 255)


def span(flags):
    # The longest run, gaps of up to 3 (the outlines) bridged.
    best, start, last = (0, 0), None, None
    for i, f in enumerate(flags):
        if not f:
            continue
        if start is None or i - last > 4:
            start = i
        last = i
        best = max(best, (i - start + 1, start))
    return best[1], best[0]


# The right half holds the sheet view; the page is its tall white block
# (the outlines of the cells cross it).
half = width // 2
x0, w = span([sum(white(x, y) for y in range(0, height, 2)) * 2 > height // 3
              for x in range(half, width)])
x0 += half
y0, h = span([sum(white(x, y) for x in range(x0, x0 + w, 2)) * 2 > w // 3
              for y in range(height)]) if w else (0, 0)
print(x0, y0, w, h)
