#!/usr/bin/env bash
# From the start menu too: its first purpose button opens the paper dialog
# (filtered by that purpose), the first paper and Enter give the frame a new
# document on it.
. "$(dirname "$0")/lib.sh" "$@"
start_menu_paper_checks() {
    local w
    w=$(mktemp -d)
    mkdir -p "$w/home"
    cat > "$w/run.sh" <<'SH'
#!/usr/bin/env bash
set -u
lumora=$1; out=$2; bx=$3; by=$4
export HOME=$out/home XDG_CONFIG_HOME=$out/home/.config QT_QPA_PLATFORM=xcb
. "$out/xwin.sh"
"$lumora" > "$out/lumora.txt" 2>&1 &
pid=$!
ask=$(find_window '自動アップデートの確認')
[ -n "$ask" ] && { x_focus "$ask"; xdotool key Return; }
menu=$(find_window '^トップメニュー$')
echo "MENU ${menu:-none}" > "$out/result.txt"
# Purpose button "01" stands at 30,260 of the menu's face.
[ -n "$menu" ] && xdotool mousemove --window "$menu" 60 290 click 1
dlg=$(find_window '^用紙の選択$')
echo "DIALOG ${dlg:-none}" >> "$out/result.txt"
if [ -n "$dlg" ]; then
    x_focus "$dlg"
    x_act "$dlg" xdotool mousemove --window "$dlg" $(( (8 + 30) * bx / 4 )) $(( (140 + 4) * by / 8 )) click 1
    xdotool key Return
fi
frame=$(find_window '^Lumora - ')
echo "FRAME ${frame:-none}" >> "$out/result.txt"
[ -n "$frame" ] && { x_focus "$frame"; xdotool key ctrl+q; }
x_exit $pid
kill -0 $pid 2>/dev/null && { echo "STILL RUNNING" >> "$out/result.txt"; kill $pid; }
wait $pid; echo "EXIT $?" >> "$out/result.txt"
SH
    chmod +x "$w/run.sh"
    cp "$X11_DIR/xwin.sh" "$w/xwin.sh"
    read -r _ bx by <<< "$(QT_QPA_PLATFORM=offscreen "$demo" --base-units)"
    xvfb-run -a "$w/run.sh" "$X_BUILD/bin/Lumora" "$w" "$bx" "$by"
    check "$(grep -c '^MENU none' "$w/result.txt")" "0" "a fresh start shows the start menu"
    check "$(grep -c '^DIALOG none' "$w/result.txt")" "0" "its first purpose button opens the paper dialog"
    check "$(grep -c '^FRAME none' "$w/result.txt")" "0" "the first paper and Enter bring up the frame with a new document"
    check "$(tail -1 "$w/result.txt")" "EXIT 0" "the program then ends with status 0"
    [ "${X11_KEEP:-0}" = 1 ] || rm -rf "$w"
}
start_menu_paper_checks
x_done
