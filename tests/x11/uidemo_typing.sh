#!/usr/bin/env bash
# The demo dialog on a real X server: typing and Enter, Shift+F1 then a click
# for help, the X picture equal to our own grab, and our clipboard formats read
# back by xclip.
. "$(dirname "$0")/lib.sh" "$@"
cat > "$tmp/run.sh" <<'SH'
#!/usr/bin/env bash
set -eu
demo=$1; out=$2
QT_QPA_PLATFORM=xcb "$demo" --grab "$out/grab.png" > "$out/trace.txt" &
pid=$!
for _ in $(seq 50); do wid=$(xdotool search --name '^uidemo$' 2>/dev/null | head -1 || true); [ -n "$wid" ] && break; sleep 0.1; done
xdotool windowfocus --sync "$wid"
sleep 0.3
xdotool key shift+F1
xdotool mousemove --window "$wid" 30 18 click 1
xdotool type --delay 50 'abc'
sleep 0.3
import -window "$wid" "$out/import.png"
xdotool key Return
wait $pid
QT_QPA_PLATFORM=xcb "$demo" --clipboard > /dev/null &
cpid=$!
sleep 1
xclip -selection clipboard -o -t TARGETS > "$out/targets.txt"
xclip -selection clipboard -o -t text/plain > "$out/text.txt"
kill $cpid
SH
chmod +x "$tmp/run.sh"
xvfb-run -a "$tmp/run.sh" "$demo" "$tmp"
check "$(tail -1 "$tmp/trace.txt")" "END 1 abc" "typing and Enter"
check "$(grep -c '^WM_HELP 1001' "$tmp/trace.txt")" "1" "Shift+F1 then a click"
diff_pixels=$(compare -metric AE "$tmp/import.png" "$tmp/grab.png" null: 2>&1 || true)
check "$diff_pixels" "0" "import -window equals our grab"
check "$(grep -c 'application/x-qt-windows-mime;value="Lumora Objects"' "$tmp/targets.txt")" "1" "registered format on the clipboard"
check "$(cat "$tmp/text.txt")" "ラベル" "CF_TEXT as UTF-8 text/plain"
x_done
