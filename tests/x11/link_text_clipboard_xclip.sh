#!/usr/bin/env bash
# The merge grid's clipboard with another program (xclip): a block copied
# in the grid reads back through Python's csv module (excel-tab) as the same
# cells, and text that xclip puts there pastes into the grid and is saved in
# the document's merge table.
. "$(dirname "$0")/lib.sh" "$@"
cp "$X11_DIR/regset.py" "$tmp/regset.py"
check_link_text_clipboard_xclip() {
    local w
    w=$(mktemp -d)
    mkdir -p "$w/home/.config/Lumora"
    /usr/bin/python3 "$tmp/regset.py" "$w/home/.config/Lumora/HKEY_CURRENT_USER.reg" ENVObject \
        ShowTopMenu=dword:0 AutoUpdate=dword:0 RssEnable=dword:0 GridEnable=dword:0
    # A document in link mode whose table holds A1:B3, one cell with a tab.
    /usr/bin/python3 - "$w/clip.qvd" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(os.getcwd(), "tests/fixtures/document"))
import docfile
cells = {(0, 0): "a1", (1, 0): "b1", (0, 1): "東京", (1, 1): "x\ty", (0, 2): "a3", (1, 2): "b3"}
data = docfile.document(144, "FormData\\product\\L24A4.qvg", [(n, [], 0) for n in range(1, 25)],
                        cells=cells, link_mode=1)
open(sys.argv[1], "wb").write(data)
PY
    cat > "$w/run.sh" <<'SH'
#!/usr/bin/env bash
set -u
lumora=$1; w=$2
export HOME=$w/home XDG_CONFIG_HOME=$w/home/.config XDG_DATA_HOME=$w/home/.local/share QT_QPA_PLATFORM=xcb
"$lumora" "$w/clip.qvd" > "$w/run.txt" 2>&1 &
pid=$!
wid=""
wid=$(find_window 'clip.qvd')
[ -n "$wid" ] || { echo "FRAME none" > "$w/result.txt"; kill $pid; exit 0; }
echo "FRAME $wid" > "$w/result.txt"
xdotool windowsize --sync "$wid" 1000 720 2>/dev/null || true
x_focus "$wid"
# "リンク機能" > link text: the document is in link mode, so the grid shows.
x_act "$wid" x_menu alt+l t
# A click gives the grid the keys; Ctrl+A makes A1 current, the arrows
# collapse the selection onto it and Shift widens it to A1:B3.
x_act "$wid" xdotool mousemove --window "$wid" 200 420 click 1
x_act "$wid" xdotool key ctrl+a
x_act "$wid" xdotool key Right Left
x_act "$wid" xdotool key shift+Right shift+Down shift+Down
xdotool key ctrl+c; sleep 0.5
xclip -o -selection clipboard > "$w/copied.txt" 2>/dev/null
# Another program's text, pasted at D5.
printf 'P1\tQ1\nP2\t"R\tS"\n' | xclip -i -selection clipboard; sleep 0.3
x_act "$wid" xdotool key Down Down Down Down Right Right Right
x_act "$wid" xdotool key ctrl+v
xdotool key ctrl+s; sleep 1
xdotool key ctrl+q
x_exit $pid
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
SH
    chmod +x "$w/run.sh"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$w/run.sh" "$lumora" "$w"
    local copied saved
    copied=$(/usr/bin/python3 - "$w/copied.txt" <<'PY' 2>&1
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8"), dialect="excel-tab"))
want = [["a1", "b1"], ["東京", "x\ty"], ["a3", "b3"]]
print("same" if rows == want else "got %r" % rows)
PY
)
    # The saved merge table: after the 40-byte header and the paper path, 26
    # columns of 1001 cells, each a WORD length with its NUL and the bytes.
    saved=$(/usr/bin/python3 - "$w/clip.qvd" <<'PY' 2>&1
import struct, sys
data = open(sys.argv[1], "rb").read()
pos = 40
n = data[pos]; pos += 1
if n == 0xFF:
    n = struct.unpack_from("<H", data, pos)[0]; pos += 2
pos += n
cells = {}
for c in range(26):
    for r in range(1001):
        size = struct.unpack_from("<H", data, pos)[0]; pos += 2
        if size > 1:
            cells[(c, r)] = data[pos:pos + size].rstrip(b"\0").decode("cp932")
            pos += size
want = {(0, 0): "a1", (1, 0): "b1", (0, 1): "東京", (1, 1): "x\ty", (0, 2): "a3",
        (1, 2): "b3", (3, 4): "P1", (4, 4): "Q1", (3, 5): "P2", (4, 5): "R\tS"}
got = {k: v for k, v in cells.items() if k[1] < 1000}
print("same" if got == want else "got %r" % sorted(got.items()))
PY
)
    check "$(sed -n 's/^FRAME \([0-9]*\).*/found/p' "$w/result.txt")" "found" "the merge document opens"
    check "$copied" "same" "a block copied in the grid reads back through xclip and csv (excel-tab)"
    check "$saved" "same" "text put on the clipboard by xclip pastes into the grid and is saved"
    [ "${X11_KEEP:-0}" = 1 ] || rm -rf "$w"
}
check_link_text_clipboard_xclip
x_done
