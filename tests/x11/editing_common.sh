# What the editing X checks share: a fresh home for the real program, its
# frame found by name, clicks at frame coordinates, and waits that poll the
# screen instead of sleeping. Sourced by tests/x11/editing_*.sh.

# The label view's part of the frame at its first-run size (x y w h).
VIEW_AREA="405 204 385 210"
LUMORA_PID=""
FRAME=""

fail() {
    echo "FAIL: $*" >&2
    [[ -n "${OUT:-}" ]] && import -window root "$OUT/failure.png" 2>/dev/null || true
    stop_lumora
    echo "0 passed, 1 failed"
    exit 1
}

# Polls a command until it succeeds, for at most $1 tenths of a second.
wait_until() {
    local limit=$1 what=$2
    shift 2
    local start
    start=$(date +%s%N)
    until "$@"; do
        (( ($(date +%s%N) - start) / 100000000 < limit )) || fail "waited for $what"
        sleep 0.05
    done
}

start_lumora() {
    local program=$1
    OUT=$2
    export HOME="$OUT/home" XDG_CONFIG_HOME="$OUT/home/.config" XDG_RUNTIME_DIR="$OUT/run"
    export LANG=C.UTF-8 TZ=JST-9
    rm -rf "$HOME" "$XDG_RUNTIME_DIR"
    mkdir -p "$HOME/.config/Lumora" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    # A returning user: no update question, no start menu, no news. The
    # frame comes up at its first-run size, which the checks' coordinates
    # are taken at.
    printf '%s\n' 'REGEDIT4' '' \
        '[HKEY_CURRENT_USER\Software\Korvex\Lumora\ENVObject]' \
        '"AutoUpdate"=dword:00000000' '"ShowTopMenu"=dword:00000000' \
        '"RssEnable"=dword:00000000' '' >"$HOME/.config/Lumora/HKEY_CURRENT_USER.reg"
    # Further arguments go to the program (a document to open).
    "$program" "${@:3}" >"$OUT/lumora.log" 2>&1 &
    LUMORA_PID=$!
    wait_until 900 "the frame" find_frame
}

# The frame's title: the program's name, or the document's once one is open.
FRAME_NAME=${FRAME_NAME:-^Lumora}
find_frame() {
    FRAME=$(xdotool search --onlyvisible --name "$FRAME_NAME" 2>/dev/null | head -1)
    [[ -n "$FRAME" ]]
}

stop_lumora() {
    if [[ -n "$LUMORA_PID" ]]; then
        kill "$LUMORA_PID" 2>/dev/null || true
        wait "$LUMORA_PID" 2>/dev/null || true
        LUMORA_PID=""
    fi
}

window_named() {
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}
no_window_named() {
    ! window_named "$1"
}

click() {
    xdotool mousemove --sync "$1" "$2" click 1
}

shot() {
    import -window root "$1"
}

# A checksum of a part of the screen (x y w h).
area_sum() {
    local a=($1)
    import -window root -crop "${a[2]}x${a[3]}+${a[0]}+${a[1]}" +repage rgb:- | md5sum | cut -c1-32
}

# Dark pixels in a part of the screen.
ink_in() {
    local a=($1)
    import -window root -crop "${a[2]}x${a[3]}+${a[0]}+${a[1]}" +repage png:- |
        convert - -colorspace gray -threshold 50% -negate -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Runs a command (a click, keys), then waits until a part of the screen
# shows something else than before it.
do_and_wait_change() {
    local area=$1 what=$2 before
    shift 2
    before=$(area_sum "$area")
    "$@"
    wait_until 100 "$what" changed_from "$area" "$before"
}
changed_from() {
    [[ $(area_sum "$1") != "$2" ]]
}

# Waits until the pixel at x y has the colour (hex RRGGBB).
wait_for_colour() {
    local what=$1 x=$2 y=$3 colour=$4
    wait_until 300 "$what" pixel_is "$x" "$y" "$colour"
}
pixel_is() {
    local c
    c=$(import -window root -crop "1x1+$1+$2" +repage -format '%[hex:p{0,0}]' info:)
    [[ $c == "$3"* ]]
}

# ファイル → 新規 (Ctrl+N), the paper found by its product number, OK.
new_document() {
    # The frame takes keys once its start is over: the key is repeated
    # until the dialog answers.
    local tries=0
    until window_named '用紙の選択'; do
        ((tries++ < 60)) || fail "the paper dialog"
        xdotool key --window "$FRAME" ctrl+n 2>/dev/null
        wait_until 10 "" true
        for _ in 1 2 3 4 5 6 7 8 9 10; do window_named '用紙の選択' && break; sleep 0.05; done
    done
    xdotool type --delay 20 "$1"
    xdotool key Return
    wait_until 100 "the paper dialog to close" no_window_named '用紙の選択'
    # The first label, white, in the right-hand view.
    wait_for_colour "the label" 600 330 FFFFFF
}

# ---- the program's own account of its face ------------------------------------
# With LUMORA_CHECK_DIR set before start_lumora, the frame writes where its
# guide buttons are (guide.txt) and, at each guide step, where the pane's
# controls (by id), its page tabs and the views are (pane-COMMAND.txt); it
# writes the pane's account again when "request" appears there. The checks
# that use these click where the running program laid its face out.
STEP_TEXT=1995
STEP_FIGURE=1997
use_check_dir() {
    export LUMORA_CHECK_DIR=$1
    rm -rf "$LUMORA_CHECK_DIR"
    mkdir -p "$LUMORA_CHECK_DIR"
}
account_written() {
    [[ -s "$LUMORA_CHECK_DIR/$1" ]]
}
# A guide step by its button, once the program has written its pane's account.
show_step() {
    local x y
    wait_until 600 "the guide buttons' account" account_written guide.txt
    read -r _ x y < <(grep "^$1 " "$LUMORA_CHECK_DIR/guide.txt")
    rm -f "$LUMORA_CHECK_DIR/pane-$1.txt"
    click "$x" "$y"
    wait_until 600 "the account of step $1" account_written "pane-$1.txt"
}
# The pane's account again, after a page changed (a click on the step's
# button would start a new object instead).
account_again() {
    rm -f "$LUMORA_CHECK_DIR/pane-$1.txt"
    : >"$LUMORA_CHECK_DIR/request"
    wait_until 600 "the account of step $1" account_written "pane-$1.txt"
}
# The centre of the part of a rectangle (l t r b from field f) that the
# pane shows: a control wider than the pane runs under its scroll bar.
CLIP_AWK='$1 == "PANECLIENT" { cl = $2; ct = $3; cr = $4; cb = $5 }
    function centre(f,   l, t, r, b) {
        l = $f > cl ? $f : cl; t = $(f + 1) > ct ? $(f + 1) : ct
        r = $(f + 2) < cr ? $(f + 2) : cr; b = $(f + 3) < cb ? $(f + 3) : cb
        print int((l + r) / 2), int((t + b) / 2)
    }'
# step id -> "x y", the centre of that control of the pane
control_at() {
    awk -v id="$2" "$CLIP_AWK"' $1 == "CTRL" && $2 == id { centre(4); exit }' \
        "$LUMORA_CHECK_DIR/pane-$1.txt"
}
# step index -> "x y", the centre of the pane's page tab of that index
tab_at() {
    awk -v i="$2" "$CLIP_AWK"' $1 == "TAB" && $3 == i { centre(5); exit }' \
        "$LUMORA_CHECK_DIR/pane-$1.txt"
}
# step -> "x y w h", the views beside the pane (for area_sum and ink_in)
views_area() {
    awk '$1 == "VIEW" { print $2, $3, $4 - $2, $5 - $3 }' "$LUMORA_CHECK_DIR/pane-$1.txt"
}
# step -> "x y w h", the pane
pane_area() {
    awk '$1 == "PANE" { print $2, $3, $4 - $2, $5 - $3 }' "$LUMORA_CHECK_DIR/pane-$1.txt"
}
click_at() {
    local p=($1)
    ((${#p[@]} == 2)) || fail "no control to click"
    click "${p[0]}" "${p[1]}"
}
frame_titled() {
    FRAME=$(xdotool search --onlyvisible --name '^Lumora - ' 2>/dev/null | head -1)
    [[ -n "$FRAME" ]]
}
# ファイル → 新規 (Ctrl+N), the paper found by its product number, OK, and
# the frame's account of the step it then shows.
new_paper() {
    rm -f "$LUMORA_CHECK_DIR/guide.txt"
    local tries=0
    # The frame by its title: a popup of the program is named "Lumora" too.
    wait_until 600 "the frame's title" frame_titled
    until window_named '用紙の選択'; do
        ((tries++ < 60)) || fail "the paper dialog"
        xdotool key --window "$FRAME" ctrl+n 2>/dev/null || true
        for _ in 1 2 3 4 5 6 7 8 9 10; do window_named '用紙の選択' && break; sleep 0.05; done
    done
    xdotool type --delay 20 "$1"
    xdotool key Return
    wait_until 100 "the paper dialog to close" no_window_named '用紙の選択'
    wait_until 600 "the new document's guide" account_written guide.txt
}
