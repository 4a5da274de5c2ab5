#!/usr/bin/env bash
# The effect-text page: a kind picked, its handle dragged, a shadow.
. "$(dirname "$0")/lib.sh" "$@"
cp "$X11_DIR/regset.py" "$tmp/regset.py"
check_effect_text_page() {
    local w=$tmp/effect
    mkdir -p "$w/home/.config/Lumora"
    /usr/bin/python3 "$tmp/regset.py" "$w/home/.config/Lumora/HKEY_CURRENT_USER.reg" ENVObject \
        ShowTopMenu=dword:0 AutoUpdate=dword:0 RssEnable=dword:0 GridEnable=dword:0
    /usr/bin/python3 - "$w/fx.qvd" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(os.getcwd(), "tests/fixtures/document"))
import docfile
data = docfile.document(144, "FormData\\product\\L24A4.qvg", [(n, [], 0) for n in range(1, 25)])
open(sys.argv[1], "wb").write(data)
PY
    cat > "$w/run.sh" <<'SH'
#!/usr/bin/env bash
set -u
lumora=$1; w=$2
export HOME=$w/home XDG_CONFIG_HOME=$w/home/.config XDG_DATA_HOME=$w/home/.local/share QT_QPA_PLATFORM=xcb
"$lumora" "$w/fx.qvd" > "$w/run.txt" 2>&1 &
pid=$!
wid=""
wid=$(find_window 'fx.qvd')
[ -n "$wid" ] || { echo "FRAME none" > "$w/result.txt"; kill $pid; exit 0; }
xdotool windowsize --sync "$wid" 1000 720 2>/dev/null || true
x_focus "$wid"
# The text step from the menu: "ｵﾌﾞｼﾞｪｸﾄ", its guide submenu, "文字".
xdotool key alt+o; sleep 0.3; xdotool key o; sleep 0.3; xdotool key m; sleep 0.8
# The effect page's tab, a new effect text, the kind page and the arc kind.
xdotool mousemove --window "$wid" 181 328 click 1; sleep 0.5
xdotool mousemove --window "$wid" 180 295 click 1; sleep 0.8
xdotool mousemove --window "$wid" 154 454 click 1; sleep 0.5
xdotool mousemove --window "$wid" 290 625 click 1; sleep 0.5
xdotool key ctrl+s; sleep 1
cp "$w/fx.qvd" "$w/before.qvd"
drag_and_shadow() {
    # The kind page, the arc's top edge in the preview dragged down, then
    # the shadow page's "影あり".
    xdotool mousemove --window "$wid" 154 454 click 1; sleep 0.5
    xdotool mousemove --window "$wid" 238 479 mousedown 1; sleep 0.2
    xdotool mousemove --window "$wid" 238 485; sleep 0.2
    xdotool mousemove --window "$wid" 238 492; sleep 0.2
    xdotool mouseup 1; sleep 0.5
    xdotool mousemove --window "$wid" 185 454 click 1; sleep 0.5
    xdotool mousemove --window "$wid" 282 493 click 1; sleep 0.5
}
drag_and_shadow
# Two steps back with the toolbar's undo button, then saved: saving empties
# the undo list.
xdotool mousemove --window "$wid" 99 30 click 1; sleep 0.4
xdotool mousemove --window "$wid" 99 30 click 1; sleep 0.5
xdotool key ctrl+s; sleep 1
cp "$w/fx.qvd" "$w/undone.qvd"
# The same again on the text, picked in the label view, and saved.
import -window "$wid" "$w/undone.png"
read -r tx ty < <(/usr/bin/python3 - "$w/undone.png" <<'PY'
import sys
import numpy as np
from PIL import Image
a = np.asarray(Image.open(sys.argv[1]).convert("RGB")).astype(int)
ink = a.max(axis=2) < 64
ink[:, :430] = False
ink[:330, :] = False
ink[620:, :] = False
ys, xs = np.nonzero(ink)
print("%d %d" % (xs[len(xs) // 2], ys[len(ys) // 2]) if len(ys) else "0 0")
PY
)
xdotool mousemove --window "$wid" "$tx" "$ty" click 1; sleep 0.6
drag_and_shadow
xdotool key ctrl+s; sleep 1
cp "$w/fx.qvd" "$w/after.qvd"
echo "RAN" > "$w/result.txt"
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
SH
    chmod +x "$w/run.sh"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$w/run.sh" "$lumora" "$w"
    check "$(cat "$w/result.txt" 2>/dev/null)" "RAN" "the effect-text page was driven"
    # The effect record of the arc kind (17): its block's decoration and
    # shadow kind, and the kind's adjustment stored right after the block.
    local found
    found=$(/usr/bin/python3 - "$w/before.qvd" "$w/after.qvd" <<'PY'
import struct, sys
try:
    b = open(sys.argv[1], "rb").read(); a = open(sys.argv[2], "rb").read()
except OSError:
    print("none none"); sys.exit(0)
hits = [i for i in range(len(a) - 48) if struct.unpack_from("<I", a, i)[0] == 17
        and a[i + 8] == 1 and a[i + 9] == 1 and i + 48 <= len(b) and b[i + 8] == 0]
if not hits:
    print("none none"); sys.exit(0)
i = hits[0]
print("shadow", "adjusted" if a[i + 36:i + 48] != b[i + 36:i + 48] else "same")
PY
)
    check "${found%% *}" "shadow" "the saved effect record holds the flat shadow"
    check "${found##* }" "adjusted" "the saved effect record holds the dragged adjustment"
    check "$(cmp -s "$w/before.qvd" "$w/undone.qvd" && echo same || echo differs)" "same" \
        "two undo steps give back the saved bytes of before"
    [ "${X11_KEEP:-0}" = 1 ] || rm -rf "$w"
}
check_effect_text_page
x_done
