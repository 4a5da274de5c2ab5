#!/usr/bin/env bash
# The select tool: a corner handle dragged, the document saved.
. "$(dirname "$0")/../lib.sh" "$@"
x_doc "$tmp/doc.qvd"
cp "$X11_DIR/regset.py" "$tmp/regset.py"
check_select_tool_resize() {
    local w=$tmp/resize
    mkdir -p "$w/home/.config/Lumora"
    cp "$tmp/home/.config/Lumora/"*.reg "$w/home/.config/Lumora/" 2>/dev/null || true
    /usr/bin/python3 "$tmp/regset.py" "$w/home/.config/Lumora/HKEY_CURRENT_USER.reg" ENVObject ShowTopMenu=dword:0 GridEnable=dword:0
    # Label 1 holds one red rectangle of 20 x 10 mm at (20, 15) mm of the face.
    /usr/bin/python3 - "$w/doc.qvd" <<'PY'
import os, struct, sys
sys.path.insert(0, os.path.join(os.getcwd(), "tests/fixtures/document"))
import docfile
from docfile import records
rect = records.Rec()
records.common(rect, 102, 12, 144, "四角", rect=(200, 150, 400, 250), angle=0, lock=0,
               color1=0x0000FF, color2=0x0000FF, frame=0, shape=0, link=-1)
rect.add(bytes(16))
rect.add(struct.pack("<HHH", 1, 0, 1))
rect.add(struct.pack("<BB", 0, 0))
rect.add(struct.pack("<H", 0) + b"\x00\x00")
sets = [(n, [rect] if n == 1 else [], 0) for n in range(1, 25)]
open(sys.argv[1], "wb").write(docfile.document(144, "FormData\\product\\L24A4.qvg", sets))
PY
    cat > "$w/run.sh" <<'SH'
#!/usr/bin/env bash
set -u
lumora=$1; w=$2; doc=$3
export HOME=$w/home XDG_CONFIG_HOME=$w/home/.config XDG_DATA_HOME=$w/home/.local/share QT_QPA_PLATFORM=xcb
"$lumora" "$doc" > "$w/run.txt" 2>&1 &
pid=$!
wid=""
x_answer_first_run "$pid" 'doc.qvd'
wid=$(find_window 'doc.qvd')
[ -n "$wid" ] || { echo "NOWINDOW" > "$w/result.txt"; kill $pid; exit 0; }
xdotool windowsize --sync "$wid" 1000 720 2>/dev/null || true
x_focus "$wid"
# The layout step shows the label view on the right.
x_act "$wid" x_menu alt+o h
import -window "$wid" "$w/before.png"
# The red rectangle's box on the screen: where to press, and its width in pixels.
box=$(convert "$w/before.png" -fill black +opaque red -trim -format '%w %h %X %Y' info: 2>/dev/null)
echo "BOX $box" > "$w/result.txt"
echo "TITLE $(xdotool getwindowname "$wid")" >> "$w/result.txt"
read -r bw bh bx by <<< "$box"
bx=${bx#+}; by=${by#+}
eval "$(xdotool getwindowgeometry --shell "$wid")"
# A click on the rectangle selects it; then the bottom-right handle is dragged.
x_act "$wid" xdotool mousemove --window "$wid" $((bx + bw / 2)) $((by + bh / 2)) click 1
cx=$((bx + bw - 1)); cy=$((by + bh - 1))
xdotool mousemove --window "$wid" "$cx" "$cy"; sleep 0.2
xdotool mousedown 1; sleep 0.2
for i in 1 2 3 4 5 6; do
    xdotool mousemove --window "$wid" $((cx + 10 * i)) $((cy + 5 * i)); sleep 0.1
done
xdotool mouseup 1; sleep 0.5
echo "DRAG 60 30" >> "$w/result.txt"
# Quit once the save has written the file, not after a guess at how long it takes.
saved=$(md5sum < "$doc")
xdotool key ctrl+s
x_rewritten "$doc" "$saved"
xdotool key ctrl+q
x_exit $pid
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
SH
    chmod +x "$w/run.sh"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$w/run.sh" "$lumora" "$w" "$w/doc.qvd"
    # The saved rectangle: its record starts with the type, two bytes, and the
    # rectangle whose top-left corner the drag kept.
    local got want
    got=$(/usr/bin/python3 - "$w/doc.qvd" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.find(struct.pack("<2i", 200, 150))
while at >= 4 and struct.unpack_from("<H", data, at - 4)[0] != 102:
    at = data.find(struct.pack("<2i", 200, 150), at + 1)
if at < 4:
    print("none")
else:
    l, t, r, b = struct.unpack_from("<4i", data, at)
    print(r - l, b - t)
PY
)
    # 60 x 30 pixels at the zoom in the caption: 0.1 mm is 96 / 254 pixels at 100 %.
    want=$(/usr/bin/python3 - "$w/result.txt" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
m = re.search(r"\((\d+)%\)", text)
zoom = int(m.group(1)) if m else 100
per_pixel = 254.0 / 96.0 * 100.0 / zoom
print(round(200 + 60 * per_pixel), round(100 + 30 * per_pixel))
PY
)
    local gw gh ww wh
    read -r gw gh <<< "$got"; read -r ww wh <<< "$want"
    # Within a pixel of the drag at the view's zoom (the handle is pressed by its pixel).
    local slack
    slack=$(/usr/bin/python3 -c "import re;t=open('$w/result.txt',encoding='utf-8').read();m=re.search(r'\((\d+)%\)',t);z=int(m.group(1)) if m else 100;print(int(254/96*100/z)+2)")
    check "$([ "$gw" != "none" ] && [ $(( gw > ww ? gw - ww : ww - gw )) -le "$slack" ] && [ $(( gh > wh ? gh - wh : wh - gh )) -le "$slack" ] && echo sized)" "sized" \
        "a corner handle dragged 60 x 30 pixels gives ${got:-none} (want $want, in 0.1 mm)"
}
check_select_tool_resize
x_done
