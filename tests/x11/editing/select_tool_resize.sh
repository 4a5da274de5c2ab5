#!/usr/bin/env bash
# The select tool: a corner handle dragged, the document saved.
. "$(dirname "$0")/../lib.sh" "$@"
py() { /usr/bin/python3 "$X_HERE/select_tool_resize.py" "$@"; }
x_lumora_home "$home" GridEnable=dword:0
# Label 1 holds one red rectangle of 20 x 10 mm at (20, 15) mm of the face.
doc=$tmp/doc.qvd
x_doc "$doc" --design red-rect
x_start
x_open "$doc" 1000x720
# The layout step shows the label view on the right.
x_act "$frame" x_menu alt+o h
x_grab "$frame" "$tmp/before.png"
# The red rectangle's box on the screen: where to press, and its width in pixels.
read -r bw bh bx by <<< "$(convert "$tmp/before.png" -fill black +opaque red -trim -format '%w %h %X %Y' info: 2>/dev/null)"
bx=${bx#+}; by=${by#+}
# The zoom in the caption.
zoom=$(xdotool getwindowname "$frame" | sed -n 's/^.*(\([0-9]*\)%)$/\1/p')
# A click on the rectangle selects it; then the bottom-right handle is
# dragged 60 x 30 pixels in six steps; the program reads the pointer's
# events in the order they came.
x_act "$frame" xdotool mousemove --window "$frame" $((bx + bw / 2)) $((by + bh / 2)) click 1
cx=$((bx + bw - 1)); cy=$((by + bh - 1))
xdotool mousemove --window "$frame" "$cx" "$cy" mousedown 1
for i in 1 2 3 4 5 6; do
    xdotool mousemove --window "$frame" $((cx + 10 * i)) $((cy + 5 * i))
done
x_act "$frame" xdotool mouseup 1
# Quit once the save has written the file.
x_save "$doc"
xdotool key ctrl+q
x_exit "$pid"
got=$(py size "$doc")
read -r ww wh slack <<< "$(py want "$zoom")"
read -r gw gh <<< "$got"
# Within a pixel of the drag at the view's zoom.
check "$([ "$gw" != "none" ] && [ $((gw > ww ? gw - ww : ww - gw)) -le "$slack" ] && [ $((gh > wh ? gh - wh : wh - gh)) -le "$slack" ] && echo sized)" "sized" \
    "a corner handle dragged 60 x 30 pixels gives ${got:-none} (want $ww $wh, in 0.1 mm, at ${zoom:-100} %)"
x_done
