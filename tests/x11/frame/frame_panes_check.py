#!/usr/bin/env python3
"""Holds the program's account of a pane (LUMORA_CHECK_DIR) against the X
server's picture of the screen. Modes:
  layout    nothing covers the pane, it is on the screen, every control can be scrolled to
  scrolled  layout, and the last control (down and right) is now in view
  column    every control lies across inside the visible column: no sideways scrolling
  palette   the sheet palette is on the screen and covers neither the pane nor the page
  bars      where to click in each scroll bar's trough to page on: "vx vy hx hy" ("-" for none)
  templates the template pane shows the application folder's template tree
  item NAME the centre of that item of the pane's thumbnail list
usage: frame_panes_check.py MODE COMMAND OUT_DIR WIDTH HEIGHT [NAME]"""
import os
import subprocess
import sys
import tempfile

mode, command, out, width, height = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
account = os.path.join(out, "grabs", "pane-%s.txt" % command)
failed = False


def fail(text):
    global failed
    failed = True
    print("FAIL: step %s: %s" % (command, text))


def ok(text):
    print("ok: step %s: %s" % (command, text))


def read():
    rects, items, info = [], [], {}
    for line in open(account, encoding="utf-8"):
        parts = line.rstrip("\n").split(" ")
        tag = parts[0]
        if tag in ("FRAME", "PANE", "PANECLIENT", "GUIDE", "PAGE"):
            info[tag] = tuple(int(v) for v in parts[1:5])
        elif tag == "SCROLL":
            info[tag] = tuple(int(v) for v in parts[1:5])
        elif tag in ("BOX", "CTRL"):
            rects.append((tag, int(parts[1]), parts[2], tuple(int(v) for v in parts[3:7])))
        elif tag == "FOLDER":
            info[tag] = line.rstrip("\n")[7:]
        elif tag == "ITEM":
            items.append((tuple(int(v) for v in parts[1:5]), " ".join(parts[5:])))
    return info, rects, items


def meet(a, b):
    r = (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))
    return r if r[0] < r[2] and r[1] < r[3] else None


info, rects, items = read()
pane, client = info["PANE"], info["PANECLIENT"]
hi_h, hi_v, pos_x, pos_y = info["SCROLL"]
client_w, client_h = client[2] - client[0], client[3] - client[1]
total_w = max(client_w, hi_h + 1 if hi_h > 0 else 0)
total_h = max(client_h, hi_v + 1 if hi_v > 0 else 0)
controls = [r for r in rects if r[0] == "CTRL"]

if mode == "bars":
    extent_v = pane[2] - client[2]
    extent_h = pane[3] - client[3]
    v = "- -"
    h = "- -"
    if total_h > client_h and extent_v > 0:
        v = "%d %d" % ((client[2] + pane[2]) // 2, client[3] - extent_v - 3)
    if total_w > client_w and extent_h > 0:
        h = "%d %d" % (client[2] - extent_h - 3, (client[3] + pane[3]) // 2)
    print(v, h)
    sys.exit(0)

if mode == "item":
    name = sys.argv[6]
    for r, title in items:
        if title == name:
            print((r[0] + r[2]) // 2, (r[1] + r[3]) // 2)
            sys.exit(0)
    print("- -")
    sys.exit(0)

if mode == "templates":
    folder = info.get("FOLDER", "")
    if folder.rstrip("/.").endswith("/テンプレート"):
        ok("the template pane opens the application folder's テンプレート")
    else:
        fail("the template pane shows %r" % folder)
    titles = {t for _, t in items}
    want = {"宛名・表示ラベル", "名刺・カード", "はがき"}
    if want <= titles:
        ok("the template tree's folders are listed")
    else:
        fail("the list shows %r, not %r" % (sorted(titles), sorted(want)))
    sys.exit(1 if failed else 0)

if mode == "palette":
    guide, page = info.get("GUIDE"), info.get("PAGE")
    if not guide:
        ok("no sheet palette on this step")
        sys.exit(0)
    if meet(guide, (0, 0, width, height)) != guide:
        fail("the sheet palette %r leaves the screen" % (guide,))
    elif meet(guide, pane):
        fail("the sheet palette %r covers the pane %r" % (guide, pane))
    elif page and meet(guide, page):
        fail("the sheet palette %r covers the page %r" % (guide, page))
    else:
        ok("the sheet palette %r covers neither the pane nor the page %r" % (guide, page))
    sys.exit(1 if failed else 0)

if mode == "column":
    # Down the pane may scroll; across, the column holds it whole.
    if hi_h > 0 and total_w > client_w:
        fail("the pane scrolls sideways: a page of %d in a column of %d" % (total_w, client_w))
    cut = ["%d %s %r" % (ident, cls, r) for tag, ident, cls, r in controls
           if r[0] < client[0] - 1 or r[2] > client[2] + 1]
    if cut:
        fail("controls outside the column %d..%d: %s" % (client[0], client[2], "; ".join(cut)))
    else:
        ok("every control (%d) lies inside the column %d..%d" % (len(controls), client[0], client[2]))
    sys.exit(1 if failed else 0)

screen = (0, 0, width, height)
# The pane's visible part is on the screen.
if meet(client, screen) == client:
    ok("the pane's visible part is on the screen")
else:
    fail("the pane's visible part %r leaves the %dx%d screen" % (client, width, height))

# Nothing covers it: the screen shows there what the program painted.
shown = meet(client, screen)
if shown:
    w, h = shown[2] - shown[0], shown[3] - shown[1]
    with tempfile.TemporaryDirectory() as tmp:
        a, b = os.path.join(tmp, "screen.png"), os.path.join(tmp, "program.png")
        subprocess.run(["convert", os.path.join(out, "root.png"), "-crop",
                        "%dx%d+%d+%d" % (w, h, shown[0], shown[1]), "+repage", a], check=True)
        subprocess.run(["convert", os.path.join(out, "grabs", "pane-%s.png" % command), "-crop",
                        "%dx%d+%d+%d" % (w, h, shown[0] - pane[0], shown[1] - pane[1]), "+repage", b],
                       check=True)
        diff = subprocess.run(["compare", "-metric", "AE", a, b, os.path.join(tmp, "diff.png")],
                              capture_output=True, text=True)
        ae = diff.stderr.strip().split(" ")[0]
        # A window over the pane differs in thousands of pixels; a caret or a
        # focus mark caught between the two pictures in a handful.
        if ae.replace(".", "").isdigit() and float(ae) <= 8:
            ok("the screen shows the whole pane as the program painted it")
        else:
            subprocess.run(["cp", os.path.join(tmp, "diff.png"),
                            os.path.join(out, "diff-%s-%s.png" % (command, mode))])
            fail("%s pixels of the pane differ on the screen: something covers it" % ae)

guide = info.get("GUIDE")
if guide:
    if meet(guide, screen) == guide:
        ok("the paper guide is on the screen")
    else:
        fail("the paper guide %r leaves the screen" % (guide,))
under = []
for tag, ident, cls, r in controls:
    seen = meet(r, client)
    if seen and guide and meet(seen, guide):
        under.append("%d %s" % (ident, cls))
if under:
    fail("controls under the paper guide: " + ", ".join(under))
elif guide:
    ok("no control lies under the paper guide")

# Every control lies in the page the bars scroll over.
out_of_reach = []
for tag, ident, cls, r in controls:
    left, top = r[0] - client[0] + pos_x, r[1] - client[1] + pos_y
    right, bottom = r[2] - client[0] + pos_x, r[3] - client[1] + pos_y
    if left < -2 or top < -2 or right > total_w + 2 or bottom > total_h + 2:
        out_of_reach.append("%d %s %r" % (ident, cls, r))
if out_of_reach:
    fail("controls outside the scrolled page %dx%d: %s" % (total_w, total_h, "; ".join(out_of_reach)))
else:
    ok("every control (%d) lies in the page of %dx%d" % (len(controls), total_w, total_h))

if mode == "scrolled":
    if controls:
        last = max(controls, key=lambda c: c[3][3])
        if total_h > client_h and not (client[1] < last[3][3] <= client[3]):
            fail("the last control %d %s %r is not in view %r after scrolling down" %
                 (last[1], last[2], last[3], client))
        else:
            ok("the last control %d %s is in view" % (last[1], last[2]))
        rightmost = max(controls, key=lambda c: c[3][2])
        if total_w > client_w and not (client[0] < rightmost[3][2] <= client[2]):
            fail("the rightmost control %d %s %r is not in view %r after scrolling right" %
                 (rightmost[1], rightmost[2], rightmost[3], client))
        elif total_w > client_w:
            ok("the rightmost control %d %s is in view" % (rightmost[1], rightmost[2]))
sys.exit(1 if failed else 0)
