#!/usr/bin/env bash
# The shape pane under a real X server: a click on the rectangle of label 1
# shows the square page; the fill colour comes from the colour popup and the
# line width from the width panel, and Ctrl+S saves both into the record.
. "$(dirname "$0")/../lib.sh" "$@"
py() { /usr/bin/python3 "$X_HERE/shape_pane_fill_and_width.py" "$@"; }
x_lumora_home "$home"
# A rectangle over the whole of every label: filled magenta, drawn cyan,
# 0.5 mm wide, so that the pane's two colour bars can be found on screen.
doc=$tmp/shapes.qvd
x_doc "$doc" --design filled-rects
x_start
x_open "$doc" 1000x720
xdotool windowmove --sync "$frame" 0 0 2>/dev/null
# The shape step ("ｵﾌﾞｼﾞｪｸﾄ", "ｵﾌﾞｼﾞｪｸﾄの設定ｶﾞｲﾄﾞ", "線や図形"), then a
# click on the label's rectangle in the view on the right.
x_act "$frame" x_menu alt+o o s
read -r fx fy fr _ <<< "$(x_geometry "$frame")"
read -r width height <<< "$(x_size "$frame")"
x_act "$frame" xdotool mousemove --window "$frame" $((width * 7 / 10)) $((height / 2)) click 1
x_grab root "$tmp/pane.png"
# The two colour bars of the square page, left of the view.
read -r bx by wx wy <<< "$(py bars "$tmp/pane.png" "$fr")"
check "$([ "${bx:-0}" != 0 ] && echo found)" "found" "the shape pane's colour bars are found on screen ($bx $by $wx $wy)"
# The colour popup: the table's entry 24 (red), row 1, column 8.
xdotool mousemove "$bx" "$by" click 1
pop=$(find_window '^PaletteWnd$' "$pid")
if [ -n "$pop" ]; then
    x_settled "$pop"
    read -r X Y _ _ <<< "$(x_geometry "$pop")"
    read -r WIDTH HEIGHT <<< "$(x_size "$pop")"
    xdotool mousemove $((X + WIDTH * 17 / 32)) $((Y + HEIGHT * 3 / 32)) mousedown 1 mouseup 1
    x_gone "$pop"
fi
# The width panel: the smallest window of the program; cell 6 (3.0 mm) is
# the second of its second row of five.
xdotool mousemove "$wx" "$wy" click 1
panel=$(x_popup "$pid" "$frame")
if [ -n "$panel" ]; then
    x_settled "$panel"
    x_grab "$panel" "$tmp/panel.png"
    read -r X Y _ _ <<< "$(x_geometry "$panel")"
    read -r WIDTH HEIGHT <<< "$(x_size "$panel")"
    xdotool mousemove $((X + 6 + (WIDTH - 13) * 3 / 10)) $((Y + 6 + (HEIGHT - 13) * 3 / 4)) mousedown 1 mouseup 1
    x_gone "$panel"
fi
x_focus "$frame"
x_save "$doc"
xdotool key ctrl+q
x_exit "$pid"
# The rectangle records of the saved document: label 1's took the colour
# and the width, the others kept theirs.
check "$(py saved "$doc")" "020000FF/30 24" "the saved rectangle holds the fill colour from the popup and the width from the panel"
# The width panel paints its own cells: its grab is not one flat colour
# but lines of several widths on the cells' face.
check "$(py painted "$tmp/panel.png" 2>/dev/null)" "painted" "the line-width panel shows its cells on a real X server"
x_done
