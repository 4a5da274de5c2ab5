#!/usr/bin/env bash
# A plain key answers a はい/いいえ box over the frame: a document of an
# older version with texts of automatic size, opened from the frame, asks
# whether to drop the automatic size. `n` answers いいえ, `y` はい: the box
# closes, the document comes up, and the answer shows in the file saved
# afterwards (the texts keep or lose it).
. "$(dirname "$0")/../lib.sh" "$@"
x_lumora_home "$home"
x_start
# The automatic-size byte of the first text record in a saved file: the
# record's three colours stand just before it.
autofit() { /usr/bin/python3 "$X_HERE/keys_no_answer.py" "$1"; }
for case in "n 1 いいえ" "y 0 はい"; do
    read -r key want answer <<< "$case"
    x_doc "$tmp/$key.qvd" --old
    x_lumora "$home"
    check "${frame:+shown}" "shown" "$key: the frame comes up"
    [ -n "$frame" ] || continue
    x_focus "$frame"
    xdotool key ctrl+o
    dlg=$(find_window '^開く$' "$pid")
    x_focus "$dlg"
    xdotool type --delay 20 "$tmp/$key.qvd"
    xdotool key Return
    box=$(find_window '^Lumora$' "$pid")
    check "${box:+asked}" "asked" "$key: the older document brings up the question"
    [ -n "$box" ] || continue
    x_focus "$box"
    xdotool key "$key"
    check "$(x_gone "$box" && echo closed)" "closed" "$key closes the はい/いいえ box"
    frame=$(find_window "$key.qvd" "$pid")
    check "${frame:+shown}" "shown" "$key: the document comes up"
    [ -n "$frame" ] || continue
    # Saved in this version's format under a new name, through the dialog.
    x_save_as "$frame" "$tmp/saved-$key.qvd" "$pid"
    check "$(autofit "$tmp/saved-$key.qvd")" "$want" "$key is $answer: the texts' automatic size is $want"
    x_focus "$frame"
    xdotool key ctrl+q
    x_exit "$pid"
done
check "$(x_faults "$tmp/lumora.txt")" "" "no fault reported by the program"
x_done
