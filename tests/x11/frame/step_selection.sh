#!/usr/bin/env bash
# Every guide step entered with every kind of selection a user leaves
# behind: a new object made by a pane's 新規に貼り付ける=> (it stays
# selected), a picture pasted from the desktop's clipboard, two objects of
# different kinds, a locked object. After each step the program lives and
# the step's pane is accounted for and drawn.
#   frame/step_selection.sh BUILD [ROW...]   (rows: see make_selection; all by default)
. "$(dirname "$0")/../lib.sh" "$@"
x_need xdotool import Xvfb xclip convert
rows=("${X_ARGS[@]}")
[ ${#rows[@]} -gt 0 ] || rows=(none text effect circle rect line picture barcode qr mixed locked)
x_lumora_home "$home"
x_regset "$home" ENVObject GridEnable=dword:0
x_doc "$tmp/doc.qvd" --empty
convert -size 60x40 xc:'#3366cc' -fill '#ffcc00' -draw 'rectangle 10,10 50,30' "$tmp/pic.png"
x_check_dir
x_start 1280x1024x24
x_lumora "$home" "$tmp/doc.qvd"
[ -n "$frame" ] || { echo "FAIL: the frame did not come up"; exit 1; }
x_focus "$frame"
x_file "$LUMORA_CHECK_DIR/guide.txt" || { echo "FAIL: no guide account"; exit 1; }

alive() { kill -0 "$pid" 2>/dev/null; }
# A press on the label view's corner, beside the labels: the view takes the
# focus and nothing there is selected or moved.
view_corner() {
    local l t r b
    read -r l t r b <<< "$(x_view "$1")"
    xdotool mousemove $((r - 30)) $((t + 12)) click 1
}
paste_new() { # step [tab index] -> the pane's 新規に貼り付ける=> pressed
    x_step "$1" || return 1
    if [ -n "${2:-}" ]; then
        x_click "$(x_tab "$1" "$2")" || return 1
        x_account "$1" || return 1
    fi
    x_act "$frame" x_click "$(x_ctrl "$1" 2006)"
}
type_into() { # step control text
    x_click "$(x_ctrl "$1" "$2")" || return 1
    xdotool key ctrl+a
    xdotool type --delay 20 "$3"
    xdotool key Tab
}
make_selection() { # row -> that kind of object selected in label 1's view
    case $1 in
        none) x_step $X_STEP_TEXT && view_corner $X_STEP_TEXT ;;
        text) paste_new $X_STEP_TEXT ;;
        effect) paste_new $X_STEP_TEXT 1 ;;
        circle) paste_new $X_STEP_TEXT 2 ;;
        line) paste_new $X_STEP_FIGURE 0 ;;
        rect) paste_new $X_STEP_FIGURE 2 ;;
        barcode)
            x_step $X_STEP_FIGURE && x_click "$(x_tab $X_STEP_FIGURE 4)" &&
                x_account $X_STEP_FIGURE && type_into $X_STEP_FIGURE 2003 490123456789 &&
                x_act "$frame" x_click "$(x_ctrl $X_STEP_FIGURE 2006)" ;;
        qr)
            x_step $X_STEP_FIGURE && x_click "$(x_tab $X_STEP_FIGURE 5)" &&
                x_account $X_STEP_FIGURE && type_into $X_STEP_FIGURE 2003 "https://example.com/a" &&
                x_act "$frame" x_click "$(x_ctrl $X_STEP_FIGURE 2006)" ;;
        picture)
            xclip -selection clipboard -t image/png -i "$tmp/pic.png" &&
                x_step $X_STEP_PICTURE && view_corner $X_STEP_PICTURE &&
                x_act "$frame" xdotool key ctrl+v ;;
        mixed) paste_new $X_STEP_TEXT 0 && paste_new $X_STEP_FIGURE 2 &&
            view_corner $X_STEP_FIGURE && x_act "$frame" xdotool key ctrl+a ;;
        locked) paste_new $X_STEP_TEXT 0 && x_act "$frame" xdotool key ctrl+l ;;
        *) echo "unknown row $1"; return 1 ;;
    esac
}
# The save step opens Save As for a document of its own; a close of the
# dialog brings the frame back.
save_step() {
    local x y y2 dlg
    # The account names the buttons of panes; ⑦保存 stands between ⑥ and ⑧.
    read -r _ x y < <(grep "^$X_STEP_LAYOUT " "$LUMORA_CHECK_DIR/guide.txt")
    read -r _ _ y2 < <(grep "^$X_STEP_PRINT " "$LUMORA_CHECK_DIR/guide.txt")
    [ -n "${y:-}" ] && [ -n "${y2:-}" ] || return 1
    y=$(((y + y2) / 2))
    xdotool mousemove "$x" "$y" click 1
    dlg=$(find_window '名前を付けて保存' "$pid")
    [ -n "$dlg" ] || return 1
    x_focus "$dlg"
    xdotool key Escape
    x_gone "$dlg"
}
steps=($X_STEP_PAPER $X_STEP_BACKGROUND $X_STEP_TEXT $X_STEP_PICTURE $X_STEP_FIGURE
    $X_STEP_LAYOUT $X_GUIDE_SAVE $X_STEP_PRINT $X_STEP_LINKTEXT)
# Each pair starts from the selection just made, as a user who adds an
# object and goes straight on to another step.
for row in "${rows[@]}"; do
    for step in "${steps[@]}"; do
        make_selection "$row"
        check "$?" "0" "$row: the selection is made"
        alive || { echo "FAIL: the program died making $row"; fail=1; break 2; }
        if [ "$step" = "$X_GUIDE_SAVE" ]; then
            save_step
            check "$?" "0" "$row, then ⑦保存: Save As opens and closes"
        else
            x_step "$step"
            check "$?" "0" "$row, then step $step: its pane is accounted for"
            x_grab root "$tmp/screen.png"
            /usr/bin/python3 "$X_HERE/step_selection_check.py" \
                "$LUMORA_CHECK_DIR/pane-$step.txt" "$tmp/screen.png"
            check "$?" "0" "$row, then step $step: the pane is drawn"
        fi
        alive || { echo "FAIL: the program died on step $step with $row selected"; fail=1; break 2; }
    done
    # Back to an empty label for the next row (a locked object stays).
    x_step $X_STEP_TEXT && view_corner $X_STEP_TEXT && xdotool key ctrl+a Delete
done
faults=$(x_faults "$tmp/lumora.txt")
[ -z "$faults" ] || { echo "FAIL: $faults"; fail=1; }
x_done
