#!/usr/bin/env bash
# The effect-text page: a kind picked, its handle dragged, a shadow; two
# undo steps give back the saved document, and the same works on a text
# picked in the label view. The controls are found where the program says
# it laid them out.
. "$(dirname "$0")/../lib.sh" "$@"
x_need xdotool import Xvfb
x_lumora_home "$home"
x_regset "$home" ENVObject GridEnable=dword:0
/usr/bin/python3 - "$tmp/fx.qvd" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(os.getcwd(), "tests/fixtures/document"))
import docfile
data = docfile.document(144, "FormData\\product\\L24A4.qvg", [(n, [], 0) for n in range(1, 25)])
open(sys.argv[1], "wb").write(data)
PY
x_check_dir
x_start 1280x1024x24
x_lumora "$home" "$tmp/fx.qvd"
[ -n "$frame" ] || { echo "FAIL: the frame did not come up"; exit 1; }
x_focus "$frame"
step=$X_STEP_TEXT
# Saved, and the file rewritten.
save() {
    local sum
    sum=$(md5sum < "$tmp/fx.qvd")
    xdotool key ctrl+s
    x_rewritten "$tmp/fx.qvd" "$sum"
    # Whole once it holds still.
    x_wait sh -c '[ "$(md5sum < "$0")" = "$(sleep 0.3; md5sum < "$0")" ]' "$tmp/fx.qvd"
}
# A click on a control of the pane, and the pane's account again: a page
# changed shows other controls.
press() {
    x_act "$frame" x_click "$1"
    x_account "$step"
}
# The text step from the menu: "ｵﾌﾞｼﾞｪｸﾄ", its guide submenu, "文字".
rm -f "$LUMORA_CHECK_DIR/pane-$step.txt"
x_menu alt+o o m
x_file "$LUMORA_CHECK_DIR/pane-$step.txt" || { echo "FAIL: the text step did not come up"; exit 1; }
# The effect page's tab, a new effect text, the kind page of its own sheet
# and the arc kind (17).
press "$(x_tab $step 1)"
press "$(x_ctrl $step 2006)"
press "$(x_tab $step 1 2)"
press "$(x_ctrl $step $((1434 + 17 - 1)))"
save
cp "$tmp/fx.qvd" "$tmp/before.qvd"
drag_and_shadow() {
    # The kind page, the arc's top edge in the preview dragged down, then
    # the shadow page's "影あり".
    press "$(x_tab $step 1 2)"
    local l t r b x y
    read -r l t r b < <(awk '$1 == "CTRL" && $2 == 2095 { print $4, $5, $6, $7 }' \
        "$LUMORA_CHECK_DIR/pane-$step.txt")
    x_grab root "$tmp/preview.png"
    # The first ink down the preview's middle: the arc's top edge.
    x=$(((l + r) / 2))
    y=$(/usr/bin/python3 - "$tmp/preview.png" "$x" "$t" "$b" <<'PY'
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert("RGB")
x, t, b = (int(v) for v in sys.argv[2:5])
for y in range(t + 2, b - 2):
    if max(img.getpixel((x, y))) < 64:
        print(y + 1)
        break
else:
    print((t + b) // 2)
PY
)
    xdotool mousemove "$x" "$y" mousedown 1
    for d in 3 6 9 13; do
        x_act "$frame" xdotool mousemove "$x" $((y + d))
    done
    x_act "$frame" xdotool mouseup 1
    press "$(x_tab $step 2 2)"
    press "$(x_ctrl $step 2097)"
}
drag_and_shadow
# Two steps back with the toolbar's undo button, then saved: saving empties
# the undo list.
undo=$(awk '$1 == "TOOL" && $2 == 57643 { print int(($3 + $5) / 2), int(($4 + $6) / 2) }' \
    "$LUMORA_CHECK_DIR/pane-$step.txt")
check "${undo:+undo}" "undo" "the toolbar has its undo button"
x_act "$frame" x_click "$undo"
x_act "$frame" x_click "$undo"
save
cp "$tmp/fx.qvd" "$tmp/undone.qvd"
# The same again on the text, picked in the label view, and saved.
read -r vl vt vr vb <<< "$(x_view $step)"
x_grab root "$tmp/undone.png"
read -r tx ty < <(/usr/bin/python3 - "$tmp/undone.png" "$vl" "$vt" "$vr" "$vb" <<'PY'
import sys
import numpy as np
from PIL import Image
l, t, r, b = (int(v) for v in sys.argv[2:6])
a = np.asarray(Image.open(sys.argv[1]).convert("RGB")).astype(int)[t:b, l:r]
# The text's strokes: black inside the first label, away from its outline.
ink = a.max(axis=2) < 64
ink[:40, :] = False
ink[:, :40] = False
ys, xs = np.nonzero(ink)
print("%d %d" % (l + xs[len(xs) // 2], t + ys[len(ys) // 2]) if len(ys) else "")
PY
)
[ -n "${ty:-}" ] || { echo "FAIL: no effect text shows in the label view"; exit 1; }
x_act "$frame" xdotool mousemove "$tx" "$ty" click 1
x_account "$step"
drag_and_shadow
save
cp "$tmp/fx.qvd" "$tmp/after.qvd"
# The effect record of the arc kind (17): its block's decoration and
# shadow kind, and the kind's adjustment stored right after the block.
found=$(/usr/bin/python3 - "$tmp/before.qvd" "$tmp/after.qvd" <<'PY'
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
check "$(cmp -s "$tmp/before.qvd" "$tmp/undone.qvd" && echo same || echo differs)" "same" \
    "two undo steps give back the saved bytes of before"
x_done
