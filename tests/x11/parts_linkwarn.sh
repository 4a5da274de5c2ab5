#!/usr/bin/env bash
# The warning before link mode goes on, from the menu.
#   parts_linkwarn.sh PROGRAM OUTPUT_FOLDER
# Runs the program under its own Xvfb with a fresh home; screenshots go to
# OUTPUT_FOLDER. Exits 1 when a check fails.
set -u
program=$1; out=$2; source=${3:-$(cd "$(dirname "$0")/../.." && pwd)}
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
# A document with a design on every label of a 24-label sheet.
/usr/bin/python3 - "$out/doc.qvd" "$source" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(sys.argv[2], "tests/fixtures/document"))
import docfile
from docfile import records
text = records.Rec()
records.common(text, 105, 10, 144, "テキスト1", rect=(20, 10, 600, 110), angle=0,
               color1=0, color2=0)
records.text_record(text, 144, 120, text="Text", style=0, vertical=0, even=0, anchor=(20, 10))
data = docfile.document(144, "FormData\\product\\L24A4.qvg", [(n, [text], 0) for n in range(1, 25)])
open(sys.argv[1], "wb").write(data)
PY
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
