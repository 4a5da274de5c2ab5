#!/usr/bin/env bash
# The help: F1, the HELP button on the menu bar and the help menu. Its
# pictures stay in build/tests/x11/windows_help.
. "$(dirname "$0")/../lib.sh" "$@"
x_out
x_lumora_home "$home"
x_start
x_open

# F1 on the label view: the help window at its start page.
xdotool key F1
helpwin=$(find_window '^Lumoraのヘルプ' "$pid")
check "${helpwin:+help}" "help" "F1 opens the help window"
[ -n "$helpwin" ] && x_grab "$helpwin" "$out/help-start.png"
check "$(xdotool getwindowname "$helpwin" 2>/dev/null)" "Lumoraのヘルプ" "at the start page"
# It opens beside the frame, or over the frame below its menu bar: the
# menu stays in sight.
read -r fl ft fr fb <<< "$(x_geometry "$frame")"
read -r hl ht hr hb <<< "$(x_geometry "$helpwin")"
echo "frame $fl $ft $fr $fb, help $hl $ht $hr $hb"
# The menu bar is the frame's first row, 19 pixels high.
menu_bottom=$((ft + 19))
if [ "$hl" -ge "$fr" ] || [ "$hr" -le "$fl" ] || [ "$ht" -ge "$menu_bottom" ]; then beside=yes; else beside=no; fi
check "$beside" yes "the help window leaves the frame's menu bar in sight"
# Escape puts it away; F1 brings it back.
x_focus "$helpwin"
xdotool key Escape
check "$(X_TIMEOUT=50 x_gone "$helpwin" && echo yes)" yes "Escape closes the help window"
x_focus "$frame"
xdotool key F1
helpwin=$(find_window '^Lumoraのヘルプ' "$pid")
check "${helpwin:+help}" "help" "F1 opens it again"
# The window stays open, out of the menu bar's way; the next topics show in it.
xdotool windowmove "$helpwin" 420 300

# The print step (Ctrl+P), then the HELP button at the menu bar's right end;
# the frame takes the click once the step is up.
x_focus "$frame"
xdotool key ctrl+p
read -r WIDTH _ <<< "$(x_size "$frame")"
for _ in $(seq 50); do
    xdotool mousemove --window "$frame" $((WIDTH - 14)) 8 click 1
    [ -n "$(X_TIMEOUT=10 find_window '^Lumoraのヘルプ - ' "$pid")" ] && break
done
check "$(xdotool getwindowname "$helpwin" 2>/dev/null)" "Lumoraのヘルプ - 印刷する" \
    "the HELP button opens the print pane's page"
x_grab "$helpwin" "$out/help-print.png"
import -window root -crop "${WIDTH}x40+0+0" "$out/menubar-help-button.png"

# The help menu's keyword list: Alt+H, I, in the same window, which takes the focus.
x_focus "$frame"
x_menu alt+h i
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$helpwin" ]; }
X_TIMEOUT=50 x_wait focused
x_grab "$helpwin" "$out/help-keywords.png"
check "$(xdotool getwindowfocus 2>/dev/null)" "$helpwin" "ｷｰﾜｰﾄﾞ brings the help window forward"
check "$(xdotool getwindowname "$helpwin" 2>/dev/null)" "Lumoraのヘルプ - 印刷する" \
    "on the page it showed"
x_done
