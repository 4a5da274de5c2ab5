#!/usr/bin/env bash
# The merge grid.
# Three rows typed into the link-text step's grid, a text bound to column A in
# the link setting dialog, and the PDF printer's page: three labels, one row each.
. "$(dirname "$0")/lib.sh" "$@"
cp "$X11_DIR/regset.py" "$tmp/regset.py"
check_link_text_merge_print() {
    local w
    w=$(mktemp -d)
    mkdir -p "$w/home/.config/Lumora"
    /usr/bin/python3 "$tmp/regset.py" "$w/home/.config/Lumora/HKEY_CURRENT_USER.reg" ENVObject \
        ShowTopMenu=dword:0 AutoUpdate=dword:0 RssEnable=dword:0 GridEnable=dword:0
    # One unbound text on the first label only, printed front side, one copy.
    /usr/bin/python3 - "$w/link.qvd" <<'PY'
import os, struct, sys
sys.path.insert(0, os.path.join(os.getcwd(), "tests/fixtures/document"))
import docfile
from docfile import records
text = records.Rec()
records.common(text, 105, 10, 144, "テキスト1", rect=(20, 10, 600, 110), angle=0, lock=0,
               color1=0, color2=0xFFFFFF, frame=0, shape=0, link=-1)
records.text_record(text, 144, 120, text="Text", style=0, vertical=0, even=0, anchor=(20, 10))
data = docfile.document(144, "FormData\\product\\L24A4.qvg",
                        [(n, [text] if n == 1 else [], 0) for n in range(1, 25)])
default = docfile.print_settings(144)
plain = (struct.pack("<iiBBBI", 0, 0, 0, 0, 0, 1) + struct.pack("<I", 1) +
         struct.pack("<IIHB", 1, 0, 1, 0) + default[30:])
open(sys.argv[1], "wb").write(data[:-len(default)] + plain)
PY
    cat > "$w/run.sh" <<'SH'
#!/usr/bin/env bash
set -u
lumora=$1; w=$2
export HOME=$w/home XDG_CONFIG_HOME=$w/home/.config XDG_DATA_HOME=$w/home/.local/share QT_QPA_PLATFORM=xcb
"$lumora" "$w/link.qvd" > "$w/run.txt" 2>&1 &
pid=$!
wid=""
wid=$(find_window 'link.qvd')
[ -n "$wid" ] || { echo "FRAME none" > "$w/result.txt"; kill $pid; exit 0; }
xdotool windowsize --sync "$wid" 1000 720 2>/dev/null || true
x_focus "$wid"
# "リンク機能": show the link text, then switch link mode on without
# letting it bind the objects by itself.
x_act "$wid" x_menu alt+l t
x_act "$wid" x_menu alt+l l
ask=$(xdotool search --onlyvisible --name '^Lumora$' 2>/dev/null | head -1 || true)
[ -n "$ask" ] && { x_focus "$ask"; xdotool key alt+n; sleep 0.8; }
# A click into the grid gives it the keys; Ctrl+A makes A1 current.
x_act "$wid" xdotool mousemove --window "$wid" 200 420 click 1
x_act "$wid" xdotool key ctrl+a
for row in Alpha Bravo Charlie; do xdotool type --delay 60 "$row"; xdotool key Return; sleep 0.3; done
import -window "$wid" "$w/typed.png"
# "リンクの関連付け設定": the object is chosen, column A is taken with the
# keys, then "<=関連付け" and OK.
x_act "$wid" x_menu alt+l b
dlg=$(xdotool search --onlyvisible --name '^リンク設定$' 2>/dev/null | head -1 || true)
echo "DIALOG ${dlg:-none}" > "$w/result.txt"
if [ -n "$dlg" ]; then
    x_focus "$dlg"
    # Column A heads the right list; the buttons sit between the lists and
    # at the bottom right.
    xdotool mousemove --window "$dlg" 440 73 click 1; sleep 0.3
    xdotool mousemove --window "$dlg" 332 127 click 1; sleep 0.3
    import -window "$dlg" "$w/bound.png"
    xdotool mousemove --window "$dlg" 367 298 click 1; sleep 0.5
fi
x_focus "$wid"
xdotool key ctrl+s; sleep 1
xdotool key ctrl+q
x_exit $pid
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
rm -rf "$w/home/Documents"; mkdir -p "$w/home/Documents"
XDG_DOCUMENTS_DIR=$w/home/Documents timeout 60 "$lumora" /p "$w/link.qvd" > "$w/print.txt" 2>&1
echo "PRINT $?" >> "$w/result.txt"
SH
    chmod +x "$w/run.sh"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$w/run.sh" "$lumora" "$w"
    local pdf text
    pdf=$(ls "$w"/home/Documents/*.pdf 2>/dev/null | head -1)
    check "$(sed -n 's/^DIALOG \([0-9]*\).*/found/p' "$w/result.txt")" "found" "the link setting dialog opens from the menu"
    check "$(grep -c '^PRINT 0' "$w/result.txt")" "1" "the merged document prints"
    text=$( [ -n "$pdf" ] && pdftotext -f 1 -l 1 "$pdf" - 2>/dev/null || true)
    check "$(printf '%s\n' "$text" | grep -cxE 'Alpha|Bravo|Charlie')" "3" "pdftotext finds the three typed rows, one on each of three labels"
    [ "${X11_KEEP:-0}" = 1 ] || rm -rf "$w"
}
check_link_text_merge_print
x_done
