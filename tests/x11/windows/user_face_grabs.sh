#!/usr/bin/env bash
# The window layer's faces in the running program, grabbed from the X server:
# the two-page sheet of the background step, the sheet step's form bar with
# its push-like side buttons, the fill-pattern panel of the shape pane, the
# line-width dialog behind the width panel's last cell, the print pane's
# easy-setup notice and its design dialog. The controls are found through
# the accessibility tree, which also names the dialogs' fields.
. "$(dirname "$0")/../lib.sh" "$@"
cp "$X11_DIR/regset.py" "$tmp/regset.py"
check_user_face_grabs() {
    local w=$tmp/face
    rm -rf "$w"; mkdir -p "$w/home/.config/Lumora"
    /usr/bin/python3 "$tmp/regset.py" "$w/home/.config/Lumora/HKEY_CURRENT_USER.reg" ENVObject \
        ShowTopMenu=dword:0 AutoUpdate=dword:0 RssEnable=dword:0
    # Every label holds one filled rectangle, so that a click on the view picks a shape.
    /usr/bin/python3 - "$w/face.qvd" <<'PY'
import os, struct, sys
sys.path.insert(0, os.path.join(os.getcwd(), "tests/fixtures/document"))
import docfile
from docfile import records
rect = records.Rec()
records.common(rect, 102, 40, 144, "四角1", rect=(0, 0, 1000, 600), angle=0, lock=0,
               color1=0xFFFF00, color2=0xFF00FF, frame=0, shape=0, reserved1=0, link=-1)
rect.add(bytes(16) + struct.pack("<HHHBBH", 5, 0, 1, 0, 0, 0) + b"\x00\x00")
data = docfile.document(144, "FormData\\product\\L24A4.qvg", [(n, [rect], 0) for n in range(1, 25)])
open(sys.argv[1], "wb").write(data)
PY
    # Finds a showing control of the program by role and name (a regular
    # expression): its screen box, its states and, for dialogs, the names of
    # every field in it.
    cat > "$w/find.py" <<'PY'
import os, re, sys
import pyatspi
role, name = sys.argv[1], re.compile(sys.argv[2])
def walk(n, depth=0):
    if n is None or depth > 40: return
    yield n
    for c in n: yield from walk(c, depth + 1)
for app in pyatspi.Registry.getDesktop(0):
    if app is None or app.name != os.environ.get("FIND_APP", "Lumora"): continue
    for n in walk(app):
        try:
            if role != "*" and n.getRoleName() != role or not name.fullmatch(n.name or ""): continue
            states = n.getState()
            if not states.contains(pyatspi.STATE_SHOWING): continue
            e = n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        except Exception:
            continue
        flags = "checked" if states.contains(pyatspi.STATE_CHECKED) or states.contains(pyatspi.STATE_PRESSED) else "-"
        fields = []
        if role in ("dialog", "frame", "window"):
            for f in walk(n):
                r = f.getRoleName()
                if r in ("text", "combo box", "list", "table", "spin button"):
                    fields.append("%s=%s" % (r.replace(" ", "_"), (f.name or "?").replace(" ", "_")))
        print(e.x, e.y, e.width, e.height, flags, *fields)
        sys.exit(0)
print("none")
PY
    cat > "$w/run.sh" <<'SH'
#!/usr/bin/env bash
set -u
lumora=$1; w=$2; demo=$3
export HOME=$w/home XDG_CONFIG_HOME=$w/home/.config XDG_DATA_HOME=$w/home/.local/share
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
/usr/libexec/at-spi-bus-launcher --launch-immediately > /dev/null 2>&1 &
bus=$!
"$lumora" "$w/face.qvd" > "$w/run.txt" 2>&1 &
pid=$!
find() { /usr/bin/python3 "$w/find.py" "$@" 2>/dev/null || echo none; }
note() { echo "$*" >> "$w/steps.txt"; }
top_window() { # title pattern -> id of the visible window, waited for
    local id=""
    for _ in $(seq "$X_TIMEOUT"); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$wid" | head -1 || true)
        [ -n "$id" ] && break; sleep 0.1
    done
    echo "$id"
}
: > "$w/steps.txt"
wid=""
wid=$(find_window 'face.qvd')
[ -n "$wid" ] || { note "FRAME none"; kill $pid $bus; exit 0; }
xdotool windowsize --sync "$wid" 1000 720 2>/dev/null || true
xdotool windowmove --sync "$wid" 0 0 2>/dev/null || true
x_focus "$wid"
# The background step ("ｵﾌﾞｼﾞｪｸﾄ", its guide submenu, "背景"): the template
# page of the pane's two-page sheet, then a click on the second page's tab.
x_act "$wid" x_menu alt+o o b
import -window root "$w/sheet1.png"
note "SHEET1 $(find 'push button' '貼り付ける=>')"
# The second page's tab: above the page's folder box (the first control,
# its own height below the tabs), over the right end of the paste button.
read -r lx _ lw _ _ < <(find 'push button' '貼り付ける=>')
read -r _ cy _ ch _ < <(find 'combo box' '.*')
if [ "$lx" != none ] && [ "$cy" != none ]; then
    x_act "$wid" xdotool mousemove $((lx + lw)) $((cy - ch)) click 1
fi
import -window root "$w/sheet2.png"
note "SHEET2 $(find '*' 'なし')"
note "GONE1 $(find 'push button' '貼り付ける=>')"
# The sheet step: the form bar above the sheet view.
x_act "$wid" x_menu alt+o a
import -window root "$w/form.png"
note "FRONT $(find '*' '表')"
note "BACK $(find '*' '裏')"
popup() { # the smallest window of the program but the frame, waited for, grabbed
    local id="" area=0 a
    for _ in $(seq "$X_TIMEOUT"); do
        for i in $(xdotool search --onlyvisible --pid $pid 2>/dev/null); do
            [ "$i" = "$wid" ] && continue
            eval "$(xdotool getwindowgeometry --shell "$i")"
            a=$((WIDTH * HEIGHT))
            if [ $WIDTH -gt 20 ] && { [ -z "$id" ] || [ $a -lt $area ]; }; then id=$i; area=$a; fi
        done
        [ -n "$id" ] && break; sleep 0.1
    done
    [ -n "$id" ] && x_settled "$id" && import -window "$id" "$1" 2>/dev/null
    echo "${id:-none}"
}
# The shape step and the rectangle picked in the view.
x_act "$wid" x_menu alt+o o s
x_act "$wid" xdotool mousemove --window "$wid" 700 360 click 1
# The fill pattern's drop button, 139 by 3 dialog units from its label's corner.
read -r lx ly lw lh _ < <(find 'label' '塗りつぶし :')
note "FILLLABEL $lx $ly $lw $lh"
xdotool mousemove $((lx + lw * 139 / 42)) $((ly + lh * 3 / 8)) click 1
fill=$(popup "$w/fill.png")
note "FILLPANEL $fill"
# A click beside a panel closes it unchanged.
xdotool mousemove $((lx + 4)) $((ly + 4)) click 1
[ "$fill" = none ] || x_gone "$fill"
# The width panel's last cell opens the width dialog.
read -r lx ly lw lh _ < <(find 'label' '線の太さ :')
note "WIDTHLABEL $lx $ly $lw $lh"
xdotool mousemove $((lx + lw * 139 / 42)) $((ly + lh * 3 / 8)) click 1
panel=$(popup "$w/width.png")
if [ "$panel" != none ]; then
    eval "$(xdotool getwindowgeometry --shell "$panel")"
    xdotool mousemove $((X + 6 + (WIDTH - 13) * 9 / 10)) $((Y + 6 + (HEIGHT - 13) * 3 / 4)) click 1
    dlg=$(top_window '^線の太さ設定$')
    [ -n "$dlg" ] && x_settled "$dlg"
fi
note "WIDTHDLG $(find 'dialog' '線の太さ設定')"
x_act "$wid" xdotool key Escape
# The print step; its easy setup has no printer extension to offer.
x_act "$wid" xdotool key ctrl+p
read -r bx by bw bh _ < <(find 'push button' 'かんたん設定...')
xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) click 1; sleep 1
notice=$(top_window '^Lumora$')
if [ -n "$notice" ]; then
    import -window "$notice" "$w/notice.png"
    eval "$(xdotool getwindowgeometry --shell "$notice")"
    note "NOTICE $X $Y $WIDTH $HEIGHT OK $(find 'push button' 'OK')"
    x_act "$wid" xdotool key Return
else
    note "NOTICE none"
fi
# The design dialog of the print settings' first picture button, left of its text.
read -r lx ly lw lh _ < <(find 'label' 'デザインごとに印刷する／しないを設定することができます。')
xdotool mousemove $((lx - lw * 14 / 108)) $((ly + lh * 10 / 20)) click 1; sleep 1.5
design=$(xdotool search --onlyvisible --pid $pid 2>/dev/null | grep -vx "$wid" | tail -1)
note "DESIGN $(xdotool getwindowname "$design" 2>/dev/null) $(find 'dialog' "$(xdotool getwindowname "$design" 2>/dev/null)")"
x_act "$wid" xdotool key Escape
xdotool key ctrl+q
x_exit $pid
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
# The design dialog's template as the resources declare it, list included.
"$demo" --dialog 424 > /dev/null 2>&1 &
pid=$!
[ -n "$(top_window 'ﾀﾞｲｱﾛｸﾞ')" ] && sleep 0.5
note "TEMPLATE424 $(FIND_APP=uidemo find 'dialog' 'ﾀﾞｲｱﾛｸﾞ')"
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
kill $bus 2>/dev/null || true
SH
    chmod +x "$w/run.sh"
    xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$w/run.sh" "$lumora" "$w" "$demo" 2> "$w/xvfb.txt" || true
    step() { grep "^$1 " "$w/steps.txt" | head -1 | cut -d' ' -f2-; }
    # A box of the screen that shows something drawn, not one flat face.
    drawn() {
        /usr/bin/python3 - "$1" $2 <<'PY' 2>/dev/null || echo none
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert("L")
x, y, w, h = (int(v) for v in sys.argv[2:6])
box = img.crop((x, y, x + w, y + h)).getdata()
print("drawn" if max(box) - min(box) > 80 else "flat")
PY
    }
    local box
    box=$(step SHEET1)
    check "$(drawn "$w/sheet1.png" "$box")" "drawn" "the sheet's first page shows its button above the tab control ($box)"
    box=$(step SHEET2)
    check "$(drawn "$w/sheet2.png" "$box")" "drawn" "its second page's tab shows that page's radio button ($box)"
    check "$(step GONE1)" "none" "the first page is hidden behind the second"
    # The form bar's side buttons: the front one held in, darker than the back one.
    local front back
    front=$(step FRONT); back=$(step BACK)
    check "$(echo "$front" | cut -d' ' -f5)/$(echo "$back" | cut -d' ' -f5)" "checked/-" "the form bar's front side button is the checked one"
    check "$(/usr/bin/python3 - "$w/form.png" $front $back <<'PY' 2>/dev/null
import sys
from PIL import Image, ImageStat
img = Image.open(sys.argv[1]).convert("L")
def mean(x, y, w, h):
    return ImageStat.Stat(img.crop((int(x) + 3, int(y) + 3, int(x) + int(w) - 3, int(y) + int(h) - 3))).mean[0]
f, b = mean(*sys.argv[2:6]), mean(*sys.argv[7:11])
print("pushed" if f + 8 < b else "same %.0f %.0f" % (f, b))
PY
)" "pushed" "the push-like front button looks pushed in"
    # The fill-pattern panel: rows of hatched cells, not one flat colour.
    check "$(step FILLPANEL | grep -q '^[0-9]' && /usr/bin/python3 - "$w/fill.png" <<'PY' 2>/dev/null
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert("L")
w, h = img.size
dark = sum(1 for v in img.getdata() if v < 96)
rows = {y for y in range(h) for x in range(w) if img.getpixel((x, y)) < 96}
print("painted" if dark > w * h // 20 and len(rows) > h // 2 else "flat %d %d" % (dark, len(rows)))
PY
)" "painted" "the fill-pattern panel shows its cells on a real X server"
    check "$(step WIDTHDLG | grep -o 'text=[^ ]*')" "text=線の太さ(W)_:" "the width dialog's edit is named after its label"
    # The notice: the information icon in colour at its top left, the OK button inside.
    local notice
    notice=$(step NOTICE)
    check "$(/usr/bin/python3 - "$w/notice.png" $notice <<'PY' 2>/dev/null
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert("RGB")
colour = sum(1 for x in range(0, 60) for y in range(0, 60)
             if max(img.getpixel((x, y))) - min(img.getpixel((x, y))) > 60)
X, Y, W, H = (int(v) for v in sys.argv[2:6])
bx, by, bw, bh = (int(v) for v in sys.argv[7:11])
inside = X <= bx and bx + bw <= X + W and Y <= by and by + bh <= Y + H
print("icon" if colour > 30 else "no icon %d" % colour, "inside" if inside else "outside")
PY
)" "icon inside" "the easy-setup notice shows its icon and its OK button ($notice)"
    check "$(step DESIGN | cut -d' ' -f1)" "印刷ﾃﾞｻﾞｲﾝの指定" "the print settings' design button opens the design dialog"
    check "$(step TEMPLATE424 | grep -o 'table=[^ ]*')" "table=ﾌﾟﾚﾋﾞｭｰ_:" "the design dialog's list is named after its label"
    [ "${X11_KEEP:-0}" = 1 ] || rm -rf "$w"
}
check_user_face_grabs
x_done
