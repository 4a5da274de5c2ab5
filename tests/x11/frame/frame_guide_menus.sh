#!/usr/bin/env bash
# The main frame.
# Each guide button shows its step: the X server's picture of the frame equals
# the picture the program painted itself (LUMORA_CHECK_DIR), and the menu bar's
# popups, read through the accessibility bus, list the resource menu's items.
. "$(dirname "$0")/../lib.sh" "$@"
x_need /usr/libexec/at-spi-bus-launcher
x_doc "$tmp/doc.qvd"
# The frame straight away, without the start menu.
x_regset "$home" ENVObject ShowTopMenu=dword:0
x_check_dir
grabs=$LUMORA_CHECK_DIR
x_start
x_accessibility
x_lumora_start "$home" "$tmp/doc.qvd"
x_answer_first_run "$pid" 'doc.qvd'
wid=$(find_window 'doc.qvd' "$pid")
[ -n "$wid" ] || x_fail "the frame of doc.qvd did not come up"
x_file "$grabs/guide.txt" || x_fail "the frame gave no account of its guide"
x_focus "$wid"
read -r sw sh < <(xdotool getdisplaygeometry)
# Away from every button after the click, so neither picture has a hover
# mark or a tip. The program photographs a switch as soon as it has settled,
# which may come before the pointer has left: once it has, the picture is
# asked for again.
away=(mousemove $((sw - 1)) $((sh - 1)))
step_picture() { # command -> 0 once the program's picture of the step, pointer away, is there
    x_file "$grabs/step-$1.png" || return 1
    rm -f "$grabs/step-$1.png"
    : > "$grabs/request"
    x_file "$grabs/step-$1.png"
}
# The floating paper guide ("24面") stands over the frame: the X server's
# picture of the frame shows it there, the program's own does not. Both are
# compared without the guide's part.
read -r fl ft _ _ <<< "$(x_geometry "$wid")"
guide=$(X_TIMEOUT=50 find_window '^[0-9]+面$' "$pid")
cover="rectangle -1,-1 -1,-1"
if [ -n "$guide" ]; then
    read -r gl gt gr gb <<< "$(x_geometry "$guide")"
    cover="rectangle $((gl - fl)),$((gt - ft)) $((gr - fl - 1)),$((gb - ft - 1))"
fi
differing() { # picture picture -> the count of pixels that differ outside the guide
    convert "$1" -fill black -draw "$cover" "$tmp/a.png"
    convert "$2" -fill black -draw "$cover" "$tmp/b.png"
    compare -metric AE "$tmp/a.png" "$tmp/b.png" null: 2>&1
}
# The frame's picture on the X server, once it equals the program's own
# (or at the ceiling, as it then stands).
same_as() { # program's picture, frame's picture
    x_grab "$wid" "$2" && [ "$(differing "$1" "$2")" = 0 ]
}
: > "$tmp/steps.txt"
while read -r command x y; do
    rm -f "$grabs/step-$command.png"
    xdotool mousemove "$x" "$y" click 1 "${away[@]}"
    step_picture "$command"
    X_TIMEOUT=100 x_wait same_as "$grabs/step-$command.png" "$tmp/x-step-$command.png"
    echo "$command" >> "$tmp/steps.txt"
done < "$grabs/guide.txt"
check "$(wc -l < "$tmp/steps.txt")" "$(wc -l < "$grabs/guide.txt")" "every guide step button was clicked"
check "$([ "$(wc -l < "$tmp/steps.txt")" -ge 8 ] && echo yes)" "yes" "the guide bar has the eight steps"
same=0 total=0
while read -r command; do
    total=$((total + 1))
    ae=$(differing "$grabs/step-$command.png" "$tmp/x-step-$command.png")
    if [ "$ae" = "0" ]; then same=$((same + 1)); else echo "  step $command differs in $ae pixels"; fi
done < "$tmp/steps.txt"
check "$same" "$total" "each step's X picture equals the program's own picture"
check "$(md5sum "$tmp"/x-step-*.png | cut -d' ' -f1 | sort -u | wc -l)" "$total" "each step looks different on screen"
# Ctrl+P from another step: the print step comes up, and its picture,
# written after the switch, equals the screen.
read -r first x y < <(head -1 "$grabs/guide.txt")
rm -f "$grabs/step-$first.png"
xdotool mousemove "$x" "$y" click 1 "${away[@]}"
x_file "$grabs/step-$first.png"
rm -f "$grabs/step-$X_STEP_PRINT.png"
xdotool key ctrl+p
x_file "$grabs/step-$X_STEP_PRINT.png"
X_TIMEOUT=100 x_wait same_as "$grabs/step-$X_STEP_PRINT.png" "$tmp/x-print.png"
check "$(differing "$grabs/step-$X_STEP_PRINT.png" "$tmp/x-print.png")" "0" "Ctrl+P shows the print step"
# The menus, each opened with Alt and its mnemonic.
/usr/bin/python3 "$X_HERE/frame_guide_menus.py" resources/lumora/lumora.rc "$wid" > "$tmp/menus.txt" 2>&1
check "$(grep -c '^MENU' "$tmp/menus.txt")" "7" "seven menus on the menu bar"
check "$(grep '^MENU' "$tmp/menus.txt" | grep -vc ' OK$')" "0" "each menu opened by its mnemonic lists the resource's items"
grep -v ' OK$' "$tmp/menus.txt" | head -5
x_focus "$wid"
xdotool key ctrl+q
x_reap "$pid"
check "$status" "0" "the frame closes with status 0"
x_done
