#!/usr/bin/env bash
# The help: F1, the HELP button on the menu bar and the help menu.
#   windows_help.sh PROGRAM OUTPUT_FOLDER
# Runs the program under its own Xvfb with a fresh home; screenshots go to
# OUTPUT_FOLDER. Exits 1 when a check fails.
. "$(dirname "$0")/windows_common.sh"
fresh_home "$HOME"
start_lumora "$program" "$out"
check "${frame:+frame}" "frame" "the main window opens"
[ -z "$frame" ] && exit 1

# F1 on the label view: the help window at its start page.
xdotool key F1
helpwin=$(find_window '^Lumoraのヘルプ')
check "${helpwin:+help}" "help" "F1 opens the help window"
[ -n "$helpwin" ] && import -window "$helpwin" "$out/help-start.png"
check "$(xdotool getwindowname "$helpwin" 2>/dev/null)" "Lumoraのヘルプ" "at the start page"
# It opens beside the frame, or over the frame below its menu bar: the
# menu stays in sight.
geometry() { xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2}/^Y=/{y=$2}/^WIDTH=/{w=$2}/^HEIGHT=/{h=$2}END{print x, y, x + w, y + h}'; }
read -r fl ft fr fb < <(geometry "$frame")
read -r hl ht hr hb < <(geometry "$helpwin")
echo "frame $fl $ft $fr $fb, help $hl $ht $hr $hb"
# The menu bar is the frame's first row, 19 pixels high.
menu_bottom=$((ft + 19))
if [ "$hl" -ge "$fr" ] || [ "$hr" -le "$fl" ] || [ "$ht" -ge "$menu_bottom" ]; then beside=yes; else beside=no; fi
check "$beside" yes "the help window leaves the frame's menu bar in sight"
# Escape puts it away; F1 brings it back.
xdotool windowfocus --sync "$helpwin" 2>/dev/null
xdotool key Escape
closed=no
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Lumoraのヘルプ' >/dev/null 2>&1 || { closed=yes; break; }
    sleep 0.1
done
check "$closed" yes "Escape closes the help window"
xdotool windowfocus --sync "$frame" 2>/dev/null
xdotool key F1
helpwin=$(find_window '^Lumoraのヘルプ')
check "${helpwin:+help}" "help" "F1 opens it again"
# The window stays open, out of the menu bar's way; the next topics show in it.
xdotool windowmove "$helpwin" 420 300

# The print step (Ctrl+P), then the HELP button at the menu bar's right end.
xdotool windowfocus "$frame" 2>/dev/null
xdotool key ctrl+p
eval "$(xdotool getwindowgeometry --shell "$frame")"
helppage=""
for _ in $(seq 50); do
    xdotool mousemove --window "$frame" $((WIDTH - 14)) 8 click 1
    helppage=$(find_window '^Lumoraのヘルプ - ' 10)
    [ -n "$helppage" ] && break
done
check "$(xdotool getwindowname "$helpwin" 2>/dev/null)" "Lumoraのヘルプ - 印刷する" \
    "the HELP button opens the print pane's page"
import -window "$helpwin" "$out/help-print.png"
import -window root -crop "${WIDTH}x40+0+0" "$out/menubar-help-button.png"

# The help menu's keyword list: Alt+H, I, in the same window, which takes the focus.
xdotool windowfocus "$frame" 2>/dev/null
menu_key alt+h
xdotool key i
focused=""
for _ in $(seq 50); do
    focused=$(xdotool getwindowfocus 2>/dev/null)
    [ "$focused" = "$helpwin" ] && break
    sleep 0.1
done
import -window "$helpwin" "$out/help-keywords.png"
check "$focused" "$helpwin" "ｷｰﾜｰﾄﾞ brings the help window forward"
check "$(xdotool getwindowname "$helpwin" 2>/dev/null)" "Lumoraのヘルプ - 印刷する" \
    "on the page it showed"
stop_lumora
exit $fail
