#!/usr/bin/env bash
# Leaving Lumora with an edited document, as a user does it on a real X
# server: Ctrl+Q brings the save question; キャンセル keeps the window and
# the edit, いいえ ends the program with the file as it was, はい writes it.
# Usage: save_on_exit.sh <Lumora> <source folder> [<folder for the pictures>]
set -euo pipefail
lumora=$1
source_dir=$2
work=$(mktemp -d)
keep=${3:-$work}
trap 'rm -rf "$work"' EXIT
mkdir -p "$keep"

if [ -z "${LUMORA_X11_INSIDE:-}" ]; then
    # Each server's display number is its own: two runs started together
    # must not meet on one display.
    exec env LUMORA_X11_INSIDE=1 "$(dirname "$0")/xvfb_run.sh" -s "-screen 0 1280x1024x24" \
        bash "$0" "$@"
fi

# A returning user with the start menu, the news and the update check off;
# written again before each start, so that every run lays out its frame
# and bars alike (a run stores their places for the next).
home=$work/home
write_profile() {
    rm -rf "$home/.config/Lumora"
    mkdir -p "$home/.config/Lumora"
    /usr/bin/python3 "$(dirname "$0")/regset.py" "$home/.config/Lumora/HKEY_CURRENT_USER.reg" \
        ENVObject ShowTopMenu=dword:0 RssEnable=dword:0 AutoUpdate=dword:0
}
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
export XDG_RUNTIME_DIR=$home/run; mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8
export LSAN_OPTIONS=suppressions=$source_dir/tests/lsan.supp:print_suppressions=0
unset FONTCONFIG_FILE

# A document with one text on every label, written by the document tests'
# fixture writer.
doc=$work/doc.qvd
/usr/bin/python3 "$source_dir/tests/x11/make_doc.py" "$doc" --texts
original=$(md5sum < "$doc")

fail=0
check() {
    if [ "$1" = "$2" ]; then echo "ok: $3"; else echo "FAIL: $3 (got '$1', want '$2')"; fail=1; fi
}
# The first visible window whose name matches, within 45 s (a first start
# after a rebuild, beside other work, has taken over 15 s); empty when none.
wait_window() {
    local wid=""
    for _ in $(seq 450); do
        wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
        [ -n "$wid" ] && break
        sleep 0.1
    done
    echo "$wid"
}
# Waits up to 60 s for the window to go; "gone" or "there".
wait_window_gone() {
    for _ in $(seq 600); do
        xdotool getwindowname "$1" > /dev/null 2>&1 || { echo gone; return; }
        xdotool search --onlyvisible --name "$2" 2>/dev/null | grep -qx "$1" || { echo gone; return; }
        sleep 0.1
    done
    echo there
}
# Waits up to 60 s for the program to end and sets status to its exit
# status, or to "running" (it is then stopped). Not in a subshell: only the
# shell that started it can wait for it.
wait_exit() {
    status=running
    for _ in $(seq 600); do
        if ! kill -0 "$pid" 2>/dev/null; then
            status=0
            wait "$pid" || status=$?
            return
        fi
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
# The waits on what the frame shows: a picture that changed, or that stands
# still (two grabs 0.2 s apart alike), 60 s at most; the ceiling only decides
# how long a broken program takes to fail.
grab() { import -window "$1" "$2" 2>/dev/null; }
differs() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1)" != 0 ]; }
changed() { # window before.png
    local end=$((SECONDS + 60))
    while [ $SECONDS -le $end ]; do
        grab "$1" "$work/now.png" && differs "$2" "$work/now.png" && return 0
        sleep 0.1
    done
    return 1
}
settled() { # window
    local end=$((SECONDS + 60))
    grab "$1" "$work/settle-a.png" || return 1
    while [ $SECONDS -le $end ]; do
        sleep 0.2
        grab "$1" "$work/settle-b.png" || return 1
        differs "$work/settle-a.png" "$work/settle-b.png" || return 0
        mv "$work/settle-b.png" "$work/settle-a.png"
    done
    return 1
}
# Starts the program on the document, empties the first label with the
# sheet step's "選択面を削除" and presses Ctrl+Q. Sets pid and frame.
start_edit_quit() {
    write_profile
    "$lumora" "$doc" > "$work/lumora-$1.txt" 2>&1 &
    pid=$!
    frame=$(wait_window 'doc\.qvd')
    [ -n "$frame" ] || { echo "FAIL: the frame of doc.qvd never showed"; kill "$pid"; exit 1; }
    xdotool windowsize --sync "$frame" 1000 720 2>/dev/null || true
    xdotool windowfocus --sync "$frame" 2>/dev/null || true
    settled "$frame" || true
    # The document opens on the sheet step with label 1 selected; the
    # pane's delete button sits at the same place in a frame of this size.
    grab "$frame" "$work/before-$1.png" || true
    xdotool mousemove --window "$frame" 168 329 click 1
    changed "$frame" "$work/before-$1.png" && settled "$frame" || true
    import -window "$frame" "$keep/edited-$1.png"
    xdotool key ctrl+q
}
question=''

# ---- Cancel, then No -----------------------------------------------------------------------
start_edit_quit cancel-no
box=$(wait_window '^Lumora$')
check "$([ -n "$box" ] && echo asked)" "asked" "Ctrl+Q after an edit asks the save question"
if [ -n "$box" ]; then
    import -window "$box" "$keep/save-question.png"
    import -window root "$keep/save-question-screen.png"
    question=$(xdotool getwindowname "$box")
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key Escape
    check "$(wait_window_gone "$box" '^Lumora$')" "gone" "キャンセル closes the question"
    sleep 0.5
    check "$(kill -0 "$pid" 2>/dev/null && echo running)" "running" "キャンセル keeps the program"
    check "$(xdotool search --onlyvisible --name 'doc\.qvd' 2>/dev/null | grep -cx "$frame")" "1" \
        "キャンセル keeps the window"
    # Asked again, No this time.
    xdotool windowfocus --sync "$frame" 2>/dev/null || true
    sleep 0.3
    xdotool key ctrl+q
    box=$(wait_window '^Lumora$')
    check "$([ -n "$box" ] && echo asked)" "asked" "the edit is still there to ask about"
    if [ -n "$box" ]; then
        xdotool windowfocus --sync "$box" 2>/dev/null || true
        xdotool key alt+n
    fi
fi
wait_exit
check "$status" "0" "いいえ ends the program with status 0"
check "$(md5sum < "$doc")" "$original" "いいえ leaves the file untouched"

# ---- Yes -----------------------------------------------------------------------------------
start_edit_quit yes
box=$(wait_window '^Lumora$')
check "$([ -n "$box" ] && echo asked)" "asked" "the question comes again on the next run"
if [ -n "$box" ]; then
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key alt+y
fi
wait_exit
check "$status" "0" "はい ends the program with status 0"
check "$([ "$(md5sum < "$doc")" != "$original" ] && echo written)" "written" "はい writes the file"
# What was written is a document without the deleted objects: opening it
# and leaving at once asks nothing.
write_profile
"$lumora" "$doc" > "$work/lumora-reopen.txt" 2>&1 &
pid=$!
frame=$(wait_window 'doc\.qvd')
check "$([ -n "$frame" ] && echo opened)" "opened" "the written file opens"
if [ -n "$frame" ]; then
    xdotool windowfocus --sync "$frame" 2>/dev/null || true
    sleep 0.3
    xdotool key ctrl+q
fi
wait_exit
check "$status" "0" "an unchanged document ends without a question"
echo "question window: ${question:-none}"
exit $fail
