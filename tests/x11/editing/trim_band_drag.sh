#!/usr/bin/env bash
# The picture view of the trimming dialog.
# A picture whose every pixel tells its own coordinates (red 40 + 3x, green
# 40 + 4y, blue 77) is trimmed at 200 %: xdotool drags from the corner of one
# pixel to the corner of another, and the picture left is exactly the band
# between them, in picture pixels.
. "$(dirname "$0")/../lib.sh" "$@"
cp "$X11_DIR/regset.py" "$tmp/regset.py"
check_trim_band_drag() {
    local w
    w=$(mktemp -d)
    mkdir -p "$w/home/.config/Lumora"
    /usr/bin/python3 "$tmp/regset.py" "$w/home/.config/Lumora/HKEY_CURRENT_USER.reg" ENVObject \
        ShowTopMenu=dword:0 AutoUpdate=dword:0 RssEnable=dword:0
    /usr/bin/python3 - "$w/trim.qvd" <<'PY'
import os, struct, sys
sys.path.insert(0, os.path.join(os.getcwd(), "tests/fixtures/document"))
import docfile
from docfile import records
W, H = 60, 40
stride = (W * 3 + 3) & ~3
rows = []
for y in range(H - 1, -1, -1):
    row = bytearray()
    for x in range(W):
        row += bytes([77, 40 + 4 * y, 40 + 3 * x])
    rows.append(bytes(row) + bytes(stride - len(row)))
image = b"".join(rows)
bih = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(image), 0, 0, 0, 0)
dib = struct.pack("<HIHHI", 0x4D42, 54 + len(image), 0, 0, 54) + bih + image
pic = records.Rec()
records.common(pic, 109, 40, 144, "写真1", rect=(0, 0, 1000, 600), angle=0, lock=0,
               color1=0, color2=0xFFFFFF, frame=0, shape=0, reserved1=0, link=-1)
pic.add(struct.pack("<BB", 0, 0))
pic.add(records.cp932_string(""))
pic.add(struct.pack("<3I", 4, W, H) + dib)
data = docfile.document(144, "FormData\\product\\L24A4.qvg", [(n, [pic], 0) for n in range(1, 25)])
open(sys.argv[1], "wb").write(data)
PY
    cat > "$w/find.py" <<'PY'
import sys
from PIL import Image
# find.py shot.png MODE ...: "radio LIMIT" gives the centre of the leftmost
# pale column-button picture left of LIMIT; "picture X0 Y0 X1 Y1" the
# bounding box of the coded picture in that area, and the screen points of
# the corners of picture pixels (10, 8) and (45, 30).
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
PY
    cat > "$w/run.sh" <<'SH'
#!/usr/bin/env bash
set -u
lumora=$1; w=$2; units=$3
export HOME=$w/home XDG_CONFIG_HOME=$w/home/.config XDG_DATA_HOME=$w/home/.local/share QT_QPA_PLATFORM=xcb
"$lumora" "$w/trim.qvd" > "$w/run.txt" 2>&1 &
pid=$!
wid=""
wid=$(find_window 'trim.qvd')
[ -n "$wid" ] || { echo "FRAME none" > "$w/result.txt"; kill $pid; exit 0; }
xdotool windowsize --sync "$wid" 1000 720 2>/dev/null || true
xdotool windowmove --sync "$wid" 0 0 2>/dev/null || true
x_focus "$wid"
# The picture step, then a click on the label's picture in the view.
x_act "$wid" x_menu alt+o o i
eval "$(xdotool getwindowgeometry --shell "$wid")"
x_act "$wid" xdotool mousemove --window "$wid" $((WIDTH * 7 / 10)) $((HEIGHT / 2)) click 1
import -window root "$w/pane.png"
# "トリミング..." lies 27 dialog units right of and 78 below the five-column
# button of the page.
read -r rx ry < <(/usr/bin/python3 "$w/find.py" "$w/pane.png" radio $((X + WIDTH * 45 / 100)))
echo "RADIO $rx $ry" > "$w/result.txt"
read -r bx by <<< "$units"
xdotool mousemove $((rx + 27 * bx / 4)) $((ry + 78 * by / 8)) click 1
dlg=""
dlg=$(find_window '^トリミング$')
echo "DIALOG ${dlg:-none}" >> "$w/result.txt"
if [ -n "$dlg" ]; then
    x_focus "$dlg"
    # The zoom list has the focus: two steps up from 100 % is 200 %.
    x_act "$dlg" xdotool key Up
    x_act "$dlg" xdotool key Up
    eval "$(xdotool getwindowgeometry --shell "$dlg")"
    import -window root "$w/before.png"
    read -r l t r b ax ay zx zy _ <<< "$(/usr/bin/python3 "$w/find.py" "$w/before.png" picture $X $Y $((X + WIDTH)) $((Y + HEIGHT)))"
    echo "BEFORE $((r - l)) $((b - t))" >> "$w/result.txt"
    xdotool mousemove "$ax" "$ay"; sleep 0.2
    xdotool mousedown 1; sleep 0.2
    xdotool mousemove $(((ax + zx) / 2)) $(((ay + zy) / 2)); sleep 0.2
    xdotool mousemove "$zx" "$zy"; sleep 0.2
    x_act "$dlg" xdotool mouseup 1
    import -window root "$w/after.png"
    echo "AFTER $(/usr/bin/python3 "$w/find.py" "$w/after.png" picture $X $Y $((X + WIDTH)) $((Y + HEIGHT)))" >> "$w/result.txt"
    xdotool key Escape
fi
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
SH
    chmod +x "$w/run.sh"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$w/run.sh" "$lumora" "$w" "$(x_base_units)"
    local before after
    before=$(sed -n 's/^BEFORE //p' "$w/result.txt")
    after=$(sed -n 's/^AFTER //p' "$w/result.txt")
    check "$(sed -n 's/^DIALOG \([0-9]*\).*/found/p' "$w/result.txt")" "found" "the picture page's trimming button opens the picture view"
    check "$before" "120 80" "the 60 x 40 picture shows at 200 % in the view"
    # The picture pixels at the corners of what is left: (10, 8) to (44, 29),
    # the band (10, 8, 45, 30) between the two pixel corners dragged.
    check "$(echo "$after" | awk '{print $9, $10, $11 + 1, $12 + 1}')" "10 8 45 30" \
        "the band in picture pixels is the dragged rectangle at the view's zoom"
    [ "${X11_KEEP:-0}" = 1 ] || rm -rf "$w"
}
check_trim_band_drag
x_done
