#!/usr/bin/env bash
# The catalogue face of the open dialog.
# Two documents, one with a red block on each of its 24 labels, the other
# with green ones. The standard face's preview of the red one is its own
# thumbnail; the catalogue then lists both, and its red thumbnail is that
# same picture (24 blocks in the same places, scaled), its green one the
# other document's, after it.
. "$(dirname "$0")/lib.sh" "$@"
x_doc "$tmp/doc.qvd"
check_catalogue_thumbnails() {
    local w=$tmp/catalogue
    mkdir -p "$w/docs"
    /usr/bin/python3 - "$w/docs" <<'PY'
import os, struct, sys
sys.path.insert(0, os.path.join(os.getcwd(), "tests/fixtures/document"))
import docfile
from docfile import records
for name, colour in (("a-red.qvd", 0x0000FF), ("b-green.qvd", 0x00FF00)):
    rect = records.Rec()
    records.common(rect, 102, 40, 144, "四角1", rect=(80, 60, 480, 300), angle=0, lock=0,
                   color1=colour, color2=colour, frame=0, shape=0, reserved1=0, link=-1)
    rect.add(bytes(16) + struct.pack("<HHHBBH", 5, 0, 1, 0, 0, 0) + b"\x00\x00")
    data = docfile.document(144, "FormData\\product\\L24A4.qvg",
                            [(n, [rect], 0) for n in range(1, 25)])
    open(os.path.join(sys.argv[1], name), "wb").write(data)
PY
    cat > "$w/blocks.py" <<'PY'
import sys
from PIL import Image
# blocks.py shot.png X0 Y0 X1 Y1 COLOUR: the blocks of that colour (red or
# green) in the area: their count, then each centre relative to the box
# around all of them, and the box's left edge.
img = Image.open(sys.argv[1]).convert("RGB"); px = img.load()
x0, y0, x1, y1 = map(int, sys.argv[2:6]); colour = sys.argv[6]
def wanted(p):
    r, g, b = p
    return r > 200 and g < 70 and b < 70 if colour == "red" else g > 200 and r < 70 and b < 70
seen = set(); blocks = []
for y in range(y0, y1):
    for x in range(x0, x1):
        if (x, y) in seen or not wanted(px[x, y]): continue
        stack = [(x, y)]; seen.add((x, y)); pts = []
        while stack:
            cx, cy = stack.pop(); pts.append((cx, cy))
            for nx, ny in ((cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)):
                if x0 <= nx < x1 and y0 <= ny < y1 and (nx, ny) not in seen and wanted(px[nx, ny]):
                    seen.add((nx, ny)); stack.append((nx, ny))
        if len(pts) >= 2:
            blocks.append((sum(p[0] for p in pts) / len(pts), sum(p[1] for p in pts) / len(pts),
                           min(p[0] for p in pts), min(p[1] for p in pts),
                           max(p[0] for p in pts), max(p[1] for p in pts)))
if not blocks: print(0); sys.exit()
L = min(b[2] for b in blocks); T = min(b[3] for b in blocks)
R = max(b[4] for b in blocks) + 1; B = max(b[5] for b in blocks) + 1
rel = sorted((round((b[0] - L) / (R - L), 3), round((b[1] - T) / (B - T), 3)) for b in blocks)
print(len(blocks), L, " ".join("%s,%s" % c for c in rel))
PY
    cat > "$w/same.py" <<'PY'
import sys
# same.py "A" "B": the two block layouts agree (same count, every relative
# centre within 0.06 of its partner).
a, b = sys.argv[1].split(), sys.argv[2].split()
if len(a) < 3 or a[0] != b[0] or a[0] == "0": print("differ"); sys.exit()
pa = [tuple(map(float, c.split(","))) for c in a[2:]]
pb = [tuple(map(float, c.split(","))) for c in b[2:]]
ok = all(min(abs(x - u) + abs(y - v) for u, v in pb) < 0.06 for x, y in pa)
print("same" if ok else "differ")
PY
    x_lumora_home "$w/home"
    x_start 1280x1024x24
    x_lumora "$w/home" "$tmp/doc.qvd"
    [ -n "$frame" ] || { echo "FAIL: the frame did not come up"; fail=1; return; }
    x_focus "$frame"
    xdotool key ctrl+o
    local std cat X Y WIDTH HEIGHT
    # The dialog by its title: the paper guide may come up beside the frame
    # at the same moment.
    std=$(find_window '^開く$' "$pid")
    [ -n "$std" ] || { echo "FAIL: Ctrl+O shows no open dialog"; fail=1; return; }
    # Into the documents' folder, typed into the name field (reached by its
    # label's key, ファイル名(&N)) as soon as the dialog is on screen, as a
    # fast typist does; back from the name to the file list, whose first file
    # becomes current and shows in the preview.
    xdotool key alt+n
    xdotool type --delay 30 "$w/docs/"
    x_act "$std" xdotool key Return
    x_act "$std" xdotool key shift+Tab
    xdotool key Home
    eval "$(xdotool getwindowgeometry --shell "$std")"
    # blocks COLOUR SHOT -> the blocks of that colour in the window's area of
    # the shot (the geometry last read) into SHOT.COLOUR; status 0 for 24.
    blocks() {
        /usr/bin/python3 "$w/blocks.py" "$2" "$X" "$Y" $((X + WIDTH)) $((Y + HEIGHT)) "$1" \
            > "$2.$1" && [ "$(cut -d' ' -f1 "$2.$1")" = 24 ]
    }
    # The preview is drawn once the file is read: its blocks are waited for.
    # A grab and a count take a while: the ceiling counts five tries a second.
    preview_drawn() { import -window root "$w/standard.png" && blocks red "$w/standard.png"; }
    X_TIMEOUT=$((X_TIMEOUT / 5)) x_wait preview_drawn
    echo "PREVIEW $(cat "$w/standard.png.red")" > "$w/result.txt"
    # "ｶﾀﾛｸﾞ表示(&L)" takes the folder to the catalogue.
    xdotool key alt+l
    cat=$(find_window 'ｶﾀﾛｸﾞ' "$pid")
    echo "CATALOGUE ${cat:-none}" >> "$w/result.txt"
    if [ -n "$cat" ]; then
        # The thumbnails are made on worker threads: both are waited for.
        thumbnails_drawn() {
            local green
            eval "$(xdotool getwindowgeometry --shell "$cat")" &&
                import -window root "$w/catalogue.png" || return 1
            blocks green "$w/catalogue.png"
            green=$?
            blocks red "$w/catalogue.png" && [ "$green" = 0 ]
        }
        X_TIMEOUT=$((X_TIMEOUT / 5)) x_wait thumbnails_drawn
        echo "RED $(cat "$w/catalogue.png.red")" >> "$w/result.txt"
        echo "GREEN $(cat "$w/catalogue.png.green")" >> "$w/result.txt"
    fi
    local preview red green
    preview=$(sed -n 's/^PREVIEW //p' "$w/result.txt")
    red=$(sed -n 's/^RED //p' "$w/result.txt")
    green=$(sed -n 's/^GREEN //p' "$w/result.txt")
    check "$(sed -n 's/^CATALOGUE \([0-9]*\).*/found/p' "$w/result.txt")" "found" "the standard face's catalogue button opens the catalogue"
    check "$(echo "$preview" | awk '{print $1}')" "24" "the preview shows the red document's 24 blocks"
    check "$(/usr/bin/python3 "$w/same.py" "$preview" "$red")" "same" \
        "the catalogue's red thumbnail is the red document's own picture"
    check "$(/usr/bin/python3 "$w/same.py" "$preview" "$green")" "same" \
        "the green document's thumbnail has the same layout in its own colour"
    check "$([ "$(echo "$green" | awk '{print $2}')" -gt "$(echo "$red" | awk '{print $2}')" ] 2>/dev/null && echo after)" \
        "after" "the green document comes after the red one"
}
check_catalogue_thumbnails
x_done
