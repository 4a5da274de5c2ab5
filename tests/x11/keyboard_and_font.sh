#!/usr/bin/env bash
# The line-width dialog as a user drives it: Alt+W reaches the width edit
# past its label, Up steps the spin, Tab shows a focus cue, Enter presses the
# button that looks the default; the label is drawn in IPAPGothic.
. "$(dirname "$0")/lib.sh" "$@"
font=$(fc-match -f '%{file}' 'IPAPGothic')
check_keyboard_and_font() {
    cat > "$tmp/keys.sh" <<'SH'
#!/usr/bin/env bash
set -eu
demo=$1; out=$2
QT_QPA_PLATFORM=xcb "$demo" --dialog 306 > "$out/keys.txt" &
pid=$!
for _ in $(seq 50); do wid=$(xdotool search --name '線の太さ設定' 2>/dev/null | head -1 || true); [ -n "$wid" ] && break; sleep 0.1; done
# A program that never showed its window has nothing to type into.
[ -n "$wid" ] || { kill $pid 2>/dev/null || true; exit 0; }
xdotool windowfocus --sync "$wid"
sleep 0.3
import -window "$wid" "$out/before.png"
xdotool key alt+w
xdotool type --delay 50 '4'
xdotool key Up
sleep 0.2
import -window "$wid" "$out/edit.png"
xdotool key Tab
sleep 0.3
import -window "$wid" "$out/tab.png"
xdotool key Return
wait $pid
SH
    chmod +x "$tmp/keys.sh"
    xvfb-run -a "$tmp/keys.sh" "$demo" "$tmp"
    # Alt+W put the caret in the width edit (text "4"), Up made it 5, Tab
    # went to OK, whose Enter ended the dialog with IDOK.
    check "$(tail -1 "$tmp/keys.txt")" "END 1 4" "Alt+W and Enter in the line-width dialog"
    check "$(grep -c '^SPIN 1591' "$tmp/keys.txt")" "1" "Up in the buddy edit steps the spin"
    local changed
    changed=$(compare -metric AE "$tmp/edit.png" "$tmp/tab.png" null: 2>&1 || true)
    check "$([ "${changed%% *}" -gt 0 ] && echo moved)" "moved" "Tab moves a visible focus cue"
    # The label's ink matches IPAPGothic's advances at 12 px far better than
    # DejaVu Sans's (Qt's fallback) would.
    local ipa dejavu got
    advances() {
        /usr/bin/python3 - "$1" <<'PY'
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
upem = f['head'].unitsPerEm
cmap = f.getBestCmap(); hmtx = f['hmtx']
text = "線の太さ(W) :"
print(sum(round(hmtx[cmap.get(ord(c), 0)][0] * 12 / upem) if ord(c) in cmap else 12 for c in text))
PY
    }
    ipa=$(advances "$font")
    dejavu=$(advances "$(fc-match -f '%{file}' 'DejaVu Sans')")
    # Dark ink of the label row (dialog units 7,10 .. 57,18 at 7x13 base units).
    got=$(convert "$tmp/before.png" -crop 80x12+12+16 +repage -threshold 50% -negate -trim -format '%w' info: 2>/dev/null || echo 0)
    local dIpa=$(( got > ipa ? got - ipa : ipa - got )) dDejavu=$(( got > dejavu ? got - dejavu : dejavu - got ))
    check "$([ "$dIpa" -le 4 ] && [ "$dIpa" -lt "$dDejavu" ] && echo ipa)" "ipa" "label set in IPAPGothic (ink $got px; IPAPGothic $ipa, DejaVu $dejavu)"
}
check_keyboard_and_font
x_done
