#!/usr/bin/env bash
# The warning before link mode goes on, from the menu. Its picture stays in
# build/tests/x11/windows_linkwarn.
. "$(dirname "$0")/../lib.sh" "$@"
x_out
x_lumora_home "$home"
# A document with a design on every label of a 24-label sheet.
x_doc "$tmp/doc.qvd" --texts
x_start
x_open "$tmp/doc.qvd"
# リンク機能(&L) > ﾘﾝｸ機能を使用する(&L)
x_menu alt+l l
warn=$(find_window '^リンク機能$' "$pid")
check "${warn:+warning}" "warning" "switching link mode on asks first"
if [ -n "$warn" ]; then
    # Drawn once its stop sign (red) shows in the window's place on the screen.
    red=0
    signed() {
        x_grab "$warn" "$out/link-warning.png" || return 1
        red=$(convert "$out/link-warning.png" -fuzz 30% -fill black +opaque red -fill white \
            -opaque red -format '%[fx:int(mean*w*h)]' info: 2>/dev/null || echo 0)
        [ "${red:-0}" -gt 20 ]
    }
    X_TIMEOUT=100 x_wait signed
    check "$([ "${red:-0}" -gt 20 ] && echo drawn)" "drawn" "the warning shows its stop sign"
    # キャンセル has the focus: Enter keeps every design.
    x_focus "$warn"
    xdotool key Return
    check "$(x_gone "$warn" && echo closed)" "closed" "Enter closes the warning"
fi
# Asked again, and ended with Escape: still no link mode, so it asks a third time.
x_focus "$frame"
x_menu alt+l l
warn=$(find_window '^リンク機能$' "$pid")
check "${warn:+warning}" "warning" "the design was kept, so it asks again"
[ -n "$warn" ] && { x_focus "$warn"; xdotool key Escape; x_gone "$warn"; }
x_done
