#!/usr/bin/env bash
# The sheet view under a real X server: a 24-up document whose first label
# carries a text. A click on the first label and the Edit menu's cut take
# its design to the clipboard; a click on the third label of the second row
# and the Edit menu's paste put it there; the text step then edits that
# label, and Ctrl+S saves: the saved document carries the text on label 6
# only.
. "$(dirname "$0")/../lib.sh" "$@"
py() { /usr/bin/python3 "$X_HERE/sheet_view_pick.py" "$@"; }
x_lumora_home "$home"
doc=$tmp/sheet.qvd
x_doc "$doc" --design sheet-text
x_start
x_open "$doc" 1000x900
# The sheet step: "ｵﾌﾞｼﾞｪｸﾄ" menu, "全面操作".
x_act "$frame" x_menu alt+o a
x_grab "$frame" "$tmp/sheet.png"
read -r px py pw ph <<< "$(py page "$tmp/sheet.png")"
check "$([ "${px:-0}" != 0 ] && echo shown)" "shown" "the sheet view shows the page"
# Label centres of the 3 x 8 grid of 63.5 x 33.9 mm from 7.2, 12.9 mm with
# 2.5 mm between the columns, on a 210 x 297 mm page.
at() { # label -> x y in the frame
    local i=$(($1 - 1)) c r
    c=$((i % 3)); r=$((i / 3))
    echo $((px + (72 + c * 660 + 317) * pw / 2100)) $((py + (129 + r * 339 + 169) * ph / 2970))
}
# Cut and paste from the Edit menu ("切り取り(&T)", "貼り付け(&P)").
x_act "$frame" xdotool mousemove --window "$frame" $(at 1) click 1
x_act "$frame" x_menu alt+e t
x_act "$frame" xdotool mousemove --window "$frame" $(at 6) click 1
x_act "$frame" x_menu alt+e p
x_grab "$frame" "$tmp/pasted.png"
# The text step shows the current label.
x_act "$frame" x_menu alt+o o m
x_save "$doc"
xdotool key ctrl+q
x_exit "$pid"
check "$(py labels "$doc")" "6" "the saved document carries the text on label 6 only"
x_done
