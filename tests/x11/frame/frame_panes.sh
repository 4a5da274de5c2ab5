#!/usr/bin/env bash
# The main frame on a real X server at one screen size: each guide step's
# pane and the paper guide are photographed, and what the program says it
# laid out (LUMORA_CHECK_DIR) is held against the screen: no pane control
# lies under another window or off the screen, every control can be
# scrolled into view and the pane really scrolls to its last one, and the
# template pane shows the templates we ship.
#
# From 1024x768 up the pane needs no sideways scrolling: on each step and on
# each tab of its sheet every control lies inside the visible column; and the
# sheet palette covers neither the pane nor the label (or sheet) beside it.
#
# usage: frame_panes.sh LUMORA SOURCE_DIR WIDTH HEIGHT OUT_DIR
set -u
lumora=$1; src=$2; width=$3; height=$4; out=$5
column=0
[ "$width" -ge 1024 ] && [ "$height" -ge 768 ] && column=1

if [ -z "${FRAME_PANES_INNER:-}" ]; then
    rm -rf "$out"; mkdir -p "$out/home/.config/Lumora" "$out/grabs"
    # A returning user without the start menu, the news or the update check.
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Korvex\\Lumora\\ENVObject]\n"AutoUpdate"=dword:00000000\n"ShowTopMenu"=dword:00000000\n"RssEnable"=dword:00000000\n' \
        > "$out/home/.config/Lumora/HKEY_CURRENT_USER.reg"
    # A document on a shipped paper with a text on every label.
    /usr/bin/python3 - "$src" "$out/doc.qvd" <<'PY' || exit 1
import os, sys
sys.path.insert(0, os.path.join(sys.argv[1], "tests/fixtures/document"))
import docfile
from docfile import records
text = records.Rec()
records.common(text, 105, 10, 144, "テキスト1", rect=(20, 10, 600, 110), angle=0, color1=0, color2=0)
records.text_record(text, 144, 120, text="Text", style=0, vertical=0, even=0, anchor=(20, 10))
data = docfile.document(144, "FormData\\product\\L24A4.qvg", [(n, [text], 0) for n in range(1, 25)])
open(sys.argv[2], "wb").write(data)
PY
    # A server of its own, on a display it picks itself.
    FRAME_PANES_INNER=1 "$(dirname "$0")/xvfb_run.sh" -s "-screen 0 ${width}x${height}x24" \
        "$0" "$@" > "$out/run.txt" 2>&1
    rc=$?
    cat "$out/run.txt"
    exit $rc
fi

mkdir -p -m 700 "$out/run"
export HOME=$out/home XDG_CONFIG_HOME=$out/home/.config XDG_DATA_HOME=$out/home/.local/share
export XDG_RUNTIME_DIR=$out/run
export QT_QPA_PLATFORM=xcb LUMORA_CHECK_DIR=$out/grabs LANG=C.UTF-8
unset FONTCONFIG_FILE
export LSAN_OPTIONS=suppressions=$src/tests/lsan.supp:print_suppressions=0
fail=0
ok() { echo "ok: $*"; }
bad() { echo "FAIL: $*"; fail=1; }
# Polls up to 45 s: the first start after a build, beside other work, is slow.
wait_for() { for _ in $(seq 450); do eval "$1" && return 0; sleep 0.1; done; return 1; }

"$lumora" "$out/doc.qvd" > "$out/lumora.txt" 2>&1 &
pid=$!
wid=
wait_for 'wid=$(xdotool search --onlyvisible --name "doc.qvd" 2>/dev/null | head -1); [ -n "$wid" ] && [ -s "$out/grabs/guide.txt" ]' ||
    { bad "the frame did not come up"; kill $pid; exit 1; }
xdotool windowfocus --sync "$wid" 2>/dev/null
read -r fx fy fw fh < <(xdotool getwindowgeometry --shell "$wid" | awk -F= '/^X=/{x=$2}/^Y=/{y=$2}/^WIDTH=/{w=$2}/^HEIGHT=/{h=$2}END{print x, y, w, h}')
echo "frame $fx $fy $fw $fh on ${width}x${height}"
[ $((fx + fw)) -le "$width" ] && [ $((fy + fh)) -le "$height" ] && [ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] &&
    ok "the first frame fits the screen" || bad "the first frame $fx,$fy ${fw}x$fh leaves the screen"

away() { xdotool mousemove $((width - 1)) $((height - 1)); }
# Shows a step (or shows it again after a scroll) and waits for the
# program's account of its pane.
show_step() {
    local command=$1 x=$2 y=$3
    rm -f "$out/grabs/pane-$command.txt"
    xdotool mousemove "$x" "$y" click 1
    away
    wait_for '[ -s "$out/grabs/pane-$command.txt" ]' || return 1
    import -window root "$out/root.png"
}
check_pane() {
    /usr/bin/python3 "$src/tests/x11/frame_panes_check.py" "$@"
}

while read -r command x y; do
    show_step "$command" "$x" "$y" || { bad "step $command: no pane account"; continue; }
    cp "$out/root.png" "$out/step-$command.png"
    cp "$out/grabs/pane-$command.png" "$out/pane-$command-program.png"
    cp "$out/grabs/pane-$command.txt" "$out/pane-$command.txt"
    check_pane layout "$command" "$out" "$width" "$height" || fail=1
    [ "$column" = 1 ] && { check_pane column "$command" "$out" "$width" "$height" || fail=1; }
    [ "$column" = 1 ] && { check_pane palette "$command" "$out" "$width" "$height" || fail=1; }
    # Every other tab of the pane's sheet, each held against the screen as
    # its step is; then the first again, where the user left it.
    tabs=$(grep "^TAB " "$out/grabs/pane-$command.txt" | awk '$4 == 0 {print $3, int(($5 + $7) / 2), int(($6 + $8) / 2), $9}')
    while read -r index tx ty name; do
        [ -n "$index" ] || continue
        rm -f "$out/grabs/pane-$command.txt"
        xdotool mousemove "$tx" "$ty" click 1
        away
        : > "$out/grabs/request"
        wait_for '[ -s "$out/grabs/pane-$command.txt" ] && grep -q "^TAB [0-9]* $index 1 " "$out/grabs/pane-$command.txt"' ||
            { bad "step $command: tab $name did not come up"; continue; }
        import -window root "$out/root.png"
        cp "$out/root.png" "$out/step-$command-tab$index.png"
        cp "$out/grabs/pane-$command.txt" "$out/pane-$command-tab$index.txt"
        cp "$out/grabs/pane-$command.png" "$out/pane-$command-tab$index-program.png"
        echo "step $command: tab $index $name"
        check_pane layout "$command" "$out" "$width" "$height" || fail=1
        [ "$column" = 1 ] && { check_pane column "$command" "$out" "$width" "$height" || fail=1; }
    done <<< "$tabs"
    if [ -n "$tabs" ]; then
        read -r tx ty < <(grep "^TAB " "$out/pane-$command.txt" | awk '$4 == 1 {print int(($5 + $7) / 2), int(($6 + $8) / 2)}')
        xdotool mousemove "$tx" "$ty" click 1
        away
    fi
    # To the end of the page: the trough of each bar, just before its arrow.
    read -r vx vy hx hy < <(check_pane bars "$command" "$out" "$width" "$height")
    if [ "$vx" != "-" ] || [ "$hx" != "-" ]; then
        for _ in $(seq 25); do
            [ "$vx" != "-" ] && xdotool mousemove "$vx" "$vy" click 1
            [ "$hx" != "-" ] && xdotool mousemove "$hx" "$hy" click 1
        done
        away
        show_step "$command" "$x" "$y" || { bad "step $command: no account after scrolling"; continue; }
        cp "$out/root.png" "$out/step-$command-scrolled.png"
        cp "$out/grabs/pane-$command.txt" "$out/pane-$command-scrolled.txt"
        cp "$out/grabs/pane-$command.png" "$out/pane-$command-scrolled-program.png"
        check_pane scrolled "$command" "$out" "$width" "$height" || fail=1
    else
        ok "step $command: the pane needs no scrolling"
    fi
    if [ "$command" = 1994 ]; then
        check_pane templates "$command" "$out" "$width" "$height" || fail=1
        # Into the postcard folder: its template shows.
        read -r tx ty < <(check_pane item "$command" "$out" "$width" "$height" "はがき")
        if [ -n "${tx:-}" ] && [ "$tx" != "-" ]; then
            xdotool mousemove "$tx" "$ty" click --repeat 2 --delay 80 1
            away
            show_step "$command" "$x" "$y"
            cp "$out/root.png" "$out/step-$command-postcards.png"
            cp "$out/grabs/pane-$command.txt" "$out/pane-$command-postcards.txt"
            grep -q "^ITEM .* 年賀はがき$" "$out/grabs/pane-$command.txt" &&
                ok "the postcard folder shows 年賀はがき" || bad "the postcard folder does not show 年賀はがき"
        else
            bad "the template pane has no はがき folder to open"
        fi
    fi
done < "$out/grabs/guide.txt"

xdotool key ctrl+q
# After the pages' visits the document may count as changed: the save
# question, if it comes, is answered No.
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then
    import -window root "$out/quit.png"
    echo "note: the save question came at the end"
    xdotool key alt+n
fi
wait_for '! kill -0 $pid 2>/dev/null' || kill $pid
wait $pid
echo "exit $?"
[ $fail = 0 ] && echo "frame panes ${width}x${height}: all checks passed" || echo "frame panes ${width}x${height}: FAILED"
exit $fail
