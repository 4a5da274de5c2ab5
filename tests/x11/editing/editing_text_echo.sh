#!/usr/bin/env bash
# A new plain text is readable at once and each keystroke in 表示用文字
# shows on the label view within 100 ms (median of ten), on the real
# program under Xvfb in a fresh home.
# usage: editing_text_echo.sh LUMORA OUTDIR
set -euo pipefail
if [[ -z "${EDITING_X11_INNER:-}" ]]; then
    export EDITING_X11_INNER=1
    exec "$(dirname "$0")/xvfb_run.sh" -s "-screen 0 1280x1024x24" "$0" "$@"
fi
lumora=$1
out=${2:-$(mktemp -d)}
mkdir -p "$out"
source "$(dirname "$0")/editing_common.sh"
use_check_dir "$out/check"
start_lumora "$lumora" "$out"
new_paper L24A4
show_step $STEP_TEXT # 3 文字
area=$(views_area $STEP_TEXT)
before=$(ink_in "$area")
shot "$out/before.png"
do_and_wait_change "$area" "the new text" click_at "$(control_at $STEP_TEXT 2006)" # 新規に貼り付ける=>
shot "$out/new-text.png"
ink=$(($(ink_in "$area") - before))
echo "ink of the new text: $ink"
((ink > 400)) || fail "the new text is not readable ($ink dark pixels)"
# The keystrokes are timed on the new text's part of the view (what
# changed, and a margin for the text to grow): a small grab keeps the
# clock's own cost low.
v=($area)
read -r w h x y < <(convert "$out/before.png" "$out/new-text.png" -compose difference -composite \
    -crop "${v[2]}x${v[3]}+${v[0]}+${v[1]}" -threshold 1% -trim -format '%w %h %X %Y\n' info:)
x=$((x - 40 < v[0] ? v[0] : x - 40))
y=$((y - 40 < v[1] ? v[1] : y - 40))
w=$((x + w + 120 > v[0] + v[2] ? v[0] + v[2] - x : w + 120))
h=$((y + h + 80 > v[1] + v[3] ? v[1] + v[3] - y : h + 80))
area="$x $y $w $h"
echo "the new text's part of the view: $area"

# Ten keystrokes into 表示用文字, alternating a letter and Backspace.
click_at "$(control_at $STEP_TEXT 2022)"
xdotool key ctrl+a
do_and_wait_change "$area" "Ab" xdotool type --delay 0 "Ab"
times=()
for i in $(seq 1 10); do
    before=$(area_sum "$area")
    start=$(date +%s%N)
    if ((i % 2)); then xdotool key x; else xdotool key BackSpace; fi
    while [[ $(area_sum "$area") == "$before" ]]; do
        (( ($(date +%s%N) - start) / 1000000 < 5000 )) || fail "keystroke $i never reached the view"
    done
    times+=($(( ($(date +%s%N) - start) / 1000000 )))
done
shot "$out/typed.png"
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 5p)
echo "echo per keystroke (ms): ${times[*]}; median $median"
((median < 100)) || fail "median echo $median ms"
stop_lumora
echo "1 passed, 0 failed"
