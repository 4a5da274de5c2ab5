#!/usr/bin/env bash
# The window manager closes the frame while a pop-up menu of the label view
# is up (a right click on an empty spot, then WM_DELETE_WINDOW): the menu
# goes first and the close goes through the save question as every way out
# does. Unchanged, the program ends with status 0 and nothing on screen;
# edited, the question comes, キャンセル keeps the window, いいえ ends it. A
# close over a modal dialog waits for the dialog.
# Several rounds of each (X11_ROUNDS), for a fault that showed about every
# other time.
. "$(dirname "$0")/../lib.sh" "$@"
rounds=${X11_ROUNDS:-4}
x_lumora_home "$home"
x_doc "$tmp/doc.qvd" --texts
x_start 1280x1024x24
x_check_dir

# Starts the program on the document; sets pid, frame and the view's
# corner to right-click (beside the labels, inside the view).
start() {
    x_lumora "$home" "$tmp/doc.qvd"
    [ -n "$frame" ] || return 1
    x_file "$LUMORA_CHECK_DIR/guide.txt" || return 1
    x_step $X_STEP_LAYOUT || return 1
    read -r vl vt vr vb <<< "$(x_view $X_STEP_LAYOUT)"
    [ -n "${vb:-}" ] || return 1
    spot="$((vr - 30)) $((vb - 30))"
}
# A right click on the spot and a wait for the menu: one window more.
popup() {
    local before
    before=$(x_windows)
    read -r x y <<< "$spot"
    xdotool mousemove "$x" "$y" click 3
    x_wait x_more_windows "$before"
}
close_frame() { /usr/bin/python3 "$X11_DIR/wm_close.py" "$frame"; }
# The menu, the close over it, and the key that answers the save question.
menu_close_answer() { # key what-the-menu-check-says
    check "$(popup && echo up)" "up" "edited $round: $2"
    close_frame
    box=$(find_window '^Lumora$' "$pid")
    check "${box:+asked}" "asked" "edited $round: the close asks the save question"
    [ -n "$box" ] || return 1
    x_focus "$box"
    xdotool key "$1"
}

for ((round = 1; round <= rounds; round++)); do
    start || { check "no frame" "frame" "round $round: the frame and its view come up"; break; }
    check "$(popup && echo up)" "up" "round $round: the right click brings the pop-up menu"
    close_frame
    check "$(x_exit "$pid" && echo ended)" "ended" "round $round: the close ends the unchanged program"
    wait "$pid"
    check "$?" "0" "round $round: with status 0"
    check "$(x_windows)" "0" "round $round: no menu is left on screen"
done

for ((round = 1; round <= rounds; round++)); do
    start || { check "no frame" "frame" "edited $round: the frame comes up"; break; }
    # An edit: a new text, put on the label by the text step's button.
    x_step $X_STEP_TEXT
    x_act "$frame" x_click "$(x_ctrl $X_STEP_TEXT 2006)"
    menu_close_answer Escape "the right click brings the pop-up menu" || break
    x_gone "$box"
    # A program that took キャンセル for a quit would be on its way out by
    # the time its frame has been painted again.
    x_settled "$frame"
    check "$(kill -0 "$pid" 2>/dev/null && echo running)" "running" "edited $round: キャンセル keeps the program"
    # The menu again, and this time いいえ.
    menu_close_answer n "the menu comes up again" || break
    check "$(x_exit "$pid" && echo ended)" "ended" "edited $round: いいえ ends the program"
    wait "$pid"
    check "$?" "0" "edited $round: with status 0"
done
# The same close while a modal dialog is up (the open dialog, Ctrl+O): the
# toolkit drops a close of the window a dialog blocks; it is kept, and
# comes once the dialog is done.
for ((round = 1; round <= rounds; round++)); do
    start || { check "no frame" "frame" "dialog $round: the frame comes up"; break; }
    x_focus "$frame"
    xdotool key ctrl+o
    dlg=$(find_window '^開く$' "$pid")
    check "${dlg:+up}" "up" "dialog $round: Ctrl+O opens the open dialog"
    [ -n "$dlg" ] || break
    close_frame
    # The dialog has had the close once it has answered a key sent after
    # it: a letter in its name field shows.
    x_act "$dlg" xdotool type x
    check "$(kill -0 "$pid" 2>/dev/null && xdotool getwindowname "$dlg" 2>/dev/null)" "開く" \
        "dialog $round: the dialog stays while it runs"
    x_focus "$dlg"
    xdotool key Escape
    check "$(x_exit "$pid" && echo ended)" "ended" "dialog $round: the kept close ends the program after it"
    wait "$pid"
    check "$?" "0" "dialog $round: with status 0"
done
check "$(x_faults "$tmp/lumora.txt")" "" "no fault reported by the program"
x_done
