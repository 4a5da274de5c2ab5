#!/usr/bin/env bash
# The sheet view under a real X server: a 24-up document whose first label
# carries a text. A click on the first label and the Edit menu's cut take
# its design to the clipboard; a click on the third label of the second row
# and the Edit menu's paste put it there; the text step then edits that
# label, and Ctrl+S saves: the saved document carries the text on label 6
# only. (The text pane that would let the check type a new text comes with
# its own issue; the sheet view's clipboard is what puts a text on a label
# here.)
. "$(dirname "$0")/lib.sh" "$@"
check_sheet_view_pick() {
    local w=$tmp/sheet
    rm -rf "$w"; mkdir -p "$w/home"
    /usr/bin/python3 - "$w/sheet.qvd" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(os.getcwd(), "tests/fixtures/document"))
import docfile
from docfile import records
text = records.Rec()
records.common(text, 105, 10, 144, "テキスト1", rect=(20, 10, 600, 110), angle=0, lock=0,
               color1=0, color2=0)
records.text_record(text, 144, 120, text="Sheet", style=0, vertical=0, even=0, anchor=(20, 10))
open(sys.argv[1], "wb").write(docfile.document(144, "FormData\\product\\L24A4.qvg", [(1, [text], 0)]))
PY
    cat > "$w/run.sh" <<'SH'
#!/usr/bin/env bash
set -u
lumora=$1; w=$2; doc=$3
export HOME=$w/home XDG_CONFIG_HOME=$w/home/.config XDG_DATA_HOME=$w/home/.local/share QT_QPA_PLATFORM=xcb
"$lumora" "$doc" > "$w/run.txt" 2>&1 &
pid=$!
wid=""
x_answer_first_run "$pid" 'sheet.qvd'
wid=$(find_window 'sheet.qvd')
[ -n "$wid" ] || { echo "FRAME none" > "$w/result.txt"; kill $pid; exit 0; }
echo "FRAME $wid" > "$w/result.txt"
xdotool windowsize --sync "$wid" 1000 900 2>/dev/null || true
x_focus "$wid"
# The sheet step: "ｵﾌﾞｼﾞｪｸﾄ" menu, "全面操作".
xdotool key alt+o; sleep 0.3; xdotool key a; sleep 1
import -window "$wid" "$w/sheet.png"
# Where the page is: the tall white block on the button-face surround.
read -r px py pw ph <<< "$(convert "$w/sheet.png" -depth 8 ppm:- | /usr/bin/python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
width, height = int(parts[1]), int(parts[2])
pixels = parts[4]
white = lambda x, y: pixels[3 * (y * width + x):3 * (y * width + x) + 3] == b"\xff\xff\xff"
def span(flags):
    # The longest run, gaps of up to 3 (the outlines) bridged.
    best, start, last = (0, 0), None, None
    for i, f in enumerate(flags):
        if not f: continue
        if start is None or i - last > 4: start = i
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
')"
echo "PAGE $px $py $pw $ph" >> "$w/result.txt"
# Label centres of the 3 x 8 grid of 63.5 x 33.9 mm from 7.2, 12.9 mm with
# 2.5 mm between the columns, on a 210 x 297 mm page.
at() { # label -> x y in the frame
    local i=$(( $1 - 1 )) c r
    c=$(( i % 3 )); r=$(( i / 3 ))
    echo $(( px + (72 + c * 660 + 317) * pw / 2100 )) $(( py + (129 + r * 339 + 169) * ph / 2970 ))
}
# Cut and paste from the Edit menu ("切り取り(&T)", "貼り付け(&P)").
xdotool mousemove --window "$wid" $(at 1) click 1; sleep 0.4
xdotool key alt+e; sleep 0.3; xdotool key t; sleep 0.5
xdotool mousemove --window "$wid" $(at 6) click 1; sleep 0.4
xdotool key alt+e; sleep 0.3; xdotool key p; sleep 0.5
import -window "$wid" "$w/pasted.png"
# The text step shows the current label.
xdotool key alt+o; sleep 0.3; xdotool key o; sleep 0.3; xdotool key m; sleep 1
echo "STEP $(xdotool getwindowname "$wid")" >> "$w/result.txt"
xdotool key ctrl+s; sleep 1
xdotool key ctrl+q
x_exit $pid
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
SH
    chmod +x "$w/run.sh"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$w/run.sh" "$lumora" "$w" "$w/sheet.qvd"
    # The labels whose saved set holds one text object (its record opens
    # with type 105).
    local labels
    labels=$(/usr/bin/python3 - "$w/sheet.qvd" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
print(" ".join(str(k) for k in range(1, 49) if struct.pack("<IIH", k, 1, 105) in data))
PY
)
    check "$(grep -c '^FRAME none' "$w/result.txt")" "0" "the 24-up document opens in the frame"
    check "$(grep -c '^PAGE 0 ' "$w/result.txt")" "0" "the sheet view shows the page"
    check "$labels" "6" "the saved document carries the text on label 6 only"
}
check_sheet_view_pick
x_done
