#!/usr/bin/env bash
# The text pane under a real X server: the text step's pane edits the
# selected text, xdotool types "ラベル 2026" into its edit as key events of
# the characters, and the label view shows exactly what the text drawer
# draws for that text at the view's zoom (text_probe).
. "$(dirname "$0")/../lib.sh" "$@"
x_need xdotool import Xvfb
probe=$X_BUILD/tests/bin/text_probe
x_need "$probe"
x_lumora_home "$home"
x_regset "$home" ENVObject GridEnable=dword:0
# One plain text at a fixed size on every label: no auto size, so what is
# typed keeps the size the probe draws it at.
/usr/bin/python3 - "$tmp/text.qvd" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(os.getcwd(), "tests/fixtures/document"))
import docfile
from docfile import records
text = records.Rec()
records.common(text, 105, 10, 144, "テキスト1", rect=(20, 10, 600, 110), angle=0, lock=0,
               color1=0, color2=0xFFFFFF, frame=0, shape=0, link=-1)
records.text_record(text, 144, 240, text="Text", face="ＭＳ ゴシック", align=0, even=0,
                    auto_fit=0, style=0, vertical=0, anchor=(20, 10))
data = docfile.document(144, "FormData\\product\\L24A4.qvg", [(n, [text], 0) for n in range(1, 25)])
open(sys.argv[1], "wb").write(data)
PY
x_check_dir
x_start 1280x1024x24
x_lumora "$home" "$tmp/text.qvd"
[ -n "$frame" ] || { echo "FAIL: the frame did not come up"; exit 1; }
x_focus "$frame"
x_file "$LUMORA_CHECK_DIR/guide.txt"
# The text step from the menu: "ｵﾌﾞｼﾞｪｸﾄ", its guide submenu, "文字".
rm -f "$LUMORA_CHECK_DIR/pane-$X_STEP_TEXT.txt"
x_act "$frame" x_menu alt+o o m
x_file "$LUMORA_CHECK_DIR/pane-$X_STEP_TEXT.txt" || { echo "FAIL: the text step did not come up"; exit 1; }
read -r vl vt vr vb <<< "$(x_view $X_STEP_TEXT)"
# The pane's text edit (表示用文字): where it stays once a text is selected.
edit=$(x_ctrl $X_STEP_TEXT 2022)
check "${edit:+edit}" "edit" "the text pane shows its text edit"
# A click on a stroke of the text (the first ink of the view's labels)
# selects it, and the pane shows that text.
x_grab root "$tmp/shown.png"
read -r tx ty < <(/usr/bin/python3 - "$tmp/shown.png" "$vl" "$vt" "$vr" "$vb" <<'PY'
import sys
import numpy as np
from PIL import Image
l, t, r, b = (int(v) for v in sys.argv[2:6])
a = np.asarray(Image.open(sys.argv[1]).convert("RGB")).astype(int)[t:b, l:r]
# Black strokes on the white paper, away from the rulers along the top and left.
ink = a.max(axis=2) < 64
ink[:40, :] = False
ink[:, :40] = False
ys, xs = np.nonzero(ink)
i = int(np.argmin(ys * 10000 + xs)) if len(ys) else None
print("%d %d" % (l + xs[i], t + ys[i] + 4) if i is not None else "")
PY
)
[ -n "${ty:-}" ] || { echo "FAIL: no text shows in the label view"; exit 1; }
x_act "$frame" xdotool mousemove "$tx" "$ty" click 1
x_grab root "$tmp/selected.png"
x_act "$frame" x_click "$edit"
x_act "$frame" xdotool key ctrl+a
# One character at a time, each once the edit holds it: xdotool binds a
# spare key to each character that is not on the keyboard, and a program that
# has not yet read the last key when the binding changes for the next takes
# the wrong character. The frame's account of the pane gives the edit's text,
# so that the wait is on the key's arrival, however long a loaded machine
# takes, and the space, which the view does not show, is waited for too.
edit_text() { awk '$1 == "TEXT" && $2 == 2022 { sub(/^TEXT 2022 /, ""); print; exit }' \
    "$LUMORA_CHECK_DIR/pane-$X_STEP_TEXT.txt" 2>/dev/null; }
edit_holds() { # text -> 0 once the pane's text edit holds exactly that
    local end=$((SECONDS + X_TIMEOUT / 10))
    while [ $SECONDS -le $end ]; do
        x_account $X_STEP_TEXT && [ "$(edit_text)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
text='ラベル 2026'
for ((c = 0; c < ${#text}; c++)); do
    # A key sent while the program has not yet taken in xdotool's new binding
    # for it is read as no character at all: when the edit still holds only
    # what came before after a while, the character is typed again.
    for try in 1 2 3; do
        xdotool type "${text:c:1}"
        X_TIMEOUT=100 edit_holds "${text:0:c+1}" && break
        [ "$(edit_text)" = "${text:0:c}" ] || break
        echo "note: character $((c + 1)) did not arrive (try $try)"
    done
    [ "$(edit_text)" = "${text:0:c+1}" ] || edit_holds "${text:0:c+1}" || break
done
check "$(edit_text)" "$text" "the text edit holds what was typed"
# Back to empty paper: the selection's marks go, the text stays.
x_act "$frame" xdotool mousemove $((vl + (vr - vl) * 7 / 10)) $((vt + (vb - vt) * 3 / 4)) click 1
x_grab root "$tmp/typed.png"
zoom=$(xdotool getwindowname "$frame" | sed -n 's/^.*(\([0-9]*\)%)$/\1/p')
QT_QPA_PLATFORM=offscreen "$probe" "$tmp/probe.png" "text=ラベル 2026" "face=ＭＳ ゴシック" size=240 \
    rect=20,10,600,110 cs=-2 ls=3 "zoom=${zoom:-100}" > /dev/null 2>&1
# The probe's black pixels, cropped to their box, must stand somewhere in
# the grab exactly as they are.
found=$(/usr/bin/python3 - "$tmp/probe.png" "$tmp/typed.png" <<'PY'
import sys
import numpy as np
from PIL import Image
def ink(path):
    a = np.asarray(Image.open(path).convert("RGB")).astype(int)
    return (a.max(axis=2) < 64)
try:
    t, g = ink(sys.argv[1]), ink(sys.argv[2])
except Exception as e:
    print("none", e); sys.exit(0)
ys, xs = np.nonzero(t)
if len(ys) == 0:
    print("none empty-probe"); sys.exit(0)
t = t[ys.min():ys.max() + 1, xs.min():xs.max() + 1]
h, w = t.shape
fy, fx = np.argwhere(t)[0]
for y, x in np.argwhere(g):
    top, left = y - fy, x - fx
    if top < 0 or left < 0 or top + h > g.shape[0] or left + w > g.shape[1]:
        continue
    if np.array_equal(g[top:top + h, left:left + w], t):
        print("found", left, top, w, h); break
else:
    print("none", w, h)
PY
)
check "${zoom:+zoom}" "zoom" "the frame's title shows the label view's zoom (${zoom:-none} %)"
check "${found%% *}" "found" "the label view shows the typed text as the text drawer draws it ($found)"
x_done
