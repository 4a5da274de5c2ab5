# What the checks of the last windows share: their own Xvfb, a fresh home,
# polling waits and the program's start. Sourced with the script's arguments.
set -u
program=$1; out=$2
if [ -z "${WINDOWS_X_INSIDE:-}" ]; then
    rm -rf "$out"; mkdir -p "$out"
    # A server of its own, so that checks started together do not meet.
    WINDOWS_X_INSIDE=1 exec "$(dirname "$0")/xvfb_run.sh" -s "-screen 0 1280x1024x24" \
        "$0" "$@"
fi
export HOME=$out/home XDG_CONFIG_HOME=$out/home/.config XDG_DATA_HOME=$out/home/.local/share
export XDG_RUNTIME_DIR=$out/run; mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8
unset FONTCONFIG_FILE
export LSAN_OPTIONS=detect_leaks=0
fail=0
# ---- helpers: a fresh home, polling waits, the program's start ----
fresh_home() { # folder -> a home with the start menu switched off
    mkdir -p "$1/.config/Lumora"
    /usr/bin/python3 "$(dirname "$0")/regset.py" "$1/.config/Lumora/HKEY_CURRENT_USER.reg" \
        ENVObject ShowTopMenu=dword:0 RssEnable=dword:0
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

