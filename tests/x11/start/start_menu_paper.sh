#!/usr/bin/env bash
# From the start menu too: its first purpose button opens the paper dialog
# (filtered by that purpose), the first paper and Enter give the frame a new
# document on it.
. "$(dirname "$0")/../lib.sh" "$@"
read -r bx by <<< "$(x_base_units)"
x_start
# A fresh home: the first-run question, then the start menu.
x_lumora_start "$home"
x_answer_first_run "$pid" '^トップメニュー$'
menu=$(find_window '^トップメニュー$' "$pid")
check "${menu:+shown}" "shown" "a fresh start shows the start menu"
# Purpose button "01" stands at 30,260 of the menu's face.
[ -n "$menu" ] && xdotool mousemove --window "$menu" 60 290 click 1
dlg=$(find_window '^用紙の選択$' "$pid")
check "${dlg:+shown}" "shown" "its first purpose button opens the paper dialog"
if [ -n "$dlg" ]; then
    x_focus "$dlg"
    # The first line of the paper list (dialog units 8,140 .. 120,232).
    x_act "$dlg" xdotool mousemove --window "$dlg" $(((8 + 30) * bx / 4)) $(((140 + 4) * by / 8)) click 1
    xdotool key Return
fi
frame=$(find_window '^Lumora - ' "$pid")
check "${frame:+shown}" "shown" "the first paper and Enter bring up the frame with a new document"
[ -n "$frame" ] && { x_focus "$frame"; xdotool key ctrl+q; }
x_reap "$pid"
check "$status" "0" "the program then ends with status 0"
x_done
