#!/usr/bin/env bash
# The label view under a real X server: Ctrl with the wheel over the view
# steps the zoom by a quarter (the frame's title shows it) and the grab shows
# the label larger, then smaller.
. "$(dirname "$0")/../lib.sh" "$@"
x_doc "$tmp/doc.qvd"
x_lumora_home "$home"
x_start
x_open "$tmp/doc.qvd" 1000x720
title() { xdotool getwindowname "$frame"; }
zoom() { title | sed -n 's/^.*(\([0-9]*\)%)$/\1/p'; }
zoom_is() { [ "$(zoom)" = "$1" ]; } # percent -> 0 once the title shows it
# The layout step ("ｵﾌﾞｼﾞｪｸﾄ" menu, "配置") shows the label view on the right;
# its zoom comes into the title when it is up (a loaded machine takes a while).
sheet=$(title)
x_menu alt+o h
X_TIMEOUT=100 x_title_not "$frame" "$sheet"
x_settled "$frame"
read -r width height <<< "$(x_size "$frame")"
xdotool mousemove --window "$frame" $((width * 7 / 10)) $((height / 2))
x_settled "$frame"
p0=$(zoom)
x_grab "$frame" "$tmp/zoom0.png"
want1=$(((${p0:-0} + 25) / 25 * 25)); [ "$want1" -gt 500 ] && want1=500
want2=$(((want1 - 1) / 25 * 25)); want2=$(((want2 - 1) / 25 * 25)); [ "$want2" -lt 25 ] && want2=25
xdotool keydown ctrl click 4 keyup ctrl
X_TIMEOUT=100 x_wait zoom_is "$want1" && x_settled "$frame"
p1=$(zoom)
x_grab "$frame" "$tmp/zoom1.png"
xdotool keydown ctrl click 5 click 5 keyup ctrl
X_TIMEOUT=100 x_wait zoom_is "$want2" && x_settled "$frame"
p2=$(zoom)
x_grab "$frame" "$tmp/zoom2.png"
check "${p1:-none}" "$want1" "Ctrl+wheel up zooms in one step (from ${p0:-?} %)"
check "${p2:-none}" "$want2" "Ctrl+wheel down twice zooms out two steps"
# The page is white on a button-face surround: its white area grows and shrinks.
white() { convert "$1" -fill black +opaque white -format '%[fx:mean*w*h]' info: 2>/dev/null | cut -d. -f1; }
w0=$(white "$tmp/zoom0.png"); w1=$(white "$tmp/zoom1.png"); w2=$(white "$tmp/zoom2.png")
check "$([ "${w1:-0}" -gt "${w0:-0}" ] && [ "${w2:-0}" -lt "${w1:-0}" ] && echo zoomed)" "zoomed" "the grab shows the label larger, then smaller (white $w0, $w1, $w2)"
xdotool key ctrl+q
x_exit "$pid"
x_done
