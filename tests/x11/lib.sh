# Shared helper of the X tests: each test sources this file, starts its own X
# server, drives the program with xdotool and reads what it shows.
#
# A test runs on its own: tests/x11/<name>.sh [build folder]. The build
# folder is the first argument, or $X11_BUILD, or build-test/; CTest passes
# its own. X11_KEEP=1 keeps the work folder for a look at the pictures.
#
# Waiting is always for something the program shows (a window, a title, a
# picture that changed or settled, a file, a process that ended), polled every
# 0.1 s up to a generous ceiling: the ceiling only decides how long a broken
# program takes to fail, never how fast a working one must be.
set -uo pipefail

X11_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
X11_ROOT=$(cd "$X11_DIR/../.." && pwd)
cd "$X11_ROOT"
X_BUILD=$(cd "${1:-${X11_BUILD:-build-test}}" && pwd) || {
    echo "no build folder ${1:-${X11_BUILD:-build-test}}" >&2
    exit 1
}
export X_BUILD X11_DIR X11_ROOT
# Ceiling of every wait, in tenths of a second: a first start after a rebuild
# beside other work has taken over 15 s.
export X_TIMEOUT=${X_TIMEOUT:-600}
. "$(dirname "${BASH_SOURCE[0]}")/xwin.sh"
lumora=$X_BUILD/bin/Lumora
demo=$X_BUILD/tests/bin/uidemo
# The program brings its own font aliases (built into the font engine); the
# system's configuration finds the font files.
unset FONTCONFIG_FILE
# The sanitizer build: the libraries' own leaks are suppressed as in the tests.
export LSAN_OPTIONS=suppressions=$X11_ROOT/tests/lsan.supp:print_suppressions=0
export LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
# No desktop session to hand links or files to.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION
unset DBUS_SESSION_BUS_ADDRESS

tmp=$(mktemp -d "${TMPDIR:-/tmp}/x11.XXXXXX")
# The instance mutex and the sibling socket live in the runtime folder: one
# of the check's own, so that programs and tests running beside it do not meet.
export XDG_RUNTIME_DIR=$tmp/run
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
home=$tmp/home
mkdir -p "$home/.config/Lumora"
fail=0
X_PIDS=()
x_cleanup() {
    local p
    for p in "${X_PIDS[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${X_PIDS[@]}"; do wait "$p" 2>/dev/null; done
    if [ "${X11_KEEP:-0}" = 1 ]; then echo "kept $tmp"; else rm -rf "$tmp"; fi
}
trap x_cleanup EXIT

check() { # got want what
    if [ "$1" = "$2" ]; then echo "ok: $3"; else
        echo "FAIL: $3 (got '$1', want '$2')"
        fail=1
    fi
}
# The end of a test: its status is whether every check held.
x_done() { exit "$fail"; }
# A test that cannot run here (a tool or a program missing) is skipped, not failed.
x_skip() {
    echo "skipped: $*"
    exit 77
}
x_need() { # program... -> skipped unless each is there
    local p
    for p in "$@"; do [ -x "$p" ] || command -v "$p" > /dev/null || x_skip "no $p"; done
}

# ---- the X server -----------------------------------------------------------------
x_start() { # [screen WxHxD] [server options...] -> DISPLAY
    local screen=${1:-1280x1024x24}
    shift || true
    x_server "$tmp/.display.$RANDOM" "$tmp/xvfb.$RANDOM.txt" -screen 0 "$screen" "$@" ||
        { echo "FAIL: the X server did not start"; exit 1; }
    X_PIDS+=("$X_SERVER")
}
x_stop() {
    [ -n "${X_SERVER:-}" ] || return 0
    kill "$X_SERVER" 2>/dev/null
    wait "$X_SERVER" 2>/dev/null
    X_SERVER=""
}
# xvfb-run as the older checks call it (-a, -n N, -s "options", command...):
# the command runs on a server of its own.
xvfb-run() { "$X11_DIR/xvfb_run.sh" "$@"; }

# ---- waiting on the program ----------------------------------------------------------
# These are exported (at the end): the scripts a test writes and runs on its
# server use them too.
x_wait() { # command... -> 0 as soon as it succeeds, 1 at the ceiling
    local i
    for ((i = 0; i < X_TIMEOUT; i++)); do
        "$@" > /dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
x_new_window() { # name pattern old-id [pid] -> a visible window of that name other than old-id
    local id="" i
    for ((i = 0; i < X_TIMEOUT; i++)); do
        id=$(x_window_now "$1" "${3:-}")
        [ -n "$id" ] && [ "$id" != "$2" ] && break
        id=""
        sleep 0.1
    done
    echo "$id"
}
x_other_window() { # window id... -> a visible window of the program but those, waited for, or ""
    local id="" i not=(-e none) guide w
    for w in "$@"; do not+=(-e "$w"); done
    for ((i = 0; i < X_TIMEOUT; i++)); do
        # The floating paper guide ("24面") stands beside the frame; it comes
        # up a moment after the document, so it is looked for every time.
        guide=(-e none)
        for w in $(xdotool search --onlyvisible --name '^[0-9]+面$' 2>/dev/null); do guide+=(-e "$w"); done
        id=$(xdotool search --onlyvisible --class Lumora 2>/dev/null | grep -vxF "${not[@]}" |
            grep -vxF "${guide[@]}" | tail -1)
        [ -n "$id" ] && break
        sleep 0.1
    done
    echo "$id"
}
x_gone() { # window id -> 0 once it is no longer shown
    local i
    for ((i = 0; i < X_TIMEOUT; i++)); do
        xdotool getwindowgeometry "$1" > /dev/null 2>&1 || return 0
        [ -z "$(xdotool search --onlyvisible --name '' 2>/dev/null | grep -x "$1")" ] && return 0
        sleep 0.1
    done
    return 1
}
x_title_not() { # window id title -> 0 once its title is another
    local i
    for ((i = 0; i < X_TIMEOUT; i++)); do
        [ "$(xdotool getwindowname "$1" 2>/dev/null)" != "$2" ] && return 0
        sleep 0.1
    done
    return 1
}
x_file() { # path [pattern] -> 0 once the file is there (and holds a line matching)
    local i
    for ((i = 0; i < X_TIMEOUT; i++)); do
        if [ -s "$1" ] && { [ -z "${2:-}" ] || grep -q -- "$2" "$1"; }; then return 0; fi
        sleep 0.1
    done
    return 1
}
# Saves the frame's document under path through Save As, as a user does:
# the dialog is waited for until it stands still, then the proposed name is
# selected and typed over. A dialog just come up on a busy machine has now
# and then not yet taken the keyboard when the first keys arrive, and the
# name it got was not the one typed: when the file does not come, what is
# left open (the message about the name, the dialog) is put away and the
# save tried again.
x_save_as() { # frame path [pid] -> 0 once the file is written there
    local frame=$1 path=$2 pid=${3:-} try dlg w left
    for try in 1 2 3; do
        x_focus "$frame"
        xdotool key ctrl+shift+s
        dlg=$(find_window '名前を付けて保存' "$pid")
        [ -n "$dlg" ] || continue
        x_focus "$dlg"
        x_settled "$dlg"
        xdotool key ctrl+a
        xdotool type --delay 20 "$path"
        xdotool key Return
        X_TIMEOUT=150 x_file "$path" && return 0
        echo "note: Save As try $try did not write $path"
        for left in 1 2 3; do
            w=$(X_TIMEOUT=20 x_other_window "$frame")
            [ -n "$w" ] || break
            x_focus "$w"
            xdotool key Escape
            x_gone "$w"
        done
    done
    return 1
}
x_rewritten() { # path md5 -> 0 once the file holds something else than that sum says
    local i
    for ((i = 0; i < X_TIMEOUT; i++)); do
        [ "$(md5sum < "$1" 2>/dev/null)" != "$2" ] && return 0
        sleep 0.1
    done
    return 1
}
x_grab() { # window id file -> the window's picture as the X server holds it
    # A window that went away under it leaves import waiting for a click.
    timeout 30 import -window "$1" "$2" 2>/dev/null
}
x_differs() { # a.png b.png -> 0 when the pictures differ
    local ae
    ae=$(compare -metric AE "$1" "$2" null: 2>&1)
    [ "${ae%% *}" != 0 ]
}
# The two waits on pictures count the ceiling on the clock: a grab itself
# takes a while on a loaded machine.
x_changed() { # window id before.png -> 0 once the window shows another picture
    local end=$((SECONDS + X_TIMEOUT / 10)) f=${2%.png}.now.png
    while [ $SECONDS -le $end ]; do
        x_grab "$1" "$f" && x_differs "$2" "$f" && return 0
        sleep 0.1
    done
    return 1
}
x_settled() { # window id [file] -> 0 once two grabs 0.2 s apart are equal
    local i a=${2:-${TMPDIR:-/tmp}/settle.$$}.a.png b=${2:-${TMPDIR:-/tmp}/settle.$$}.b.png
    local end=$((SECONDS + X_TIMEOUT / 10))
    x_grab "$1" "$a" || return 1
    while [ $SECONDS -le $end ]; do
        sleep 0.2
        x_grab "$1" "$b" || return 1
        x_differs "$a" "$b" || { rm -f "$a" "$b"; return 0; }
        mv "$b" "$a"
    done
    return 1
}
# An action on a window and its effect: the window's picture before, the
# action, then a wait for the picture to change (up to 10 s: an action may
# change nothing) and to settle.
x_act() { # window id command...
    local w=$1 f
    shift
    f=$(mktemp "${TMPDIR:-/tmp}/act.XXXXXX")
    x_grab "$w" "$f.png"
    "$@"
    X_TIMEOUT=100 x_changed "$w" "$f.png"
    x_settled "$w" "$f"
    rm -f "$f" "$f".*
}
# The first-run question about updates, if the program asks it, answered
# with Enter; returns at once when the program shows one of the other windows.
x_answer_first_run() { # pid other-window-pattern
    local i ask
    for ((i = 0; i < X_TIMEOUT; i++)); do
        ask=$(x_window_now '自動アップデートの確認' "$1")
        if [ -n "$ask" ]; then
            x_focus "$ask"
            xdotool key Return
            x_gone "$ask"
            return 0
        fi
        [ -n "$(x_window_now "$2" "$1")" ] && return 0
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# ---- fixtures ----------------------------------------------------------------------
# The user's profile in the registry store: section name=value...
x_regset() { # home section name=value...
    local h=$1
    shift
    mkdir -p "$h/.config/Lumora"
    /usr/bin/python3 "$X11_DIR/regset.py" "$h/.config/Lumora/HKEY_CURRENT_USER.reg" "$@"
}
# A document on a shipped paper with a text and a barcode in every label.
x_doc() { # path [--old]
    /usr/bin/python3 "$X11_DIR/make_doc.py" "$@"
}
# The dialog base units of the build's font, as the demo measures them.
x_base_units() {
    QT_QPA_PLATFORM=offscreen "$demo" --base-units | cut -d' ' -f2-
}
# A Lumora run with a fresh profile of its own: the frame straight away, no
# start menu, no first-run question, no news; printing goes to the PDF printer.
x_lumora_home() { # home
    x_regset "$1" ENVObject ShowTopMenu=dword:0 AutoUpdate=dword:0 RssEnable=dword:0
    mkdir -p "$1/Documents"
}
x_lumora_env() { # home -> the environment of a run in that home
    export HOME=$1 XDG_CONFIG_HOME=$1/.config XDG_DATA_HOME=$1/.local/share \
        XDG_DOCUMENTS_DIR=$1/Documents
}
# The program on a home of its own (x_lumora_home), its output in
# $tmp/lumora.txt: sets $pid and $frame, the frame's window once it is shown.
x_lumora() { # home [document or option...]
    local h=$1
    shift
    (x_lumora_env "$h" && exec "$lumora" "$@") >> "$tmp/lumora.txt" 2>&1 &
    pid=$!
    X_PIDS+=("$pid")
    frame=$(find_window '^Lumora - ' "$pid")
}
# The count of the program's windows on screen, popup menus included; the
# paper guide, which comes up a moment after a document, is not counted.
x_windows() {
    local guide=(-e none) w
    for w in $(xdotool search --onlyvisible --name '^[0-9]+面$' 2>/dev/null); do guide+=(-e "$w"); done
    xdotool search --onlyvisible --class Lumora 2>/dev/null | grep -cvxF "${guide[@]}"
}
# A menu from the keyboard: each key but the last opens a menu or a submenu,
# and the next key is pressed once it is up; the last chooses the item.
x_menu() { # key...
    local n i
    while [ $# -gt 1 ]; do
        n=$(x_windows)
        xdotool key "$1"
        for ((i = 0; i < X_TIMEOUT; i++)); do
            [ "$(x_windows)" -gt "$n" ] && break
            sleep 0.1
        done
        shift
    done
    xdotool key "$1"
}
# ---- the program's account of its face -------------------------------------------
# With LUMORA_CHECK_DIR set, the frame writes where its guide buttons are
# (guide.txt) and, each time a guide step is shown, where the step's pane,
# each control of it (by its id), each page tab and the views are on the
# screen (pane-COMMAND.txt). The checks click there, not at points of a
# layout of their own.
x_check_dir() { # -> LUMORA_CHECK_DIR, a fresh folder of the test's
    export LUMORA_CHECK_DIR=$tmp/check
    rm -rf "$LUMORA_CHECK_DIR"
    mkdir -p "$LUMORA_CHECK_DIR"
}
# The guide steps' commands.
X_STEP_PAPER=1844 X_STEP_BACKGROUND=1994 X_STEP_TEXT=1995 X_STEP_PICTURE=1996
X_STEP_FIGURE=1997 X_STEP_LAYOUT=1993 X_STEP_PRINT=1846 X_STEP_LINKTEXT=1852
# ⑦保存: a guide button that opens Save As rather than a pane.
X_GUIDE_SAVE=1845
x_step() { # command -> 0 once that step's guide button was clicked and its pane accounted for
    local x y
    x_file "$LUMORA_CHECK_DIR/guide.txt" "^$1 " || return 1
    read -r _ x y < <(grep "^$1 " "$LUMORA_CHECK_DIR/guide.txt")
    rm -f "$LUMORA_CHECK_DIR/pane-$1.txt"
    xdotool mousemove "$x" "$y" click 1
    x_file "$LUMORA_CHECK_DIR/pane-$1.txt"
}
# The pane's account again without a step switch (a click on the step's
# button would start a new object): after a page or a selection changed.
x_account() { # command -> 0 once the pane (of that step, shown) is accounted for anew
    rm -f "$LUMORA_CHECK_DIR/pane-$1.txt"
    : > "$LUMORA_CHECK_DIR/request"
    x_file "$LUMORA_CHECK_DIR/pane-$1.txt"
}
# The centre of the part of a rectangle (l t r b from field f) that the
# pane shows: a control wider than the pane runs under its scroll bar.
X_CLIP_AWK='$1 == "PANECLIENT" { cl = $2; ct = $3; cr = $4; cb = $5 }
    function centre(f,   l, t, r, b) {
        l = $f > cl ? $f : cl; t = $(f + 1) > ct ? $(f + 1) : ct
        r = $(f + 2) < cr ? $(f + 2) : cr; b = $(f + 3) < cb ? $(f + 3) : cb
        print int((l + r) / 2), int((t + b) / 2)
    }'
export X_CLIP_AWK
x_ctrl() { # command id [nth] -> "x y", the centre of that control of the pane, or ""
    awk -v id="$2" -v n="${3:-1}" "$X_CLIP_AWK"' ($1 == "CTRL" || $1 == "BOX") && $2 == id && ++k == n {
        centre(4) }' "$LUMORA_CHECK_DIR/pane-$1.txt"
}
x_tab() { # command index [nth] -> "x y", the centre of the page tab of that index (of the nth sheet)
    awk -v i="$2" -v n="${3:-1}" "$X_CLIP_AWK"' $1 == "TAB" && $3 == 0 { ++k }
        $1 == "TAB" && $3 == i && k == n { centre(5); exit }' "$LUMORA_CHECK_DIR/pane-$1.txt"
}
x_view() { # command -> "left top right bottom" of the views beside the pane
    awk '$1 == "VIEW" { print $2, $3, $4, $5 }' "$LUMORA_CHECK_DIR/pane-$1.txt"
}
x_click() { # "x y" -> a click there, failing on no point
    local x y
    read -r x y <<< "$1"
    [ -n "${y:-}" ] || return 1
    xdotool mousemove "$x" "$y" click 1
}

# What the sanitizers, the C library or Qt said of a fault in the program's output.
x_faults() { # output file
    grep -E 'AddressSanitizer|runtime error|free\(\)|double free|corrupted|Segmentation|Aborted|ASSERT|Assertion' "$1" | head -5
}
export -f x_wait x_window_now find_window x_new_window x_other_window x_gone x_focus x_title_not \
    x_file x_rewritten x_exit x_grab x_differs x_changed x_settled x_act x_answer_first_run \
    x_windows x_menu x_faults x_step x_account x_ctrl x_tab x_view x_click x_check_dir
