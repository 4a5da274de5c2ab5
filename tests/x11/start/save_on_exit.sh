#!/usr/bin/env bash
# Leaving Lumora with an edited document, as a user does it on a real X
# server: Ctrl+Q brings the save question; キャンセル keeps the window and
# the edit, いいえ ends the program with the file as it was, はい writes it.
# The pictures of the question stay in build/tests/x11/save_on_exit.
. "$(dirname "$0")/../lib.sh" "$@"
x_out
# A document with one text on every label.
doc=$tmp/doc.qvd
x_doc "$doc" --texts
original=$(md5sum < "$doc")
x_start
# A returning user's profile, written again before each start, so that
# every run lays out its frame and bars alike (a run stores their places
# for the next).
fresh_profile() {
    rm -rf "$home/.config/Lumora"
    x_lumora_home "$home"
}
# Starts the program on the document, empties the first label with the
# sheet step's "選択面を削除" and presses Ctrl+Q. Sets pid and frame.
start_edit_quit() { # name
    fresh_profile
    x_open "$doc" 1000x720
    x_settled "$frame"
    # The document opens on the sheet step with label 1 selected; the
    # pane's delete button sits at the same place in a frame of this size.
    x_act "$frame" xdotool mousemove --window "$frame" 168 329 click 1
    x_grab "$frame" "$out/edited-$1.png"
    xdotool key ctrl+q
}
question=''

# ---- Cancel, then No -----------------------------------------------------------------------
start_edit_quit cancel-no
box=$(find_window '^Lumora$' "$pid")
check "$([ -n "$box" ] && echo asked)" "asked" "Ctrl+Q after an edit asks the save question"
if [ -n "$box" ]; then
    x_grab "$box" "$out/save-question.png"
    x_grab root "$out/save-question-screen.png"
    question=$(xdotool getwindowname "$box")
    x_focus "$box"
    xdotool key Escape
    check "$(x_gone "$box" && echo gone)" "gone" "キャンセル closes the question"
    # A program that took キャンセル for a quit would be on its way out by
    # the time its frame has been painted again.
    x_settled "$frame"
    check "$(kill -0 "$pid" 2>/dev/null && echo running)" "running" "キャンセル keeps the program"
    check "$(xdotool search --onlyvisible --name 'doc\.qvd' 2>/dev/null | grep -cx "$frame")" "1" \
        "キャンセル keeps the window"
    # Asked again, No this time.
    x_focus "$frame"
    xdotool key ctrl+q
    box=$(find_window '^Lumora$' "$pid")
    check "$([ -n "$box" ] && echo asked)" "asked" "the edit is still there to ask about"
    if [ -n "$box" ]; then
        x_focus "$box"
        xdotool key alt+n
    fi
fi
x_reap "$pid"
check "$status" "0" "いいえ ends the program with status 0"
check "$(md5sum < "$doc")" "$original" "いいえ leaves the file untouched"

# ---- Yes -----------------------------------------------------------------------------------
start_edit_quit yes
box=$(find_window '^Lumora$' "$pid")
check "$([ -n "$box" ] && echo asked)" "asked" "the question comes again on the next run"
if [ -n "$box" ]; then
    x_focus "$box"
    xdotool key alt+y
fi
x_reap "$pid"
check "$status" "0" "はい ends the program with status 0"
check "$([ "$(md5sum < "$doc")" != "$original" ] && echo written)" "written" "はい writes the file"
# What was written is a document without the deleted objects: opening it
# and leaving at once asks nothing.
fresh_profile
X_FRAME='doc\.qvd' x_lumora "$home" "$doc"
check "$([ -n "$frame" ] && echo opened)" "opened" "the written file opens"
if [ -n "$frame" ]; then
    x_focus "$frame"
    x_settled "$frame"
    xdotool key ctrl+q
fi
x_reap "$pid"
check "$status" "0" "an unchanged document ends without a question"
echo "question window: ${question:-none}"
x_done
