#!/usr/bin/env bash
# A user's road, shortened, on the real program from a fresh home: the start
# menu's purpose button, the first paper, a text typed in the text pane and
# pasted, link mode (the text bound to column A by the program's offer), three
# rows pasted into the link-text grid from xclip, Ctrl+P and the print button
# to the PDF printer, quit without saving. The PDF holds the three rows.
. "$(dirname "$0")/lib.sh" "$@"
check_x_journey() {
    local w
    w=$(mktemp -d)
    mkdir -p "$w/home"
    cat > "$w/run.sh" <<'SH'
#!/usr/bin/env bash
set -u
lumora=$1; w=$2; bx=$3; by=$4
export HOME=$w/home XDG_CONFIG_HOME=$w/home/.config XDG_DATA_HOME=$w/home/.local/share QT_QPA_PLATFORM=xcb
. "$w/xwin.sh"
"$lumora" > "$w/run.txt" 2>&1 &
pid=$!
# A first run asks about updates before the start menu.
ask=$(find_window '自動アップデートの確認')
[ -n "$ask" ] && { x_focus "$ask"; xdotool key Return; }
menu=$(find_window '^トップメニュー$')
echo "MENU ${menu:-none}" > "$w/result.txt"
[ -n "$menu" ] && xdotool mousemove --window "$menu" 60 290 click 1
dlg=$(find_window '^用紙の選択$')
echo "PAPER ${dlg:-none}" >> "$w/result.txt"
if [ -n "$dlg" ]; then
    x_focus "$dlg"
    xdotool mousemove --window "$dlg" $(( (8 + 30) * bx / 4 )) $(( (140 + 4) * by / 8 )) click 1
    sleep 0.3; xdotool key Return
fi
wid=$(find_window '^Lumora - ')
echo "FRAME ${wid:-none}" >> "$w/result.txt"
[ -n "$wid" ] || { kill $pid; exit 0; }
xdotool windowsize --sync "$wid" 1000 720 2>/dev/null || true
x_focus "$wid"
# The text step ("ｵﾌﾞｼﾞｪｸﾄ", its guide submenu, "文字"): the text typed over
# the pane's prompt, then "新規に貼り付ける=>" above the pages.
xdotool key alt+o; sleep 0.3; xdotool key o; sleep 0.3; xdotool key m; sleep 0.8
xdotool mousemove --window "$wid" 235 395 click 1; sleep 0.3
xdotool key ctrl+a; sleep 0.2
xdotool type --delay 60 'Label'; sleep 0.3
xdotool mousemove --window "$wid" 180 295 click 1; sleep 0.8
# "ﾘﾝｸ機能を使用する": Yes to binding the text to a column by itself.
xdotool key alt+l; sleep 0.3; xdotool key l; sleep 1
ask=$(find_window '^Lumora$')
echo "ASK ${ask:-none}" >> "$w/result.txt"
[ -n "$ask" ] && { x_focus "$ask"; xdotool key alt+y; sleep 0.8; }
x_focus "$wid"
# The link-text step; A1 current (a click into the grid, Ctrl+A), the rows
# pasted from the desktop's clipboard.
xdotool key alt+l; sleep 0.3; xdotool key t; sleep 0.8
printf 'Alpha\nBravo\nCharlie\n' | xclip -selection clipboard
xdotool mousemove --window "$wid" 200 420 click 1; sleep 0.3
xdotool key ctrl+a; sleep 0.3
xdotool key ctrl+v; sleep 0.8
# Ctrl+P shows the print step; "印刷実行" prints to the PDF printer.
xdotool key ctrl+p; sleep 1.5
xdotool mousemove --window "$wid" 228 297 click 1
for _ in $(seq 100); do ls "$w"/home/*.pdf "$w"/home/*/*.pdf > /dev/null 2>&1 && break; sleep 0.1; done
sleep 1
x_focus "$wid"
xdotool key ctrl+q; sleep 1
ask=$(xdotool search --onlyvisible --name '^Lumora$' 2>/dev/null | head -1 || true)
[ -n "$ask" ] && { x_focus "$ask"; xdotool key alt+n; }
x_exit $pid
kill -0 $pid 2>/dev/null && { echo "STILL RUNNING" >> "$w/result.txt"; kill $pid; }
wait $pid; echo "EXIT $?" >> "$w/result.txt"
SH
    chmod +x "$w/run.sh"
    cp "$X11_DIR/xwin.sh" "$w/xwin.sh"
    local bx by pdf text
    read -r _ bx by <<< "$(QT_QPA_PLATFORM=offscreen "$demo" --base-units)"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$w/run.sh" "$lumora" "$w" "$bx" "$by"
    pdf=$(ls "$w"/home/*.pdf "$w"/home/*/*.pdf 2>/dev/null | head -1 || true)
    check "$(grep -c ' none$' "$w/result.txt")" "0" "the start menu, the paper dialog, the frame and the link question come up"
    text=$( [ -n "$pdf" ] && pdftotext -f 1 -l 1 "$pdf" - 2>/dev/null || true)
    check "$(printf '%s\n' "$text" | grep -cxE 'Alpha|Bravo|Charlie')" "3" "the printed PDF holds the three pasted rows"
    check "$(tail -1 "$w/result.txt")" "EXIT 0" "the program then ends with status 0"
    [ "${X11_KEEP:-0}" = 1 ] || rm -rf "$w"
}
check_x_journey
x_done
