#!/usr/bin/env bash
# The demo dialog on a real X server: typing and Enter, Shift+F1 then a click
# for help, the X picture equal to our own grab, and our clipboard formats read
# back by xclip.
. "$(dirname "$0")/../lib.sh" "$@"
x_need xclip
x_start
"$demo" --grab "$tmp/grab.png" > "$tmp/trace.txt" &
dpid=$!
X_PIDS+=("$dpid")
wid=$(find_window '^uidemo$' "$dpid")
[ -n "$wid" ] || x_fail "the demo dialog did not come up"
x_focus "$wid"
x_settled "$wid"
xdotool key shift+F1
xdotool mousemove --window "$wid" 30 18 click 1
x_file "$tmp/trace.txt" '^WM_HELP'
x_act "$wid" xdotool type --delay 50 'abc'
x_grab "$wid" "$tmp/import.png"
xdotool key Return
x_exit "$dpid"
check "$(tail -1 "$tmp/trace.txt")" "END 1 abc" "typing and Enter"
check "$(grep -c '^WM_HELP 1001' "$tmp/trace.txt")" "1" "Shift+F1 then a click"
diff_pixels=$(compare -metric AE "$tmp/import.png" "$tmp/grab.png" null: 2>&1 || true)
check "$diff_pixels" "0" "import -window equals our grab"
# Our formats, left on the clipboard by the demo, read by another program.
"$demo" --clipboard > "$tmp/clipboard.txt" &
X_PIDS+=("$!")
x_file "$tmp/clipboard.txt" '^CLIPBOARD'
xclip -selection clipboard -o -t TARGETS > "$tmp/targets.txt"
xclip -selection clipboard -o -t text/plain > "$tmp/text.txt"
check "$(grep -c 'application/x-qt-windows-mime;value="Lumora Objects"' "$tmp/targets.txt")" "1" "registered format on the clipboard"
check "$(cat "$tmp/text.txt")" "ラベル" "CF_TEXT as UTF-8 text/plain"
x_done
