"""The catalogue check's picture reading.

catalogue_thumbnails.py blocks SHOT X0 Y0 X1 Y1 COLOUR
    the blocks of that colour (red or green) in the area: their count, the
    left edge of the box around all of them, then each centre relative to
    that box.
catalogue_thumbnails.py same "A" "B"
    "same" when two such layouts agree (the same count, every relative centre
    within 0.06 of its partner), else "differ"."""
import sys


def blocks(shot, x0, y0, x1, y1, colour):
    from PIL import Image
    px = Image.open(shot).convert("RGB").load()

    def wanted(p):
        r, g, b = p
        return r > 200 and g < 70 and b < 70 if colour == "red" else g > 200 and r < 70 and b < 70

    seen = set()
    found = []
    for y in range(y0, y1):
        for x in range(x0, x1):
            if (x, y) in seen or not wanted(px[x, y]):
                continue
            stack = [(x, y)]
            seen.add((x, y))
            pts = []
            while stack:
                cx, cy = stack.pop()
                pts.append((cx, cy))
                for nx, ny in ((cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)):
                    if x0 <= nx < x1 and y0 <= ny < y1 and (nx, ny) not in seen \
                            and wanted(px[nx, ny]):
                        seen.add((nx, ny))
                        stack.append((nx, ny))
            if len(pts) >= 2:
                found.append((sum(p[0] for p in pts) / len(pts), sum(p[1] for p in pts) / len(pts),
                              min(p[0] for p in pts), min(p[1] for p in pts),
                              max(p[0] for p in pts), max(p[1] for p in pts)))
    if not found:
        return "0"
    left = min(b[2] for b in found)
    top = min(b[3] for b in found)
    right = max(b[4] for b in found) + 1
    bottom = max(b[5] for b in found) + 1
    rel = sorted((round((b[0] - left) / (right - left), 3), round((b[1] - top) / (bottom - top), 3))
                 for b in found)
    return "%d %d %s" % (len(found), left, " ".join("%s,%s" % c for c in rel))


def same(a, b):
    a, b = a.split(), b.split()
    if len(a) < 3 or a[0] != b[0] or a[0] == "0":
        return "differ"
    pa = [tuple(map(float, c.split(","))) for c in a[2:]]
    pb = [tuple(map(float, c.split(","))) for c in b[2:]]
    ok = all(min(abs(x - u) + abs(y - v) for u, v in pb) < 0.06 for x, y in pa)
    return "same" if ok else "differ"


if __name__ == "__main__":
    if sys.argv[1] == "blocks":
        print(blocks(sys.argv[2], *map(int, sys.argv[3:7]), sys.argv[7]))
    else:
        print(same(sys.argv[2], sys.argv[3]))
