#!/usr/bin/env bash
# The label view under a real X server: Ctrl with the wheel over the view
# steps the zoom by a quarter (the frame's title shows it) and the grab shows
# the label larger, then smaller.
. "$(dirname "$0")/lib.sh" "$@"
x_doc "$tmp/doc.qvd"
check_label_view_zoom() {
    cat > "$tmp/zoom.sh" <<'SH'
#!/usr/bin/env bash
set -u
lumora=$1; out=$2; home=$3; doc=$4
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share QT_QPA_PLATFORM=xcb
"$lumora" "$doc" > "$out/zoom-run.txt" 2>&1 &
pid=$!
wid=""
x_answer_first_run "$pid" 'doc.qvd'
wid=$(find_window 'doc.qvd')
[ -n "$wid" ] || { echo "BEFORE none" > "$out/zoom.txt"; kill $pid; exit 0; }
xdotool windowsize --sync "$wid" 1000 720 2>/dev/null || true
x_focus "$wid"
# The layout step ("ｵﾌﾞｼﾞｪｸﾄ" menu, "配置") shows the label view on the right;
# its zoom comes into the title when it is up (a loaded machine takes a while).
title() { xdotool getwindowname "$wid"; }
sheet=$(title)
x_menu alt+o h
for _ in $(seq 100); do [ "$(title)" != "$sheet" ] && break; sleep 0.1; done
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$wid")"
x=$((WIDTH * 7 / 10)); y=$((HEIGHT / 2))
xdotool mousemove --window "$wid" "$x" "$y"; sleep 0.2
# A click gives the view the focus (on empty page, so nothing is selected).
echo "BEFORE $(title)" > "$out/zoom.txt"
import -window "$wid" "$out/zoom0.png"
xdotool keydown ctrl click 4 keyup ctrl; sleep 0.6
echo "IN $(title)" >> "$out/zoom.txt"
import -window "$wid" "$out/zoom1.png"
xdotool keydown ctrl click 5 click 5 keyup ctrl; sleep 0.6
echo "OUT $(title)" >> "$out/zoom.txt"
import -window "$wid" "$out/zoom2.png"
xdotool key ctrl+q
x_exit $pid
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
SH
    chmod +x "$tmp/zoom.sh"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$tmp/zoom.sh" "$lumora" "$tmp" "$home" "$tmp/doc.qvd"
    local p0 p1 p2 want1 want2 w0 w1 w2
    p0=$(sed -n 's/^BEFORE .*(\([0-9]*\)%)$/\1/p' "$tmp/zoom.txt")
    p1=$(sed -n 's/^IN .*(\([0-9]*\)%)$/\1/p' "$tmp/zoom.txt")
    p2=$(sed -n 's/^OUT .*(\([0-9]*\)%)$/\1/p' "$tmp/zoom.txt")
    want1=$(( (${p0:-0} + 25) / 25 * 25 )); [ "$want1" -gt 500 ] && want1=500
    want2=$(( (want1 - 1) / 25 * 25 )); want2=$(( (want2 - 1) / 25 * 25 )); [ "$want2" -lt 25 ] && want2=25
    check "${p1:-none}" "$want1" "Ctrl+wheel up zooms in one step (from ${p0:-?} %)"
    check "${p2:-none}" "$want2" "Ctrl+wheel down twice zooms out two steps"
    # The page is white on a button-face surround: its white area grows and shrinks.
    white() { convert "$1" -fill black +opaque white -format '%[fx:mean*w*h]' info: 2>/dev/null | cut -d. -f1; }
    w0=$(white "$tmp/zoom0.png"); w1=$(white "$tmp/zoom1.png"); w2=$(white "$tmp/zoom2.png")
    check "$([ "${w1:-0}" -gt "${w0:-0}" ] && [ "${w2:-0}" -lt "${w1:-0}" ] && echo zoomed)" "zoomed" "the grab shows the label larger, then smaller (white $w0, $w1, $w2)"
}
check_label_view_zoom
x_done
