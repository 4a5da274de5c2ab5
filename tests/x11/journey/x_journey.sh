#!/usr/bin/env bash
# A user's road, shortened, on the real program from a fresh home: the start
# menu's purpose button, the first paper, a text typed in the text pane and
# pasted, link mode (the text bound to column A by the program's offer), three
# rows pasted into the link-text grid from xclip, Ctrl+P and the print button
# to the PDF printer, quit without saving. The PDF holds the three rows.
. "$(dirname "$0")/../lib.sh" "$@"
x_need xdotool xclip pdftotext Xvfb
x_check_dir
x_start 1280x1024x24
x_lumora_start "$home"
# A first run asks about updates before the start menu.
x_answer_first_run "$pid" '^トップメニュー$'
menu=$(find_window '^トップメニュー$' "$pid")
check "${menu:+menu}" "menu" "the start menu comes up"
# The first purpose button (宛名・表示ラベル) where the menu shows it.
x_file "$LUMORA_CHECK_DIR/topmenu.txt"
x_click "$(awk '$1 == "CTRL" && $2 == 2224 { print int(($3 + $5) / 2), int(($4 + $6) / 2) }' \
    "$LUMORA_CHECK_DIR/topmenu.txt")"
dlg=$(find_window '^用紙の選択$' "$pid")
check "${dlg:+paper}" "paper" "the purpose button opens the paper dialog"
# The paper by its product number.
x_focus "$dlg"
xdotool type --delay 20 L24A4
xdotool key Return
frame=$(find_window '^Lumora - ' "$pid")
check "${frame:+frame}" "frame" "the paper dialog's OK gives the frame"
[ -n "$frame" ] || x_done
x_focus "$frame"
# The text step ("ｵﾌﾞｼﾞｪｸﾄ", its guide submenu, "文字"): the text typed over
# the pane's prompt, then "新規に貼り付ける=>" above the pages.
x_file "$LUMORA_CHECK_DIR/guide.txt"
rm -f "$LUMORA_CHECK_DIR/pane-$X_STEP_TEXT.txt"
x_menu alt+o o m
x_file "$LUMORA_CHECK_DIR/pane-$X_STEP_TEXT.txt"
x_act "$frame" x_click "$(x_ctrl $X_STEP_TEXT 2022)"
x_act "$frame" xdotool key ctrl+a
x_act "$frame" xdotool type --delay 60 'Label'
x_act "$frame" x_click "$(x_ctrl $X_STEP_TEXT 2006)"
# "ﾘﾝｸ機能を使用する": Yes to binding the text to a column by itself.
x_menu alt+l l
ask=$(find_window '^Lumora$' "$pid")
check "${ask:+ask}" "ask" "link mode offers to bind the text"
if [ -n "$ask" ]; then
    x_focus "$ask"
    xdotool key alt+y
    x_gone "$ask"
fi
x_focus "$frame"
# The link-text step; A1 current (a click into the grid, Ctrl+A), the rows
# pasted from the desktop's clipboard.
rm -f "$LUMORA_CHECK_DIR/pane-$X_STEP_LINKTEXT.txt"
x_menu alt+l t
x_file "$LUMORA_CHECK_DIR/pane-$X_STEP_LINKTEXT.txt"
printf 'Alpha\nBravo\nCharlie\n' | xclip -selection clipboard 2> /dev/null
grid=$(x_ctrl $X_STEP_LINKTEXT 1000)
check "${grid:+grid}" "grid" "the link-text step shows its grid"
x_act "$frame" x_click "$grid"
x_act "$frame" xdotool key ctrl+a
x_act "$frame" xdotool key ctrl+v
x_grab root "$tmp/pasted.png"
# Ctrl+P shows the print step; "印刷実行" prints to the PDF printer.
rm -f "$LUMORA_CHECK_DIR/pane-$X_STEP_PRINT.txt"
xdotool key ctrl+p
x_file "$LUMORA_CHECK_DIR/pane-$X_STEP_PRINT.txt"
x_click "$(x_ctrl $X_STEP_PRINT 2071)"
x_wait sh -c '[ -n "$(find "$0" -maxdepth 2 -name "*.pdf")" ]' "$home"
pdf=$(find "$home" -maxdepth 2 -name '*.pdf' | head -1)
# The printer has written it all once the file stops growing.
[ -n "$pdf" ] && x_steady "$pdf"
text=$( [ -n "$pdf" ] && pdftotext -f 1 -l 1 "$pdf" - 2>/dev/null)
check "$(printf '%s\n' "$text" | grep -cxE 'Alpha|Bravo|Charlie')" "3" "the printed PDF holds the three pasted rows"
# A fresh home has no documents folder: the program says where the PDF went.
note=$(find_window '^Lumora$' "$pid")
check "${note:+notice}" "notice" "the PDF's place is told at once"
if [ -n "$note" ]; then
    x_focus "$note"
    xdotool key Return
    x_gone "$note"
fi
x_focus "$frame"
xdotool key ctrl+q
# Not saved: No to the question, once it comes.
asked_or_ended() {
    ask=$(x_window_now '^Lumora$' "$pid")
    [ -n "$ask" ] || ! kill -0 "$pid" 2>/dev/null
}
x_wait asked_or_ended
if [ -n "$ask" ]; then
    x_focus "$ask"
    xdotool key alt+n
fi
x_exit "$pid"
check "$(kill -0 "$pid" 2>/dev/null && echo running || echo ended)" "ended" "the program ends on Ctrl+Q"
wait "$pid"
check "$?" "0" "the program then ends with status 0"
x_done
