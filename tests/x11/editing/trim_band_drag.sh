#!/usr/bin/env bash
# The picture view of the trimming dialog.
# A picture whose every pixel tells its own coordinates (red 40 + 3x, green
# 40 + 4y, blue 77) is trimmed at 200 %: xdotool drags from the corner of one
# pixel to the corner of another, and the picture left is exactly the band
# between them, in picture pixels.
. "$(dirname "$0")/../lib.sh" "$@"
find_on() { /usr/bin/python3 "$X_HERE/trim_band_drag.py" "$@"; }
read -r ux uy <<< "$(x_base_units)"
x_lumora_home "$home"
doc=$tmp/trim.qvd
x_doc "$doc" --design coded-picture
x_start
x_open "$doc" 1000x720
xdotool windowmove --sync "$frame" 0 0 2>/dev/null
# The picture step, then a click on the label's picture in the view.
x_act "$frame" x_menu alt+o o i
read -r X _ _ _ <<< "$(x_geometry "$frame")"
read -r WIDTH HEIGHT <<< "$(x_size "$frame")"
x_act "$frame" xdotool mousemove --window "$frame" $((WIDTH * 7 / 10)) $((HEIGHT / 2)) click 1
x_grab root "$tmp/pane.png"
# "トリミング..." lies 27 dialog units right of and 78 below the five-column
# button of the page.
read -r rx ry < <(find_on "$tmp/pane.png" radio $((X + WIDTH * 45 / 100)))
[ "$rx" != none ] || x_fail "no column button on the picture page"
xdotool mousemove $((rx + 27 * ux / 4)) $((ry + 78 * uy / 8)) click 1
dlg=$(find_window '^トリミング$' "$pid")
check "${dlg:+found}" "found" "the picture page's trimming button opens the picture view"
[ -n "$dlg" ] || x_done
x_focus "$dlg"
# The zoom list has the focus: two steps up from 100 % is 200 %.
x_act "$dlg" xdotool key Up
x_act "$dlg" xdotool key Up
read -r X Y R B <<< "$(x_geometry "$dlg")"
x_grab root "$tmp/before.png"
read -r l t r b ax ay zx zy _ <<< "$(find_on "$tmp/before.png" picture "$X" "$Y" "$R" "$B")"
check "$((r - l)) $((b - t))" "120 80" "the 60 x 40 picture shows at 200 % in the view"
# The drag, from the one corner to the other by way of their middle; the
# dialog reads the pointer's events in the order they came.
xdotool mousemove "$ax" "$ay" mousedown 1
xdotool mousemove $(((ax + zx) / 2)) $(((ay + zy) / 2))
xdotool mousemove "$zx" "$zy"
x_act "$dlg" xdotool mouseup 1
x_grab root "$tmp/after.png"
after=$(find_on "$tmp/after.png" picture "$X" "$Y" "$R" "$B")
# The picture pixels at the corners of what is left: (10, 8) to (44, 29),
# the band (10, 8, 45, 30) between the two pixel corners dragged.
check "$(echo "$after" | awk '{print $9, $10, $11 + 1, $12 + 1}')" "10 8 45 30" \
    "the band in picture pixels is the dragged rectangle at the view's zoom"
xdotool key Escape
x_done
