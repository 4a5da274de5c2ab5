#!/usr/bin/env bash
# The main frame.
# Each guide button shows its step: the X server's picture of the frame equals
# the picture the program painted itself (LUMORA_CHECK_DIR), and the menu bar's
# popups, read through the accessibility bus, list the resource menu's items.
. "$(dirname "$0")/../lib.sh" "$@"
x_doc "$tmp/doc.qvd"
cp "$X11_DIR/regset.py" "$tmp/regset.py"
frame_checks() {
    local w=$tmp/frame
    mkdir -p "$w/home/.config/Lumora" "$w/grabs"
    # The frame straight away, without the start menu.
    /usr/bin/python3 "$tmp/regset.py" "$w/home/.config/Lumora/HKEY_CURRENT_USER.reg" ENVObject ShowTopMenu=dword:0
    cat > "$w/run.sh" <<'SH'
#!/usr/bin/env bash
set -u
lumora=$1; w=$2; doc=$3; rc=$4
export HOME=$w/home XDG_CONFIG_HOME=$w/home/.config XDG_DATA_HOME=$w/home/.local/share
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LUMORA_CHECK_DIR=$w/grabs
/usr/libexec/at-spi-bus-launcher --launch-immediately > /dev/null 2>&1 &
bus=$!
"$lumora" "$doc" > "$w/lumora.txt" 2>&1 &
pid=$!
for _ in $(seq 450); do
    ask=$(xdotool search --onlyvisible --name '自動アップデートの確認' 2>/dev/null | head -1 || true)
    [ -n "$ask" ] && { x_focus "$ask"; xdotool key Return; }
    wid=$(xdotool search --onlyvisible --name 'doc.qvd' 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && [ -s "$w/grabs/guide.txt" ] && break
    sleep 0.1
done
x_focus "$wid"
read -r sw sh < <(xdotool getdisplaygeometry)
: > "$w/steps.txt"
while read -r command x y; do
    rm -f "$w/grabs/step-$command.png"
    xdotool mousemove "$x" "$y" click 1
    # Away from every button, so neither picture has a hover mark or a tip.
    xdotool mousemove $((sw - 1)) $((sh - 1))
    x_file "$w/grabs/step-$command.png"
    sleep 0.3
    import -window "$wid" "$w/x-step-$command.png"
    echo "$command" >> "$w/steps.txt"
done < "$w/grabs/guide.txt"
# Ctrl+P from another step: the print step (command 1846) comes up.
first=$(head -1 "$w/grabs/guide.txt" | cut -d' ' -f1)
xdotool mousemove $(head -1 "$w/grabs/guide.txt" | cut -d' ' -f2-3) click 1
xdotool mousemove $((sw - 1)) $((sh - 1)); sleep 1
rm -f "$w/grabs/step-1846.png"
xdotool key ctrl+p
x_file "$w/grabs/step-1846.png"
sleep 0.3
import -window "$wid" "$w/x-print.png"
# The menus, each opened with Alt and its mnemonic.
/usr/bin/python3 - "$rc" "$wid" > "$w/menus.txt" 2>&1 <<'PY'
import re, subprocess, sys, time
import pyatspi
rc, wid = sys.argv[1], sys.argv[2]
lines = open(rc, encoding="utf-8").read().split("\n")
start = lines.index("100 MENU")
menus, depth, current = [], 0, None
for line in lines[start + 1:]:
    t = line.strip()
    if t == "BEGIN": depth += 1; continue
    if t == "END":
        depth -= 1
        if depth == 0: break
        continue
    m = re.match(r'(POPUP|MENUITEM) "(.*?)"', t)
    if not m: continue
    name = m.group(2).replace("&", "").replace("\\t", "\t")
    if depth == 1:
        current = (name, re.search(r"&(.)", m.group(2)).group(1).lower(), [])
        menus.append(current)
    elif depth == 2:
        current[2].append(name)
# The frame takes the paper-convert item out of its file menu.
removed = {"用紙ﾃﾞｰﾀｺﾝﾊﾞｰﾄ(H)"}
for name, key, items in menus:
    subprocess.run(["xdotool", "windowfocus", "--sync", wid])
    subprocess.run(["xdotool", "key", "alt+" + key])
    time.sleep(1.0)
    popups = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "Lumora"],
                            capture_output=True, text=True).stdout.split()
    shown = None
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != "Lumora": continue
        stack = [app]
        while stack:
            n = stack.pop()
            for c in n:
                if c is None: continue
                if c.getRoleName() == "menu bar":
                    for top in c:
                        if top is not None and top.name == name:
                            # The popup may sit in an unnamed container.
                            kids = [k for k in top if k is not None]
                            while len(kids) == 1 and not kids[0].name:
                                kids = [k for k in kids[0] if k is not None]
                            shown = [k.name for k in kids if k.name]
                stack.append(c)
    # The recent-file line becomes the list of recent documents: the one opened.
    want = ["1 doc.qvd" if i == "最近使ったﾌｧｲﾙ" else i for i in items if i not in removed]
    # Open means a popup window beside the frame.
    ok = shown == want and len(popups) >= 2
    print("MENU", name, "windows", len(popups), "OK" if ok else "DIFF %r %r" % (shown, want))
    subprocess.run(["xdotool", "key", "Escape"]); time.sleep(0.2)
    subprocess.run(["xdotool", "key", "Escape"]); time.sleep(0.3)
PY
xdotool key ctrl+q
x_exit $pid
kill $pid 2>/dev/null; wait $pid; echo "EXIT $?" > "$w/exit.txt"
kill $bus 2>/dev/null
SH
    chmod +x "$w/run.sh"
    xvfb-run -a dbus-run-session -- "$w/run.sh" "$lumora" "$w" "$tmp/doc.qvd" "$PWD/resources/lumora/lumora.rc" 2> "$w/xvfb.txt" || true
    check "$(wc -l < "$w/steps.txt")" "$(wc -l < "$w/grabs/guide.txt")" "every guide step button was clicked"
    check "$( [ "$(wc -l < "$w/steps.txt")" -ge 8 ] && echo yes )" "yes" "the guide bar has the eight steps"
    local command same=0 total=0
    while read -r command; do
        total=$((total + 1))
        ae=$(compare -metric AE "$w/grabs/step-$command.png" "$w/x-step-$command.png" null: 2>&1 || true)
        if [ "$ae" = "0" ]; then same=$((same + 1)); else echo "  step $command differs in $ae pixels"; fi
    done < "$w/steps.txt"
    check "$same" "$total" "each step's X picture equals the program's own picture"
    check "$(md5sum "$w"/x-step-*.png | cut -d' ' -f1 | sort -u | wc -l)" "$total" "each step looks different on screen"
    # Ctrl+P: the print step's picture, written after the switch, equals the screen.
    check "$(compare -metric AE "$w/grabs/step-1846.png" "$w/x-print.png" null: 2>&1 || true)" "0" "Ctrl+P shows the print step"
    check "$(grep -c '^MENU' "$w/menus.txt")" "7" "seven menus on the menu bar"
    check "$(grep '^MENU' "$w/menus.txt" | grep -vc ' OK$')" "0" "each menu opened by its mnemonic lists the resource's items"
    grep -v ' OK$' "$w/menus.txt" | head -5 || true
    check "$(cat "$w/exit.txt")" "EXIT 0" "the frame closes with status 0"
}
frame_checks
x_done
