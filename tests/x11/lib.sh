# The X tests' one helper library. Every check sources it the same way,
#
#     . "$(dirname "$0")/../lib.sh" "$@"
#
# with its own arguments: the first is the build folder (relative or
# absolute; else $X11_BUILD, else build-test/), the rest are left in X_ARGS
# for the check. It starts nothing by itself: the check asks for a server
# (x_start), a home (x_lumora_home), the program (x_lumora), waits for what
# the program shows and checks it (check); x_done ends it.
#
# Run alone: tests/x11/<theme>/<name>.sh build-rel [arguments]. X11_KEEP=1
# keeps the work folder ($tmp) with its pictures; x_out gives a check a folder
# in the build tree whose pictures stay for a look after the run.
#
# Waiting is always for something the program shows (a window, a title, a
# picture that changed or settled, a file, a reported state, a process that
# ended), polled every 0.1 s up to a generous ceiling: the ceiling only decides
# how long a broken program takes to fail, never how fast a working one must
# be. The polling loops here are the only places that sleep.
set -uo pipefail

X11_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
X11_ROOT=$(cd "$X11_DIR/../.." && pwd)
# The check's own folder, where its Python helpers stand beside it.
X_HERE=$(cd "$(dirname "$0")" && pwd)
X_BUILD=$(cd "${1:-${X11_BUILD:-build-test}}" 2>/dev/null && pwd) ||
    X_BUILD=$(cd "$X11_ROOT" && cd "${1:-${X11_BUILD:-build-test}}" 2>/dev/null && pwd) || {
    echo "no build folder ${1:-${X11_BUILD:-build-test}}" >&2
    exit 1
}
X_ARGS=("${@:2}")
cd "$X11_ROOT"
export X_BUILD X11_DIR X11_ROOT X_HERE
# The check's name: its script's, for messages and its folder in the build tree.
X_NAME=$(basename "$0" .sh)
# Ceiling of every wait, in tenths of a second: a first start after a rebuild
# beside other work has taken over 15 s.
export X_TIMEOUT=${X_TIMEOUT:-600}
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
out=""
X_PIDS=()
# The exit status of each of them that the check has waited for (x_reap).
declare -A X_STATUS=()
# A program that died of a fault of its own fails the check, whatever the
# check looked at: a crash after the work was done is still a crash. These are
# the signals of a fault (illegal instruction, trap, abort, bus error,
# arithmetic, segmentation, bad system call), not the ones the check ends a
# program with.
X_FAULT_SIGNALS=" 4 5 6 7 8 11 31 "
x_fault_death() { # status what -> 0, and a failure line, when the status is a fault's death
    local sig=$(($1 - 128))
    [ "$1" -gt 128 ] && [[ $X_FAULT_SIGNALS == *" $sig "* ]] || return 1
    echo "FAIL: $2 died of SIG$(kill -l "$sig")"
    fail=1
}
# At the end, however the check ends, every program it started is ended and
# its status looked at: one that died of a fault fails the check.
x_cleanup() {
    local code=$? p s died=0
    for p in "${X_PIDS[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${X_PIDS[@]}"; do
        s=${X_STATUS[$p]:-}
        if [ -z "$s" ]; then
            s=0
            wait "$p" 2>/dev/null || s=$?
        fi
        x_fault_death "$s" "the process $p the check started" && died=1
    done
    if [ "${X11_KEEP:-0}" = 1 ]; then echo "kept $tmp"; else rm -rf "$tmp"; fi
    [ $died = 0 ] || code=1
    exit "$code"
}
trap x_cleanup EXIT

# ---- the verdict ---------------------------------------------------------------------
check() { # got want what
    if [ "$1" = "$2" ]; then echo "ok: $3"; else
        echo "FAIL: $3 (got '$1', want '$2')"
        fail=1
    fi
}
# A step the rest of the check cannot go on without: it fails the check at
# once, with a picture of the screen in the check's folder (x_out), if any.
x_fail() { # what
    echo "FAIL: $*"
    [ -n "$out" ] && [ -n "${DISPLAY:-}" ] && x_grab root "$out/failure.png"
    exit 1
}
# The end of a check: its status is whether every check held.
x_done() { exit "$fail"; }
# A check that cannot run here (a tool or a program missing) is skipped, not failed.
x_skip() {
    echo "skipped: $*"
    exit 77
}
x_need() { # program... -> skipped unless each is there
    local p
    for p in "$@"; do [ -x "$p" ] || command -v "$p" > /dev/null || x_skip "no $p"; done
}
# A folder of the check's in the build tree, emptied: its pictures stay
# after the run, for whoever wants to look at them.
x_out() { # [name] -> out
    out=$X_BUILD/tests/x11/${1:-$X_NAME}
    rm -rf "$out"
    mkdir -p "$out"
}

# ---- the X server ------------------------------------------------------------------
# An X server that picks a free display itself and writes its number once it
# takes connections: no search for a free lock file that two servers starting
# at once can both win, no sleep for it to come up. It does not reset when its
# last client leaves, unless X_RESETS=1 asks for a server as one started bare
# is: it then drops every connection still in its handshake at that moment.
x_start() { # [screen WxHxD] [server options...] -> DISPLAY
    local screen=${1:-1280x1024x24} f=$tmp/.display.$RANDOM log=$tmp/xvfb.$RANDOM.txt n="" i
    local reset=-noreset
    [ "${X_RESETS:-0}" = 1 ] && reset=""
    shift || true
    x_need Xvfb xdotool
    : > "$f"
    Xvfb -displayfd 9 -nolisten tcp ${reset:+"$reset"} -screen 0 "$screen" "$@" 9> "$f" 2> "$log" &
    X_SERVER=$!
    X_PIDS+=("$X_SERVER")
    for ((i = 0; i < X_TIMEOUT; i++)); do
        n=$(head -1 "$f")
        [ -n "$n" ] && break
        kill -0 "$X_SERVER" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$n" ] || { cat "$log"; x_fail "the X server did not start"; }
    export DISPLAY=:$n
}
# A session bus of the check's own with the accessibility bus on it: the
# program then answers the accessibility tree's questions (pyatspi).
x_accessibility() {
    local f=$tmp/.bus.$RANDOM i
    x_need dbus-daemon /usr/libexec/at-spi-bus-launcher
    : > "$f"
    dbus-daemon --session --nofork --nopidfile --print-address=9 9> "$f" 2>/dev/null &
    X_PIDS+=("$!")
    x_wait test -s "$f" || x_fail "the session bus did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -1 "$f")
    export DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    /usr/libexec/at-spi-bus-launcher --launch-immediately > /dev/null 2>&1 &
    X_PIDS+=("$!")
}

# ---- waiting ---------------------------------------------------------------------------
# A wait that ran to its ceiling says so on the check's output: a working
# check that waits out a ceiling is only slow, and this is where it shows.
x_ceiling() {
    echo "note: ${FUNCNAME[1]} waited out its ceiling (from ${FUNCNAME[2]:-the check}, line ${BASH_LINENO[1]:-?})" >&2
}
x_wait() { # command... -> 0 as soon as it succeeds, 1 at the ceiling
    local i
    for ((i = 0; i < X_TIMEOUT; i++)); do
        "$@" > /dev/null 2>&1 && return 0
        sleep 0.1
    done
    x_ceiling
    return 1
}
x_window_now() { # name pattern [pid] -> the newest visible window of that name
    if [ -n "${2:-}" ]; then
        xdotool search --all --onlyvisible --pid "$2" --name "$1" 2>/dev/null | tail -1
    else
        xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1
    fi
}
find_window() { # name pattern [pid] -> id of the visible window, waited for, or ""
    local id="" i
    for ((i = 0; i < X_TIMEOUT; i++)); do
        id=$(x_window_now "$@")
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || x_ceiling
    echo "$id"
}
x_new_window() { # name pattern old-id [pid] -> a visible window of that name other than old-id
    local id="" i
    for ((i = 0; i < X_TIMEOUT; i++)); do
        id=$(x_window_now "$1" "${3:-}")
        [ -n "$id" ] && [ "$id" != "$2" ] && break
        id=""
        sleep 0.1
    done
    [ -n "$id" ] || x_ceiling
    echo "$id"
}
# The program's windows on screen, popup menus included; the floating paper
# guide ("24面"), which comes up a moment after a document beside the
# frame, is left out.
x_window_list() { # -> their ids, sorted
    local guide=(-e none) w
    for w in $(xdotool search --onlyvisible --name '^[0-9]+面$' 2>/dev/null); do guide+=(-e "$w"); done
    xdotool search --onlyvisible --class Lumora 2>/dev/null | grep -vxF "${guide[@]}" | sort
}
x_windows() { x_window_list | grep -c .; }
x_other_window() { # window id... -> a visible window of the program but those, waited for, or ""
    local id="" i not=(-e none) w
    for w in "$@"; do not+=(-e "$w"); done
    for ((i = 0; i < X_TIMEOUT; i++)); do
        id=$(x_window_list | grep -vxF "${not[@]}" | tail -1)
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || x_ceiling
    echo "$id"
}
# The smallest window of the program but the given ones (a popup panel),
# waited for.
x_popup() { # pid window id... -> its id, or ""
    local id="" area=0 a i w p=$1 not=" ${*:2} "
    for ((i = 0; i < X_TIMEOUT; i++)); do
        for w in $(xdotool search --onlyvisible --pid "$p" 2>/dev/null); do
            [[ $not == *" $w "* ]] && continue
            read -r WIDTH HEIGHT < <(x_size "$w")
            a=$((WIDTH * HEIGHT))
            if [ "$WIDTH" -gt 20 ] && { [ -z "$id" ] || [ $a -lt $area ]; }; then id=$w; area=$a; fi
        done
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
    x_ceiling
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
    x_ceiling
    return 1
}
# Written, not changed: a save may give the very bytes the file held (an
# undone edit), so the wait is on the file's node and time of writing.
x_stamp() { # path -> its node, time of writing to the nanosecond, and size
    stat -c '%i %y %s' "$1" 2>/dev/null
}
x_rewritten() { # path stamp -> 0 once the file was written again since x_stamp gave the stamp
    local i
    for ((i = 0; i < X_TIMEOUT; i++)); do
        [ "$(x_stamp "$1")" != "$2" ] && [ -s "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
x_steady() { # path -> 0 once the file is there and its size held for 0.5 s (written whole)
    local i size=-1 same=0 now
    for ((i = 0; i < X_TIMEOUT; i++)); do
        now=$(stat -c %s "$1" 2>/dev/null || echo -1)
        if [ "$now" -gt 0 ] && [ "$now" = "$size" ]; then
            same=$((same + 1))
            [ $same -ge 5 ] && return 0
        else
            same=0
        fi
        size=$now
        sleep 0.1
    done
    return 1
}
x_focus() { # window id -> 0 once the server gives it the keyboard focus
    local i
    [ -n "$1" ] || return 1
    for ((i = 0; i < X_TIMEOUT; i++)); do
        xdotool windowfocus "$1" 2>/dev/null
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
        sleep 0.1
    done
    x_ceiling
    return 1
}
# The window holds the focus and its program has taken it in and painted
# what it shows: keys sent before would reach a window that does not hold the
# focus yet.
x_ready() { # window id -> 0 once keys sent to it reach it
    x_focus "$1" && x_settled "$1"
}
x_exit() { # pid [tenths] -> 0 once the process has ended
    local i
    for ((i = 0; i < ${2:-$X_TIMEOUT}; i++)); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    x_ceiling
    return 1
}
# The program's end and its status: not in a subshell, since only the shell
# that started it can wait for it.
x_reap() { # pid [tenths] -> status: its exit status, or "running" (it is then ended)
    if x_exit "$1" "${2:-}"; then
        status=0
        wait "$1" || status=$?
        X_STATUS[$1]=$status
    else
        status=running
        kill "$1" 2>/dev/null
        wait "$1" 2>/dev/null
    fi
}
x_size() { # window id -> "width height"
    xdotool getwindowgeometry --shell "$1" 2>/dev/null |
        awk -F= '/^WIDTH=/{w=$2}/^HEIGHT=/{h=$2}END{print w + 0, h + 0}'
}
x_geometry() { # window id -> "left top right bottom" on the screen
    xdotool getwindowgeometry --shell "$1" 2>/dev/null |
        awk -F= '/^X=/{x=$2}/^Y=/{y=$2}/^WIDTH=/{w=$2}/^HEIGHT=/{h=$2}END{print x, y, x + w, y + h}'
}

# ---- pictures ----------------------------------------------------------------------
x_grab() { # window id (or root) file -> the window's picture as the X server holds it
    # A window that went away under it leaves import waiting for a click.
    timeout 30 import -window "$1" "$2" 2>/dev/null
}
# The waits on what a window shows compare sums of its pixels, read straight
# from the server (tests/x11/pixels): a grab to a PNG and a comparison of two
# took half a second of a core each time, and a wait polls many times.
x_sum() { # window id (or root) [x y w h] -> a sum of the pixels it shows; fails once it is gone
    local s
    s=$("$X_BUILD/tests/bin/x11pixels" "$@" | md5sum) || return 1
    echo "${s%% *}"
}
# The two waits on pictures count the ceiling on the clock: a look itself
# takes a while on a loaded machine.
x_changed() { # window id sum -> 0 once the window shows another picture than the sum's
    local end=$((SECONDS + X_TIMEOUT / 10)) now
    while [ $SECONDS -le $end ]; do
        now=$(x_sum "$1") && [ "$now" != "$2" ] && return 0
        sleep 0.1
    done
    x_ceiling
    return 1
}
x_settled() { # window id -> 0 once two looks 0.2 s apart see the same picture
    local a b end=$((SECONDS + X_TIMEOUT / 10))
    a=$(x_sum "$1") || return 1
    while [ $SECONDS -le $end ]; do
        sleep 0.2
        b=$(x_sum "$1") || return 1
        [ "$a" = "$b" ] && return 0
        a=$b
    done
    return 1
}
# An action on a window and its effect: the window's picture before, the
# action, then a wait for its effect (the program's word where it gives one,
# else a change of the picture, up to 10 s: an action may change nothing) and
# for the picture to settle.
x_act() { # window id command...
    local w=$1 before end
    shift
    # Where the program gives its word that it has taken the action in and
    # painted it (the frame of a program with a check folder), that word ends
    # the wait: an action that changes nothing costs none, and one whose
    # effect comes in parts (a pane laid out anew) is waited for whole, which
    # the first change on the screen does not tell on a loaded machine. Only
    # a window without it needs its picture from before the action.
    if [ "$w" = "${frame:-}" ] && [ -n "${LUMORA_CHECK_DIR:-}" ] &&
        [ -s "$LUMORA_CHECK_DIR/guide.txt" ]; then
        "$@"
        x_ask_settled
        end=$((SECONDS + X_TIMEOUT / 10))
        while [ $SECONDS -le $end ] && ! x_is_settled; do
            # A window gone, or the program, answers nothing more.
            x_sum "$w" > /dev/null || break
            [ -n "${pid:-}" ] && ! kill -0 "$pid" 2>/dev/null && break
            sleep 0.1
        done
    else
        before=$(x_sum "$w")
        "$@"
        X_TIMEOUT=100 x_changed "$w" "$before"
    fi
    x_settled "$w"
}
# The same on a part of the screen ("x y w h"), and the change is required:
# a check that waits for the action's effect there fails without it.
x_area_sum() { # "x y w h" -> a sum of that part of the screen's pixels
    local a
    read -ra a <<< "$1"
    x_sum root "${a[@]}"
}
x_area_not() { # "x y w h" sum -> 0 when that part shows something else than the sum says
    [ "$(x_area_sum "$1")" != "$2" ]
}
x_act_area() { # "x y w h" what command... -> the command, then a wait for that part to change
    local area=$1 what=$2 before
    shift 2
    before=$(x_area_sum "$area")
    "$@"
    X_TIMEOUT=100 x_wait x_area_not "$area" "$before" || x_fail "waited for $what"
}
x_ink() { # "x y w h" -> the count of dark pixels in that part of the screen
    local a
    read -ra a <<< "$1"
    import -window root -crop "${a[2]}x${a[3]}+${a[0]}+${a[1]}" +repage png:- |
        convert - -colorspace gray -threshold 50% -negate -format '%[fx:int(mean*w*h+0.5)]' info:
}
x_pixel() { # picture x y -> the pixel's colour, RRGGBB
    convert "$1" -crop "1x1+$2+$3" +repage -format '%[hex:p{0,0}]' info:
}

# ---- the program -------------------------------------------------------------------
# The user's profile in the registry store: section name=value...
x_regset() { # home section name=value...
    local h=$1
    shift
    mkdir -p "$h/.config/Lumora"
    /usr/bin/python3 "$X11_DIR/regset.py" "$h/.config/Lumora/HKEY_CURRENT_USER.reg" "$@"
}
# A document for a check: make_doc.py's designs (a shipped paper with a
# text and a barcode in every label unless told otherwise).
x_doc() { # path [--old | --texts | --empty | --damaged KIND | --design NAME] [--paper PRODUCT]
    /usr/bin/python3 "$X11_DIR/make_doc.py" "$@" || x_fail "make_doc.py $*"
}
# The dialog base units of the build's font, as the demo measures them.
x_base_units() {
    QT_QPA_PLATFORM=offscreen "$demo" --base-units | cut -d' ' -f2-
}
# A returning user's profile: the frame straight away, no start menu, no
# first-run question, no news; printing goes to the PDF printer.
x_lumora_home() { # home [name=value...]
    local h=$1
    shift
    x_regset "$h" ENVObject ShowTopMenu=dword:0 AutoUpdate=dword:0 RssEnable=dword:0 "$@"
    mkdir -p "$h/Documents"
}
x_lumora_env() { # home -> the environment of a run in that home
    export HOME=$1 XDG_CONFIG_HOME=$1/.config XDG_DATA_HOME=$1/.local/share \
        XDG_DOCUMENTS_DIR=$1/Documents
}
# The program on a home of its own, its output in $tmp/lumora.txt: sets $pid.
x_lumora_start() { # home [document or option...]
    local h=$1
    shift
    (x_lumora_env "$h" && exec "$lumora" "$@") >> "$tmp/lumora.txt" 2>&1 &
    pid=$!
    X_PIDS+=("$pid")
}
# The same, and $frame, the frame's window once it is shown (X_FRAME, a
# title pattern, for a frame that shows its document's name).
x_lumora() { # home [document or option...]
    x_lumora_start "$@"
    frame=$(find_window "${X_FRAME:-^Lumora - }" "$pid")
}
# The program on $home, on a document if told (its name then in the frame's
# title), its frame shown, at a size of its own if told, with the keyboard:
# the check cannot go on without it.
x_open() { # [document] [WIDTHxHEIGHT] -> pid, frame
    local doc=${1:-} size=${2:-}
    if [ -n "$doc" ]; then
        X_FRAME=${X_FRAME:-$(basename "$doc")} x_lumora "$home" "$doc"
    else
        x_lumora "$home"
    fi
    [ -n "$frame" ] || x_fail "the frame${doc:+ of $(basename "$doc")} did not come up"
    [ -n "$size" ] && xdotool windowsize --sync "$frame" "${size%x*}" "${size#*x}" 2>/dev/null
    x_ready "$frame"
}
# "Lumora /p": the document printed from the shell to the PDF printer, into
# an empty documents folder of $home.
x_print() { # document -> status: the program's exit status; its output in $tmp/print.txt
    rm -rf "$home/Documents"
    mkdir -p "$home/Documents"
    status=0
    (x_lumora_env "$home" && exec timeout 60 "$lumora" /p "$1") > "$tmp/print.txt" 2>&1 || status=$?
    x_fault_death "$status" "Lumora /p $(basename "$1")" || :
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
# A menu from the keyboard: each key but the last opens a menu or a submenu,
# and the next key is pressed once it is up; the last chooses the item.
x_menu() { # key...
    local n
    while [ $# -gt 1 ]; do
        n=$(x_windows)
        xdotool key "$1"
        x_wait x_more_windows "$n"
        shift
    done
    xdotool key "$1"
}
x_more_windows() { [ "$(x_windows)" -gt "$1" ]; } # count -> 0 when more are shown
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
# Ctrl+S, and the file rewritten whole: written again, then a size that holds.
x_save() { # path -> 0 once the save has written it
    local stamp
    stamp=$(x_stamp "$1")
    xdotool key ctrl+s
    x_rewritten "$1" "$stamp" && x_steady "$1"
}
# Ctrl+Q on the frame of $pid, and No to the save question if the program
# asks it (a document the check changed): waited for as whichever comes, the
# program's end or the question.
x_ended_or_asks() { ! kill -0 "$pid" 2>/dev/null || [ -n "$(x_window_now '^Lumora$' "$pid")" ]; }
x_quit_unsaved() { # [picture] -> 0 when the question came (the screen then in the picture)
    local question
    xdotool key ctrl+q
    x_wait x_ended_or_asks
    kill -0 "$pid" 2>/dev/null || return 1
    question=$(x_window_now '^Lumora$' "$pid")
    [ -n "$question" ] || return 1
    [ -n "${1:-}" ] && x_grab root "$1"
    x_focus "$question"
    xdotool key n
}
# ファイル → 新規 (Ctrl+N), the paper found by its product number, OK, and
# the frame's account of the new document's guide (x_check_dir).
x_new_paper() { # product number
    rm -f "$LUMORA_CHECK_DIR/guide.txt"
    # The frame takes keys once its start is over: the key is repeated
    # until the dialog answers.
    local tries dlg=""
    for ((tries = 0; tries < 60; tries++)); do
        xdotool key --window "$frame" ctrl+n 2>/dev/null
        dlg=$(X_TIMEOUT=5 find_window '用紙の選択' "$pid")
        [ -n "$dlg" ] && break
    done
    [ -n "$dlg" ] || x_fail "the paper dialog"
    xdotool type --delay 20 "$1"
    xdotool key Return
    X_TIMEOUT=100 x_gone "$dlg" || x_fail "the paper dialog to close"
    x_file "$LUMORA_CHECK_DIR/guide.txt" || x_fail "the new document's guide"
}
# What the sanitizers, the C library or Qt said of a fault in the program's output.
x_faults() { # output file
    grep -E 'AddressSanitizer|runtime error|free\(\)|double free|corrupted|Segmentation|Aborted|ASSERT|Assertion' "$1" | head -5
}

# ---- the program's account of its face -------------------------------------------
# With LUMORA_CHECK_DIR set (APP/frame/CheckReporter), the frame writes where
# its guide buttons are (guide.txt, and its own picture of each step,
# step-COMMAND.png) and, each time a guide step is shown, where the step's
# pane, each control of it (by its id), each page tab and the views are on
# the screen (pane-COMMAND.txt); it writes the pane's account again when
# "request" appears there. The start menu writes topmenu.txt. The checks
# click there, not at points of a layout of their own.
x_check_dir() { # [folder] -> LUMORA_CHECK_DIR, a fresh folder of the check's
    export LUMORA_CHECK_DIR=${1:-$tmp/check}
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
# The program's word that everything the check did before it asked has been
# taken in and the frame has settled: a token in "settle", given back in
# "settled". Each question has a token of its own, so that an answer to an
# earlier one is never taken for this one's.
X_SETTLE_COUNT=0
x_ask_settled() {
    X_SETTLE_COUNT=$((X_SETTLE_COUNT + 1))
    echo "$$.$X_SETTLE_COUNT" > "$LUMORA_CHECK_DIR/settle.part" &&
        mv -f "$LUMORA_CHECK_DIR/settle.part" "$LUMORA_CHECK_DIR/settle"
}
x_is_settled() { # -> 0 once the program has answered the last question
    [ "$(cat "$LUMORA_CHECK_DIR/settled" 2>/dev/null)" = "$$.$X_SETTLE_COUNT" ]
}
# The centre of the part of a rectangle (l t r b from field f) that the
# pane shows: a control wider than the pane runs under its scroll bar.
X_CLIP_AWK='$1 == "PANECLIENT" { cl = $2; ct = $3; cr = $4; cb = $5 }
    function centre(f,   l, t, r, b) {
        l = $f > cl ? $f : cl; t = $(f + 1) > ct ? $(f + 1) : ct
        r = $(f + 2) < cr ? $(f + 2) : cr; b = $(f + 3) < cb ? $(f + 3) : cb
        print int((l + r) / 2), int((t + b) / 2)
    }'
x_ctrl() { # command id [nth] -> "x y", the centre of that control of the pane, or ""
    awk -v id="$2" -v n="${3:-1}" "$X_CLIP_AWK"' ($1 == "CTRL" || $1 == "BOX") && $2 == id && ++k == n {
        centre(4) }' "$LUMORA_CHECK_DIR/pane-$1.txt"
}
x_cell() { # command id index -> "x y", the centre of that cell of a table in the pane
    awk -v id="$2" -v i="$3" '$1 == "CELL" && $2 == id && $3 == i {
        print int(($4 + $6) / 2), int(($5 + $7) / 2); exit }' "$LUMORA_CHECK_DIR/pane-$1.txt"
}
x_tab() { # command index [nth] -> "x y", the centre of the page tab of that index (of the nth sheet)
    awk -v i="$2" -v n="${3:-1}" "$X_CLIP_AWK"' $1 == "TAB" && $3 == 0 { ++k }
        $1 == "TAB" && $3 == i && k == n { centre(5); exit }' "$LUMORA_CHECK_DIR/pane-$1.txt"
}
x_view() { # command -> "left top right bottom" of the views beside the pane
    awk '$1 == "VIEW" { print $2, $3, $4, $5; exit }' "$LUMORA_CHECK_DIR/pane-$1.txt"
}
x_view_area() { # command -> "x y w h" of the views beside the pane (for x_area_sum, x_ink)
    awk '$1 == "VIEW" { print $2, $3, $4 - $2, $5 - $3; exit }' "$LUMORA_CHECK_DIR/pane-$1.txt"
}
x_pane_area() { # command -> "x y w h" of the pane
    awk '$1 == "PANE" { print $2, $3, $4 - $2, $5 - $3; exit }' "$LUMORA_CHECK_DIR/pane-$1.txt"
}
x_click() { # "x y" -> a click there, failing on no point
    local x y
    read -r x y <<< "$1"
    [ -n "${y:-}" ] || return 1
    xdotool mousemove "$x" "$y" click 1
}
