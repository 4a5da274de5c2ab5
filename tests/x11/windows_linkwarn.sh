#!/usr/bin/env bash
# The warning before link mode goes on, from the menu.
#   windows_linkwarn.sh PROGRAM OUTPUT_FOLDER
# Runs the program under its own Xvfb with a fresh home; screenshots go to
# OUTPUT_FOLDER. Exits 1 when a check fails.
. "$(dirname "$0")/windows_common.sh"
source=${3:-$(cd "$(dirname "$0")/../.." && pwd)}
fresh_home "$HOME"
# A document with a design on every label of a 24-label sheet.
/usr/bin/python3 "$source/tests/x11/make_doc.py" "$out/doc.qvd" --texts
start_lumora "$program" "$out" "$out/doc.qvd"
check "${frame:+frame}" "frame" "the document opens"
[ -z "$frame" ] && exit 1
# リンク機能(&L) > ﾘﾝｸ機能を使用する(&L)
menu_key alt+l
xdotool key l
warn=$(find_window '^リンク機能$')
check "${warn:+warning}" "warning" "switching link mode on asks first"
if [ -n "$warn" ]; then
    # Drawn once its stop sign (red) shows in the window's place on the screen.
    for _ in $(seq 100); do
        import -window "$warn" "$out/link-warning.png" 2>/dev/null
        red=$(convert "$out/link-warning.png" -fuzz 30% -fill black +opaque red -fill white \
            -opaque red -format '%[fx:int(mean*w*h)]' info: 2>/dev/null || echo 0)
        [ "${red:-0}" -gt 20 ] && break
        sleep 0.1
    done
    check "$([ "${red:-0}" -gt 20 ] && echo drawn)" "drawn" "the warning shows its stop sign"
    # キャンセル has the focus: Enter keeps every design.
    xdotool windowfocus --sync "$warn" 2>/dev/null
    xdotool key Return
    gone "$warn"; check "$?" "0" "Enter closes the warning"
fi
# Asked again, and ended with Escape: still no link mode, so it asks a third time.
xdotool windowfocus "$frame" 2>/dev/null
menu_key alt+l
xdotool key l
warn=$(find_window '^リンク機能$')
check "${warn:+warning}" "warning" "the design was kept, so it asks again"
[ -n "$warn" ] && { xdotool windowfocus --sync "$warn" 2>/dev/null; xdotool key Escape; gone "$warn"; }
stop_lumora
exit $fail
