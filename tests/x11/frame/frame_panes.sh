#!/usr/bin/env bash
# The main frame on a real X server at one screen size: each guide step's
# pane and the paper guide are photographed, and what the program says it
# laid out (LUMORA_CHECK_DIR) is held against the screen: no pane control
# lies under another window or off the screen, every control can be
# scrolled into view and the pane really scrolls to its last one, and the
# template pane shows the templates we ship.
#
# From 1024x768 up the pane needs no sideways scrolling: on each step and on
# each tab of its sheet every control lies inside the visible column; and the
# sheet palette covers neither the pane nor the label (or sheet) beside it.
#
# usage: frame/frame_panes.sh BUILD [WIDTHxHEIGHT]   (1024x768 unless told)
# The pictures stay in build/tests/x11/frame_panes_WIDTHxHEIGHT.
. "$(dirname "$0")/../lib.sh" "$@"
size=${X_ARGS[0]:-1024x768}
width=${size%x*} height=${size#*x}
column=0
[ "$width" -ge 1024 ] && [ "$height" -ge 768 ] && column=1
x_out "frame_panes_$size"
x_check_dir "$out/grabs"
x_lumora_home "$home"
# A document on a shipped paper with a text on every label.
x_doc "$out/doc.qvd" --design texts
x_start "${width}x${height}x24"
x_open "$out/doc.qvd"
x_file "$LUMORA_CHECK_DIR/guide.txt" || x_fail "the frame gave no account of its guide"
wid=$frame
x_focus "$wid"
read -r fl ft fr fb <<< "$(x_geometry "$wid")"
echo "frame $fl $ft $((fr - fl)) $((fb - ft)) on ${width}x${height}"
check "$([ "$fr" -le "$width" ] && [ "$fb" -le "$height" ] && [ "$fl" -ge 0 ] && [ "$ft" -ge 0 ] && echo fits)" \
    "fits" "the first frame fits the screen ($fl,$ft to $fr,$fb)"

away() { xdotool mousemove $((width - 1)) $((height - 1)); }
# Shows a step (or shows it again after a scroll) and waits for the
# program's account of its pane.
show_step() {
    local command=$1 x=$2 y=$3
    rm -f "$LUMORA_CHECK_DIR/pane-$command.txt"
    xdotool mousemove "$x" "$y" click 1
    away
    x_file "$LUMORA_CHECK_DIR/pane-$command.txt" || return 1
    x_grab root "$out/root.png"
}
# The screen and the program's account and picture of the pane, kept
# under the step's name and what was shown.
keep() { # command name
    cp "$out/root.png" "$out/step-$2.png"
    cp "$LUMORA_CHECK_DIR/pane-$1.txt" "$out/pane-$2.txt"
    cp "$LUMORA_CHECK_DIR/pane-$1.png" "$out/pane-$2-program.png"
}
check_pane() {
    /usr/bin/python3 "$X_HERE/frame_panes_check.py" "$@"
}
# The account written again once the tab of that index is the sheet's current one.
tab_shown() { # command index
    [ -s "$LUMORA_CHECK_DIR/pane-$1.txt" ] && grep -q "^TAB [0-9]* $2 1 " "$LUMORA_CHECK_DIR/pane-$1.txt"
}

while read -r command x y; do
    if ! show_step "$command" "$x" "$y"; then
        check "none" "account" "step $command: the pane's account"
        continue
    fi
    keep "$command" "$command"
    check_pane layout "$command" "$out" "$width" "$height" || fail=1
    [ "$column" = 1 ] && { check_pane column "$command" "$out" "$width" "$height" || fail=1; }
    [ "$column" = 1 ] && { check_pane palette "$command" "$out" "$width" "$height" || fail=1; }
    # Every other tab of the pane's sheet, each held against the screen as
    # its step is; then the first again, where the user left it.
    tabs=$(grep "^TAB " "$LUMORA_CHECK_DIR/pane-$command.txt" | awk '$4 == 0 {print $3, int(($5 + $7) / 2), int(($6 + $8) / 2), $9}')
    while read -r index tx ty name; do
        [ -n "$index" ] || continue
        rm -f "$LUMORA_CHECK_DIR/pane-$command.txt"
        xdotool mousemove "$tx" "$ty" click 1
        away
        : > "$LUMORA_CHECK_DIR/request"
        if ! x_wait tab_shown "$command" "$index"; then
            check "none" "$name" "step $command: the tab $name comes up"
            continue
        fi
        x_grab root "$out/root.png"
        keep "$command" "$command-tab$index"
        echo "step $command: tab $index $name"
        check_pane layout "$command" "$out" "$width" "$height" || fail=1
        [ "$column" = 1 ] && { check_pane column "$command" "$out" "$width" "$height" || fail=1; }
    done <<< "$tabs"
    if [ -n "$tabs" ]; then
        read -r tx ty < <(grep "^TAB " "$out/pane-$command.txt" | awk '$4 == 1 {print int(($5 + $7) / 2), int(($6 + $8) / 2)}')
        xdotool mousemove "$tx" "$ty" click 1
        away
    fi
    # To the end of the page: the trough of each bar, just before its arrow.
    read -r vx vy hx hy < <(check_pane bars "$command" "$out" "$width" "$height")
    if [ "$vx" != "-" ] || [ "$hx" != "-" ]; then
        for _ in $(seq 25); do
            [ "$vx" != "-" ] && xdotool mousemove "$vx" "$vy" click 1
            [ "$hx" != "-" ] && xdotool mousemove "$hx" "$hy" click 1
        done
        away
        if ! show_step "$command" "$x" "$y"; then
            check "none" "account" "step $command: the pane's account after scrolling"
            continue
        fi
        keep "$command" "$command-scrolled"
        check_pane scrolled "$command" "$out" "$width" "$height" || fail=1
    else
        echo "ok: step $command: the pane needs no scrolling"
    fi
    if [ "$command" = "$X_STEP_BACKGROUND" ]; then
        check_pane templates "$command" "$out" "$width" "$height" || fail=1
        # Into the postcard folder: its template shows.
        read -r tx ty < <(check_pane item "$command" "$out" "$width" "$height" "はがき")
        check "$([ -n "${tx:-}" ] && [ "$tx" != "-" ] && echo there)" "there" "the template pane has a はがき folder to open"
        if [ -n "${tx:-}" ] && [ "$tx" != "-" ]; then
            xdotool mousemove "$tx" "$ty" click --repeat 2 --delay 80 1
            away
            show_step "$command" "$x" "$y"
            keep "$command" "$command-postcards"
            check "$(grep -q "^ITEM .* 年賀はがき$" "$LUMORA_CHECK_DIR/pane-$command.txt" && echo shown)" \
                "shown" "the postcard folder shows 年賀はがき"
        fi
    fi
done < "$LUMORA_CHECK_DIR/guide.txt"

# After the pages' visits the document may count as changed: the save
# question, if it comes, is answered No.
x_quit_unsaved "$out/quit.png" && echo "note: the save question came at the end"
x_reap "$pid"
echo "exit $status"
[ $fail = 0 ] && echo "frame panes $size: all checks passed" || echo "frame panes $size: FAILED"
x_done
