#!/usr/bin/env bash
# The text pane under a real X server: the text step's pane edits the
# selected text, xdotool types "ラベル 2026" into its edit as key events of
# the characters, and the label view shows exactly what the text drawer
# draws for that text at the view's zoom (text_probe).
. "$(dirname "$0")/lib.sh" "$@"
cp "$X11_DIR/regset.py" "$tmp/regset.py"
check_text_pane_typing() {
    local w probe
    w=$(mktemp -d)
    probe=$(dirname "$lumora")/../tests/bin/text_probe
    mkdir -p "$w/home/.config/Lumora"
    /usr/bin/python3 "$tmp/regset.py" "$w/home/.config/Lumora/HKEY_CURRENT_USER.reg" ENVObject \
        ShowTopMenu=dword:0 AutoUpdate=dword:0 RssEnable=dword:0 GridEnable=dword:0
    # One plain text at a fixed size on every label: no auto size, so what
    # is typed keeps the size the probe draws it at.
    /usr/bin/python3 - "$w/text.qvd" <<'PY'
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
    cat > "$w/run.sh" <<'SH'
#!/usr/bin/env bash
set -u
lumora=$1; w=$2
export HOME=$w/home XDG_CONFIG_HOME=$w/home/.config XDG_DATA_HOME=$w/home/.local/share QT_QPA_PLATFORM=xcb
"$lumora" "$w/text.qvd" > "$w/run.txt" 2>&1 &
pid=$!
wid=""
wid=$(find_window 'text.qvd')
[ -n "$wid" ] || { echo "FRAME none" > "$w/result.txt"; kill $pid; exit 0; }
xdotool windowsize --sync "$wid" 1000 720 2>/dev/null || true
x_focus "$wid"
# The text step from the menu: "ｵﾌﾞｼﾞｪｸﾄ", its guide submenu, "文字".
x_act "$wid" x_menu alt+o o m
eval "$(xdotool getwindowgeometry --shell "$wid")"
vx=$((WIDTH * 7 / 10)); vy=$((HEIGHT * 3 / 4))
# A click on a stroke of the text (the first ink right of the pane)
# selects it, and the pane shows that text.
import -window "$wid" "$w/shown.png"
read -r tx ty < <(/usr/bin/python3 - "$w/shown.png" <<'PY'
import sys
import numpy as np
from PIL import Image
a = np.asarray(Image.open(sys.argv[1]).convert("RGB")).astype(int)
ink = a.max(axis=2) < 64
ink[:, :420] = False
ink[:300, :] = False
ys, xs = np.nonzero(ink)
i = int(np.argmin(ys * 10000 + xs)) if len(ys) else None
print(*(("%d %d" % (xs[i], ys[i] + 4)) if i is not None else "0 0").split())
PY
)
x_act "$wid" xdotool mousemove --window "$wid" "$tx" "$ty" click 1
import -window "$wid" "$w/selected.png"
# The pane's text edit (表示用文字), below its tabs.
x_act "$wid" xdotool mousemove --window "$wid" 235 395 click 1
x_act "$wid" xdotool key ctrl+a
# One character at a time, each once the last shows: xdotool binds a spare
# key to each character that is not on the keyboard, and a program that has
# not yet read the new binding would take the wrong key.
text='ラベル 2026'
for ((c = 0; c < ${#text}; c++)); do
    x_act "$wid" xdotool type "${text:c:1}"
done
# Back to empty paper: the selection's marks go, the text stays.
x_act "$wid" xdotool mousemove --window "$wid" "$vx" "$vy" click 1
import -window "$wid" "$w/typed.png"
echo "TITLE $(xdotool getwindowname "$wid")" > "$w/result.txt"
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
SH
    chmod +x "$w/run.sh"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$w/run.sh" "$lumora" "$w"
    local zoom
    zoom=$(sed -n 's/^TITLE .*(\([0-9]*\)%)$/\1/p' "$w/result.txt")
    QT_QPA_PLATFORM=offscreen "$probe" "$w/probe.png" "text=ラベル 2026" "face=ＭＳ ゴシック" size=240 \
        rect=20,10,600,110 cs=-2 ls=3 "zoom=${zoom:-100}" > /dev/null 2>&1 || true
    # The probe's black pixels, cropped to their box, must stand somewhere in
    # the grab exactly as they are.
    local found
    found=$(/usr/bin/python3 - "$w/probe.png" "$w/typed.png" <<'PY'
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
    [ "${X11_KEEP:-0}" = 1 ] || rm -rf "$w"
}
check_text_pane_typing
x_done
