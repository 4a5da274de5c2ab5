"""What the face check asks the accessibility tree and reads from its grabs.

user_face_grabs.py find ROLE NAME     a showing control of the program (FIND_APP,
    Lumora by default) by role ("*" for any) and name (a regular expression):
    "x y w h flags fields...", its screen box, "checked" or "-" and, for
    dialogs, the role and name of every field in it; "none" when there is none
user_face_grabs.py drawn PNG X Y W H  "drawn" when that box shows something, "flat"
user_face_grabs.py pushed PNG FRONT-BOX - BACK-BOX -
    "pushed" when the front button looks darker (held in) than the back one
user_face_grabs.py painted PNG        "painted" when a panel's grab shows rows of
    dark cells, not one flat face
user_face_grabs.py notice PNG BOX - OK-BOX -
    "icon inside": the notice's icon in colour at its top left, OK inside it
"""
import os
import re
import sys


def find(role, pattern):
    import pyatspi
    name = re.compile(pattern)

    def walk(n, depth=0):
        if n is None or depth > 40:
            return
        yield n
        for c in n:
            yield from walk(c, depth + 1)

    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != os.environ.get("FIND_APP", "Lumora"):
            continue
        for n in walk(app):
            try:
                if role != "*" and n.getRoleName() != role or not name.fullmatch(n.name or ""):
                    continue
                states = n.getState()
                if not states.contains(pyatspi.STATE_SHOWING):
                    continue
                e = n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            except Exception:
                continue
            flags = "checked" if states.contains(pyatspi.STATE_CHECKED) or \
                states.contains(pyatspi.STATE_PRESSED) else "-"
            fields = []
            if role in ("dialog", "frame", "window"):
                for f in walk(n):
                    r = f.getRoleName()
                    if r in ("text", "combo box", "list", "table", "spin button"):
                        fields.append("%s=%s" % (r.replace(" ", "_"), (f.name or "?").replace(" ", "_")))
            print(e.x, e.y, e.width, e.height, flags, *fields)
            return
    print("none")


def main(mode, args):
    if mode == "find":
        find(*args)
        return
    from PIL import Image, ImageStat
    if mode == "drawn":
        img = Image.open(args[0]).convert("L")
        x, y, w, h = (int(v) for v in args[1:5])
        box = img.crop((x, y, x + w, y + h)).getdata()
        print("drawn" if max(box) - min(box) > 80 else "flat")
    elif mode == "pushed":
        img = Image.open(args[0]).convert("L")

        def mean(x, y, w, h):
            return ImageStat.Stat(img.crop((int(x) + 3, int(y) + 3, int(x) + int(w) - 3,
                                            int(y) + int(h) - 3))).mean[0]
        f, b = mean(*args[1:5]), mean(*args[6:10])
        print("pushed" if f + 8 < b else "same %.0f %.0f" % (f, b))
    elif mode == "painted":
        img = Image.open(args[0]).convert("L")
        w, h = img.size
        dark = sum(1 for v in img.getdata() if v < 96)
        rows = {y for y in range(h) for x in range(w) if img.getpixel((x, y)) < 96}
        print("painted" if dark > w * h // 20 and len(rows) > h // 2 else "flat %d %d" % (dark, len(rows)))
    elif mode == "notice":
        img = Image.open(args[0]).convert("RGB")
        colour = sum(1 for x in range(0, 60) for y in range(0, 60)
                     if max(img.getpixel((x, y))) - min(img.getpixel((x, y))) > 60)
        X, Y, W, H = (int(v) for v in args[1:5])
        bx, by, bw, bh = (int(v) for v in args[6:10])
        inside = X <= bx and bx + bw <= X + W and Y <= by and by + bh <= Y + H
        print("icon" if colour > 30 else "no icon %d" % colour, "inside" if inside else "outside")


if __name__ == "__main__":
    try:
        main(sys.argv[1], sys.argv[2:])
    except Exception:
        print("none")
