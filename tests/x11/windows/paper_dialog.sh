#!/usr/bin/env bash
# The paper dialog from the frame's new-document-by-paper command (Ctrl+N):
# it opens on the first purpose's papers, a click picks the first paper,
# Enter confirms, and the frame has a new document on that paper, whose
# information the view menu then shows. (The start menu's first purpose
# button opens the same dialog with that purpose preset; until the start
# menu is in the program the check starts from the frame's command.)
. "$(dirname "$0")/../lib.sh" "$@"
cp "$X11_DIR/regset.py" "$tmp/regset.py"
paper_dialog_checks() {
    local w
    w=$(mktemp -d)
    mkdir -p "$w/home/.config/Lumora"
    /usr/bin/python3 "$tmp/regset.py" "$w/home/.config/Lumora/HKEY_CURRENT_USER.reg" ENVObject ShowTopMenu=dword:0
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
frame=$(find_window '^Lumora - ')
echo "FRAME ${frame:-none}" > "$out/paper.txt"
x_focus "$frame"
# The paper information of the document the frame starts with.
x_menu alt+v i
info0=$(find_window '^用紙情報$')
if [ -n "$info0" ]; then
    x_settled "$info0"; import -window "$info0" "$out/info0.png"
    x_focus "$info0"; xdotool key Escape; x_gone "$info0"
fi
x_focus "$frame"
xdotool key ctrl+n
dlg=$(find_window '^用紙の選択$')
echo "DIALOG ${dlg:-none}" >> "$out/paper.txt"
if [ -n "$dlg" ]; then
    x_focus "$dlg"
    import -window "$dlg" "$out/dialog.png"
    # The first line of the paper list (dialog units 8,140 .. 120,232).
    # Enter once the list shows the paper picked.
    x_act "$dlg" xdotool mousemove --window "$dlg" $(( (8 + 30) * bx / 4 )) $(( (140 + 4) * by / 8 )) click 1
    xdotool key Return
    x_gone "$dlg" || echo "STILL OPEN" >> "$out/paper.txt"
fi
# The paper information of the new document: View menu, "用紙情報を表示(&I)".
x_focus "$frame"
x_menu alt+v i
info=$(find_window '^用紙情報$')
echo "INFO ${info:-none}" >> "$out/paper.txt"
if [ -n "$info" ]; then
    x_settled "$info"; import -window "$info" "$out/info.png"
    x_focus "$info"; xdotool key Escape
fi
x_focus "$frame"
xdotool key ctrl+q; sleep 0.5
# A new document with no change closes without a question.
x_exit $pid
kill -0 $pid 2>/dev/null && { echo "STILL RUNNING" >> "$out/paper.txt"; kill $pid; }
wait $pid; echo "EXIT $?" >> "$out/paper.txt"
SH
    chmod +x "$w/run.sh"
    cp "$X11_DIR/xwin.sh" "$w/xwin.sh"
    read -r _ bx by <<< "$(QT_QPA_PLATFORM=offscreen "$demo" --base-units)"
    xvfb-run -a "$w/run.sh" "$X_BUILD/bin/Lumora" "$w" "$bx" "$by"
    check "$(grep -c '^DIALOG none' "$w/paper.txt")" "0" "Ctrl+N in the frame opens the paper dialog"
    check "$(grep -c 'STILL OPEN' "$w/paper.txt")" "0" "a click on the first paper and Enter close the paper dialog"
    check "$(grep -c '^INFO none' "$w/paper.txt")" "0" "the new document's paper information opens from the view menu"
    check "$(tail -1 "$w/paper.txt")" "EXIT 0" "the program ends after the new document"
    # The information shown is another paper's than the starting document's.
    local changed
    changed=$(compare -metric AE "$w/info0.png" "$w/info.png" null: 2>&1 || true)
    check "$( [ "${changed%% *}" -gt 0 ] 2>/dev/null && echo changed)" "changed" "the new document stands on the chosen paper (its information differs)"
    [ "${X11_KEEP:-0}" = 1 ] || rm -rf "$w"
}
paper_dialog_checks
x_done
