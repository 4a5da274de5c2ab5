"""The pane a guide step shows is whole: the frame's account of it names its
controls, and the screen inside the pane's client area is drawn (controls
and text on the face colour, not one flat colour).
step_selection_check.py ACCOUNT SCREEN.png"""
import sys

from PIL import Image

account, screen = sys.argv[1], sys.argv[2]
client, controls = None, 0
for line in open(account, encoding="utf-8"):
    f = line.split()
    if f and f[0] == "PANECLIENT":
        client = tuple(int(v) for v in f[1:5])
    elif f and f[0] in ("CTRL", "BOX"):
        controls += 1
if not client:
    sys.exit("no PANECLIENT in the account")
if controls == 0:
    sys.exit("the account names no control of the pane")
l, t, r, b = client
if r - l < 50 or b - t < 50:
    sys.exit("the pane is %dx%d" % (r - l, b - t))
area = Image.open(screen).convert("RGB").crop((l, t, r, b))
colours = area.getcolors(1 << 20) or []
dark = sum(n for n, (cr, cg, cb) in colours if cr + cg + cb < 200)
if len(colours) < 3 or dark < 50:
    sys.exit("the pane shows %d colours and %d dark pixels: not drawn" % (len(colours), dark))
