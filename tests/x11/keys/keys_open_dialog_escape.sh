#!/usr/bin/env bash
# The open dialog from the keyboard as a new user tries it: ファイル→開く,
# Escape, the dialog opened again and left with キャンセル, once more, Escape.
# Each time the dialog closes and the frame takes keys again; the program
# neither crashes nor reports a fault, and Ctrl+Q ends it with status 0.
. "$(dirname "$0")/../lib.sh" "$@"
x_doc "$tmp/doc.qvd"
x_lumora_home "$home"
x_start
x_lumora "$home" "$tmp/doc.qvd"
[ -n "$frame" ] || { check "none" "frame" "the frame comes up"; x_done; }
opened() { # how -> the open dialog's window, or ""
    x_focus "$frame"
    case $1 in
        menu) x_menu alt+f o ;;
        key) xdotool key ctrl+o ;;
    esac
    find_window '^開く$' "$pid"
}
closes() { # dialog how what
    local dlg=$1
    case $2 in
        Escape) x_focus "$dlg" && xdotool key Escape ;;
        cancel)
            # キャンセル at the foot of the file list, 233 pixels left of the
            # dialog's right edge.
            eval "$(xdotool getwindowgeometry --shell "$dlg")"
            xdotool mousemove --window "$dlg" $((WIDTH - 233)) $((HEIGHT - 24)) click 1 ;;
    esac
    check "$(x_gone "$dlg" && echo closed)" "closed" "$3"
    # A dialog that stayed is closed by its button, so the next step runs.
    if xdotool getwindowname "$dlg" > /dev/null 2>&1 && [ -n "$(x_window_now '^開く$' "$pid")" ]; then
        eval "$(xdotool getwindowgeometry --shell "$dlg")"
        xdotool mousemove --window "$dlg" $((WIDTH - 233)) $((HEIGHT - 24)) click 1
        x_gone "$dlg"
    fi
}
dlg=$(opened menu)
check "${dlg:+shown}" "shown" "ファイル→開く opens the open dialog"
[ -n "$dlg" ] && closes "$dlg" Escape "Escape closes the open dialog"
dlg=$(opened menu)
check "${dlg:+shown}" "shown" "the open dialog opens again"
[ -n "$dlg" ] && closes "$dlg" cancel "キャンセル closes it"
dlg=$(opened key)
check "${dlg:+shown}" "shown" "Ctrl+O opens it a third time"
[ -n "$dlg" ] && closes "$dlg" Escape "Escape closes it again"
check "$(kill -0 "$pid" 2>/dev/null && echo running)" "running" "the program is still running"
x_focus "$frame"
xdotool key ctrl+q
x_exit "$pid"
wait "$pid"
check "$?" "0" "Ctrl+Q then ends the program with status 0"
check "$(x_faults "$tmp/lumora.txt")" "" "no fault reported by the program"
x_done
