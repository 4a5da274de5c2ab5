#!/usr/bin/env bash
# A keyboard user's session, 200 rounds (X11_ROUNDS): システムフィールドの設定
# from the file menu, the first field retyped, the dialog closed with Return
# (kept) or Escape (dropped) in turn, then keys typed in the frame. Every
# dialog opens and closes, the program keeps running without a fault, and
# the settings hold the last text kept, not the last one dropped; Return
# in the Save As dialog then saves the document.
. "$(dirname "$0")/../lib.sh" "$@"
rounds=${X11_ROUNDS:-200}
x_doc "$tmp/doc.qvd"
x_lumora_home "$home"
x_start
x_lumora "$home" "$tmp/doc.qvd"
[ -n "$frame" ] || { check "none" "frame" "the frame comes up"; x_done; }
# The first keys go to a frame that has taken the focus in and painted.
x_ready "$frame"
opened=0 closed=0 kept="" dropped=""
for ((i = 0; i < rounds; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    x_focus "$frame"
    x_menu alt+f y
    dlg=$(find_window '^システムフィールドの設定$' "$pid")
    [ -n "$dlg" ] || break
    opened=$((opened + 1))
    x_focus "$dlg"
    text=$(printf 'k%03d' "$i")
    xdotool key End
    xdotool key --repeat 12 BackSpace
    xdotool type --delay 10 "$text"
    if ((i % 2)); then
        xdotool key Return
        kept=$text
    else
        xdotool key Escape
        dropped=$text
    fi
    x_gone "$dlg" || break
    closed=$((closed + 1))
    # Keys in the frame: the view's own, with nothing selected.
    x_focus "$frame"
    xdotool type --delay 10 "xy"
    xdotool key Left Right Up Down Tab
done
check "$opened/$closed" "$rounds/$rounds" "every round opened the dialog and closed it by its key"
# Saved under a new name through the Save As dialog.
check "$(x_save_as "$frame" "$tmp/saved.qvd" "$pid" > /dev/null && echo saved)" "saved" \
    "the document is saved"
x_focus "$frame"
xdotool key ctrl+q
x_exit "$pid"
wait "$pid"
check "$?" "0" "the program then ends with status 0"
# The fields belong to the user's settings, written when the program ends.
settings=$(cat "$home"/.config/Lumora/*.reg 2>/dev/null)
check "$(grep -c "$kept" <<< "$settings")/$(grep -c "${dropped:-none}" <<< "$settings")" "1/0" \
    "the settings hold the text kept with Return ($kept), not the one dropped with Escape ($dropped)"
check "$(x_faults "$tmp/lumora.txt")" "" "no fault reported by the program"
x_done
