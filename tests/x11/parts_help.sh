#!/usr/bin/env bash
# The help: F1, the HELP button on the menu bar and the help menu.
#   parts_help.sh PROGRAM OUTPUT_FOLDER
# Runs the program under its own Xvfb with a fresh home; screenshots go to
# OUTPUT_FOLDER. Exits 1 when a check fails.
set -u
program=$1; out=$2
if [ -z "${PARTS_X_INSIDE:-}" ]; then
    rm -rf "$out"; mkdir -p "$out"
    # A server number of its own, so that checks started together do not meet.
    PARTS_X_INSIDE=1 exec xvfb-run -a -n $((100 + RANDOM % 4000)) -s "-screen 0 1280x1024x24" \
        "$0" "$@"
fi
export HOME=$out/home XDG_CONFIG_HOME=$out/home/.config XDG_DATA_HOME=$out/home/.local/share
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8
unset FONTCONFIG_FILE
export LSAN_OPTIONS=detect_leaks=0
fail=0
# ---- helpers: a fresh home, polling waits, the program's start ----
fresh_home() { # folder -> a home with the start menu switched off
    mkdir -p "$1/.config/Lumora"
    cat > "$1/.config/Lumora/HKEY_CURRENT_USER.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Korvex\Lumora\ENVObject]
"ShowTopMenu"=dword:00000000
"RssEnable"=dword:00000000
REG
}
find_window() { # name pattern [polls] -> id of the visible window, or ""
    local id="" n=${2:-300}
    for _ in $(seq "$n"); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
        [ -n "$id" ] && break
        sleep 0.1
    done
    echo "$id"
}
gone() { # window id -> waits until it is closed
    for _ in $(seq 100); do
        xdotool getwindowname "$1" > /dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}
start_lumora() { # program out [args...] -> sets pid and frame
    local program=$1 out=$2
    shift 2
    "$program" "$@" > "$out/lumora.txt" 2>&1 &
    pid=$!
    local ask
    ask=$(find_window '自動アップデートの確認' 30)
    [ -n "$ask" ] && { xdotool windowfocus --sync "$ask" 2>/dev/null; xdotool key Return; }
    frame=$(find_window '^Lumora - ')
    [ -n "$frame" ] && xdotool windowfocus "$frame" 2>/dev/null
    [ -n "$frame" ] && xdotool windowfocus "$frame" 2>/dev/null
}
windows() { xdotool search --onlyvisible --class Lumora 2>/dev/null | sort; }
menu_key() { # key -> presses it and waits for a new (menu) window to show
    local before
    before=$(windows)
    xdotool key "$1"
    for _ in $(seq 50); do
        [ -n "$(comm -13 <(echo "$before") <(windows))" ] && return 0
        sleep 0.1
    done
    return 1
}
stop_lumora() {
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}
check() { # got want what
    if [ "$1" = "$2" ]; then echo "ok: $3"; else echo "FAIL: $3 (got '$1', want '$2')"; fail=1; fi
}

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
