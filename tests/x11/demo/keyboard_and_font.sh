#!/usr/bin/env bash
# The line-width dialog as a user drives it: Alt+W reaches the width edit
# past its label, Up steps the spin, Tab shows a focus cue, Enter presses the
# button that looks the default; the label is drawn in IPAPGothic.
. "$(dirname "$0")/../lib.sh" "$@"
font=$(fc-match -f '%{file}' 'IPAPGothic')
x_start
"$demo" --dialog 306 > "$tmp/keys.txt" &
dpid=$!
X_PIDS+=("$dpid")
wid=$(find_window '線の太さ設定' "$dpid")
[ -n "$wid" ] || x_fail "the line-width dialog did not come up"
x_focus "$wid"
x_settled "$wid"
x_grab "$wid" "$tmp/before.png"
xdotool key alt+w
xdotool type --delay 50 '4'
xdotool key Up
# The demo writes down each step of the spin; the edit shows it once it
# has been painted.
x_file "$tmp/keys.txt" '^SPIN 1591'
x_settled "$wid"
x_grab "$wid" "$tmp/edit.png"
x_act "$wid" xdotool key Tab
x_grab "$wid" "$tmp/tab.png"
xdotool key Return
x_exit "$dpid"
# Alt+W put the caret in the width edit (text "4"), Up made it 5, Tab
# went to OK, whose Enter ended the dialog with IDOK.
check "$(tail -1 "$tmp/keys.txt")" "END 1 4" "Alt+W and Enter in the line-width dialog"
check "$(grep -c '^SPIN 1591' "$tmp/keys.txt")" "1" "Up in the buddy edit steps the spin"
changed=$(compare -metric AE "$tmp/edit.png" "$tmp/tab.png" null: 2>&1 || true)
check "$([ "${changed%% *}" -gt 0 ] && echo moved)" "moved" "Tab moves a visible focus cue"
# The label's ink matches IPAPGothic's advances at 12 px far better than
# DejaVu Sans's (Qt's fallback) would.
label="線の太さ(W) :"
ipa=$(/usr/bin/python3 "$X_HERE/font_metrics.py" advance "$font" "$label")
dejavu=$(/usr/bin/python3 "$X_HERE/font_metrics.py" advance "$(fc-match -f '%{file}' 'DejaVu Sans')" "$label")
# Dark ink of the label row (dialog units 7,10 .. 57,18 at 7x13 base units).
got=$(convert "$tmp/before.png" -crop 80x12+12+16 +repage -threshold 50% -negate -trim -format '%w' info: 2>/dev/null || echo 0)
dIpa=$((got > ipa ? got - ipa : ipa - got)) dDejavu=$((got > dejavu ? got - dejavu : dejavu - got))
check "$([ "$dIpa" -le 4 ] && [ "$dIpa" -lt "$dDejavu" ] && echo ipa)" "ipa" "label set in IPAPGothic (ink $got px; IPAPGothic $ipa, DejaVu $dejavu)"
x_done
