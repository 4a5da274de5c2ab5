#!/usr/bin/env bash
# The paper dialog from the frame's new-document-by-paper command (Ctrl+N):
# it opens on the first purpose's papers, a click picks the first paper,
# Enter confirms, and the frame has a new document on that paper, whose
# information the view menu then shows. (The start menu's first purpose
# button opens the same dialog with that purpose preset:
# start/start_menu_paper.sh.)
. "$(dirname "$0")/../lib.sh" "$@"
read -r bx by <<< "$(x_base_units)"
x_lumora_home "$home"
x_start
x_open
# The paper information: View menu, "用紙情報を表示(&I)", photographed once
# it stands still, then closed.
paper_info() { # picture -> 0 when the information window came up
    local info
    x_focus "$frame"
    x_menu alt+v i
    info=$(find_window '^用紙情報$' "$pid")
    [ -n "$info" ] || return 1
    x_settled "$info"
    x_grab "$info" "$1"
    x_focus "$info"
    xdotool key Escape
    x_gone "$info"
}
# That of the document the frame starts with.
paper_info "$tmp/info0.png"
x_focus "$frame"
xdotool key ctrl+n
dlg=$(find_window '^用紙の選択$' "$pid")
check "${dlg:+shown}" "shown" "Ctrl+N in the frame opens the paper dialog"
if [ -n "$dlg" ]; then
    x_focus "$dlg"
    x_grab "$dlg" "$tmp/dialog.png"
    # The first line of the paper list (dialog units 8,140 .. 120,232).
    # Enter once the list shows the paper picked.
    x_act "$dlg" xdotool mousemove --window "$dlg" $(((8 + 30) * bx / 4)) $(((140 + 4) * by / 8)) click 1
    xdotool key Return
    check "$(x_gone "$dlg" && echo closed)" "closed" "a click on the first paper and Enter close the paper dialog"
fi
check "$(paper_info "$tmp/info.png" && echo shown)" "shown" "the new document's paper information opens from the view menu"
x_focus "$frame"
xdotool key ctrl+q
# A new document with no change closes without a question.
x_reap "$pid"
check "$status" "0" "the program ends after the new document"
# The information shown is another paper's than the starting document's.
changed=$(compare -metric AE "$tmp/info0.png" "$tmp/info.png" null: 2>&1 || true)
check "$([ "${changed%% *}" -gt 0 ] 2>/dev/null && echo changed)" "changed" "the new document stands on the chosen paper (its information differs)"
x_done
