#!/usr/bin/env bash
# The shape pane under a real X server: a click on the rectangle of label 1
# shows the square page; the fill colour comes from the colour popup and the
# line width from the width panel, and Ctrl+S saves both into the record.
. "$(dirname "$0")/../lib.sh" "$@"
cp "$X11_DIR/regset.py" "$tmp/regset.py"
check_shape_pane_fill_and_width() {
    local w=$tmp/shapes
    mkdir -p "$w/home/.config/Lumora"
    /usr/bin/python3 "$tmp/regset.py" "$w/home/.config/Lumora/HKEY_CURRENT_USER.reg" ENVObject ShowTopMenu=dword:0
    # A rectangle over the whole of every label: filled magenta, drawn cyan,
    # 0.5 mm wide, so that the pane's two colour bars can be found on screen.
    /usr/bin/python3 - "$w/shapes.qvd" <<'PY'
import os, struct, sys
sys.path.insert(0, os.path.join(os.getcwd(), "tests/fixtures/document"))
import docfile
from docfile import records
rect = records.Rec()
records.common(rect, 102, 40, 144, "四角1", rect=(0, 0, 1000, 600), angle=0, lock=0,
               color1=0xFFFF00, color2=0xFF00FF, frame=0, shape=0, reserved1=0, link=-1)
rect.add(bytes(16) + struct.pack("<HHHBBH", 5, 0, 1, 0, 0, 0) + b"\x00\x00")
data = docfile.document(144, "FormData\\product\\L24A4.qvg", [(n, [rect], 0) for n in range(1, 25)])
open(sys.argv[1], "wb").write(data)
PY
    cat > "$w/run.sh" <<'SH'
#!/usr/bin/env bash
set -u
lumora=$1; w=$2
export HOME=$w/home XDG_CONFIG_HOME=$w/home/.config XDG_DATA_HOME=$w/home/.local/share QT_QPA_PLATFORM=xcb
"$lumora" "$w/shapes.qvd" > "$w/run.txt" 2>&1 &
pid=$!
wid=""
x_answer_first_run "$pid" 'shapes.qvd'
wid=$(find_window 'shapes.qvd')
[ -n "$wid" ] || { echo "NOWINDOW" > "$w/steps.txt"; kill $pid; exit 0; }
xdotool windowsize --sync "$wid" 1000 720 2>/dev/null || true
xdotool windowmove --sync "$wid" 0 0 2>/dev/null || true
x_focus "$wid"
# The shape step ("ｵﾌﾞｼﾞｪｸﾄ", "ｵﾌﾞｼﾞｪｸﾄの設定ｶﾞｲﾄﾞ", "線や図形"), then a
# click on the label's rectangle in the view on the right.
x_act "$wid" x_menu alt+o o s
eval "$(xdotool getwindowgeometry --shell "$wid")"
x_act "$wid" xdotool mousemove --window "$wid" $((WIDTH * 7 / 10)) $((HEIGHT / 2)) click 1
import -window root "$w/pane.png"
# The two colour bars of the square page, left of the view: the fill bar's
# drop button lies right of it, the width's 78 dialog units above.
read -r fx fy wx wy < <(/usr/bin/python3 - "$w/pane.png" "$((X + WIDTH))" <<'PY'
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert("RGB"); limit = int(sys.argv[2])
def box(colour):
    # The leftmost run of columns holding the colour: the pane lies left of the view.
    px = img.load()
    hits = [(x, y) for y in range(img.height) for x in range(min(limit, img.width)) if px[x, y] == colour]
    if not hits: return None
    cols = sorted(set(x for x, _ in hits)); end = cols[0]
    for x in cols[1:]:
        if x > end + 1: break
        end = x
    run = [(x, y) for x, y in hits if x <= end]
    return (min(x for x, _ in run), min(y for _, y in run), max(x for x, _ in run), max(y for _, y in run))
fill, line = box((255, 0, 255)), box((0, 255, 255))
if not fill or not line: print("0 0 0 0"); sys.exit()
unit_x = (fill[2] - fill[0] + 1 + 10) / 88
unit_y = ((fill[1] + fill[3]) - (line[1] + line[3])) / 2 / 40
drop_x = int(fill[2] + 5 + 7 * unit_x); drop_y = (fill[1] + fill[3]) // 2
print(drop_x, drop_y, drop_x, int(drop_y - 78 * unit_y))
PY
)
echo "BARS $fx $fy $wx $wy" > "$w/steps.txt"
# The colour popup: the table's entry 24 (red), row 1, column 8.
xdotool mousemove "$fx" "$fy" click 1
# A loaded machine can take a while to show the popup: wait for it.
pop=""
pop=$(find_window '^PaletteWnd$')
sleep 0.2
if [ -n "$pop" ]; then
    eval "$(xdotool getwindowgeometry --shell "$pop")"
    xdotool mousemove $((X + WIDTH * 17 / 32)) $((Y + HEIGHT * 3 / 32)) mousedown 1 mouseup 1; sleep 0.5
    echo "PALETTE" >> "$w/steps.txt"
fi
# The width panel: the smallest window of the program; cell 6 (3.0 mm) is
# the second of its second row of five.
xdotool mousemove "$wx" "$wy" click 1; sleep 0.6
panel=""; area=0
for id in $(xdotool search --onlyvisible --pid $pid 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    a=$((WIDTH * HEIGHT))
    if [ $WIDTH -gt 20 ] && { [ -z "$panel" ] || [ $a -lt $area ]; }; then panel=$id; area=$a; fi
done
if [ -n "$panel" ] && [ "$panel" != "$wid" ]; then
    eval "$(xdotool getwindowgeometry --shell "$panel")"
    import -window "$panel" "$w/panel.png" 2>/dev/null || true
    xdotool mousemove $((X + 6 + (WIDTH - 13) * 3 / 10)) $((Y + 6 + (HEIGHT - 13) * 3 / 4)) mousedown 1 mouseup 1; sleep 0.5
    echo "PANEL" >> "$w/steps.txt"
fi
x_focus "$wid"
xdotool key ctrl+s; sleep 1.5
xdotool key ctrl+q
x_exit $pid
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
SH
    chmod +x "$w/run.sh"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$w/run.sh" "$lumora" "$w"
    # The rectangle records of the saved document: label 1's took the colour
    # and the width, the others kept theirs.
    local saved
    saved=$(/usr/bin/python3 - "$w/shapes.qvd" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
key = struct.pack("<4i", 0, 0, 1000, 600)
found = []
at = data.find(key)
while at >= 4:
    head = at - 4
    if struct.unpack_from("<H", data, head)[0] == 102:
        color2 = struct.unpack_from("<I", data, head + 28)[0]
        pos = head + 36 + 56
        n = data[pos]; pos += 1 + n + 4 + 16
        found.append("%08X/%d" % (color2, struct.unpack_from("<H", data, pos)[0]))
    at = data.find(key, at + 1)
changed = sorted(set(f for f in found if f != "00FF00FF/5"))
print(" ".join(changed), len(found))
PY
)
    check "$(head -1 "$w/steps.txt" | cut -d' ' -f1)" "BARS" "the shape pane's colour bars are found on screen ($(head -1 "$w/steps.txt"))"
    check "$saved" "020000FF/30 24" "the saved rectangle holds the fill colour from the popup and the width from the panel"
    # The width panel paints its own cells: its grab is not one flat colour
    # but lines of several widths on the cells' face.
    local cells
    cells=$(/usr/bin/python3 - "$w/panel.png" <<'PY' 2>/dev/null
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert("L")
w, h = img.size
dark = sum(1 for v in img.getdata() if v < 96)
rows = {y for y in range(h) for x in range(w) if img.getpixel((x, y)) < 96}
print("painted" if dark > w * h // 50 and len(rows) > h // 8 else "flat %d %d" % (dark, len(rows)))
PY
)
    check "${cells:-none}" "painted" "the line-width panel shows its cells on a real X server"
}
check_shape_pane_fill_and_width
x_done
