"""What the shape pane check reads from the screen and the saved file.

shape_pane_fill_and_width.py bars PNG LIMIT  "fill-x fill-y width-x width-y":
    the drop buttons of the square page's two colour bars (the fill bar's
    right of it, the width's 78 dialog units above), found by their colours
    left of LIMIT (the view); "0 0 0 0" when they are not found
shape_pane_fill_and_width.py saved DOCUMENT   the rectangle records that are
    no longer magenta and 0.5 mm ("COLOUR/WIDTH ..."), and the count of all
shape_pane_fill_and_width.py painted PNG      "painted" when the width panel's
    grab shows lines of several widths on its cells, not one flat colour
"""
import struct
import sys


def bars(path, limit):
    from PIL import Image
    img = Image.open(path).convert("RGB")
    px = img.load()

    def box(colour):
        # The leftmost run of columns holding the colour: the pane lies left of the view.
        hits = [(x, y) for y in range(img.height) for x in range(min(limit, img.width))
                if px[x, y] == colour]
        if not hits:
            return None
        cols = sorted(set(x for x, _ in hits))
        end = cols[0]
        for x in cols[1:]:
            if x > end + 1:
                break
            end = x
        run = [(x, y) for x, y in hits if x <= end]
        return (min(x for x, _ in run), min(y for _, y in run), max(x for x, _ in run),
                max(y for _, y in run))

    fill, line = box((255, 0, 255)), box((0, 255, 255))
    if not fill or not line:
        return "0 0 0 0"
    unit_x = (fill[2] - fill[0] + 1 + 10) / 88
    unit_y = ((fill[1] + fill[3]) - (line[1] + line[3])) / 2 / 40
    drop_x = int(fill[2] + 5 + 7 * unit_x)
    drop_y = (fill[1] + fill[3]) // 2
    return "%d %d %d %d" % (drop_x, drop_y, drop_x, int(drop_y - 78 * unit_y))


def saved(path):
    data = open(path, "rb").read()
    key = struct.pack("<4i", 0, 0, 1000, 600)
    found = []
    at = data.find(key)
    while at >= 4:
        head = at - 4
        if struct.unpack_from("<H", data, head)[0] == 102:
            color2 = struct.unpack_from("<I", data, head + 28)[0]
            pos = head + 36 + 56
            n = data[pos]
            pos += 1 + n + 4 + 16
            found.append("%08X/%d" % (color2, struct.unpack_from("<H", data, pos)[0]))
        at = data.find(key, at + 1)
    changed = sorted(set(f for f in found if f != "00FF00FF/5"))
    return " ".join(changed) + " %d" % len(found)


def painted(path):
    from PIL import Image
    img = Image.open(path).convert("L")
    w, h = img.size
    dark = sum(1 for v in img.getdata() if v < 96)
    rows = {y for y in range(h) for x in range(w) if img.getpixel((x, y)) < 96}
    return "painted" if dark > w * h // 50 and len(rows) > h // 8 else "flat %d %d" % (dark, len(rows))


if __name__ == "__main__":
    mode = sys.argv[1]
    try:
        if mode == "bars":
            print(bars(sys.argv[2], int(sys.argv[3])))
        elif mode == "saved":
            print(saved(sys.argv[2]))
        else:
            print(painted(sys.argv[2]))
    except Exception as e:
        print("none", e)
