#!/usr/bin/env bash
# The merge grid.
# Three rows typed into the link-text step's grid, a text bound to column A in
# the link setting dialog, and the PDF printer's page: three labels, one row each.
. "$(dirname "$0")/../lib.sh" "$@"
x_need pdftotext
x_lumora_home "$home" GridEnable=dword:0
# One unbound text on the first label only, printed front side, one copy.
doc=$tmp/link.qvd
x_doc "$doc" --design link-text
x_start
x_open "$doc" 1000x720
# "リンク機能": show the link text, then switch link mode on without
# letting it bind the objects by itself.
x_act "$frame" x_menu alt+l t
x_act "$frame" x_menu alt+l l
ask=$(x_window_now '^Lumora$' "$pid")
if [ -n "$ask" ]; then
    x_focus "$ask"
    xdotool key alt+n
    x_gone "$ask"
    x_focus "$frame"
fi
# A click into the grid gives it the keys; Ctrl+A makes A1 current.
x_act "$frame" xdotool mousemove --window "$frame" 200 420 click 1
x_act "$frame" xdotool key ctrl+a
for row in Alpha Bravo Charlie; do
    x_act "$frame" xdotool type --delay 60 "$row"
    x_act "$frame" xdotool key Return
done
x_grab "$frame" "$tmp/typed.png"
# "リンクの関連付け設定": the object is chosen, column A is taken with the
# keys, then "<=関連付け" and OK.
x_act "$frame" x_menu alt+l b
dlg=$(X_TIMEOUT=100 find_window '^リンク設定$' "$pid")
check "${dlg:+found}" "found" "the link setting dialog opens from the menu"
if [ -n "$dlg" ]; then
    x_focus "$dlg"
    # Column A heads the right list; the buttons sit between the lists and
    # at the bottom right.
    x_act "$dlg" xdotool mousemove --window "$dlg" 440 73 click 1
    x_act "$dlg" xdotool mousemove --window "$dlg" 332 127 click 1
    x_grab "$dlg" "$tmp/bound.png"
    xdotool mousemove --window "$dlg" 367 298 click 1
    x_gone "$dlg"
fi
x_focus "$frame"
x_save "$doc"
xdotool key ctrl+q
x_reap "$pid"
x_print "$doc"
check "$status" "0" "the merged document prints"
pdf=$(ls "$home"/Documents/*.pdf 2>/dev/null | head -1)
text=$([ -n "$pdf" ] && pdftotext -f 1 -l 1 "$pdf" - 2>/dev/null)
check "$(printf '%s\n' "$text" | grep -cxE 'Alpha|Bravo|Charlie')" "3" "pdftotext finds the three typed rows, one on each of three labels"
x_done
