#!/usr/bin/env bash
# A new plain text is readable at once and each keystroke in 表示用文字
# shows on the label view within 100 ms (median of ten), on the real
# program under Xvfb in a fresh home.
# usage: editing_text_echo.sh LUMORA OUTDIR
set -euo pipefail
if [[ -z "${EDITING_X11_INNER:-}" ]]; then
    export EDITING_X11_INNER=1
    exec xvfb-run -a -n $((100 + RANDOM % 4000)) -s "-screen 0 1280x1024x24" "$0" "$@"
fi
lumora=$1
out=${2:-$(mktemp -d)}
mkdir -p "$out"
source "$(dirname "$0")/editing_common.sh"
start_lumora "$lumora" "$out"
new_document L24A4
click 57 185 # 3 文字
wait_for_colour "the text pane" 235 178 FFFFFF
do_and_wait_change "$VIEW_AREA" "the new text" click 180 80 # 新規に貼り付ける=>
shot "$out/new-text.png"
ink=$(ink_in "$VIEW_AREA")
echo "ink of the new text: $ink"
((ink > 400)) || fail "the new text is not readable ($ink dark pixels)"

# Ten keystrokes into 表示用文字, alternating a letter and Backspace.
click 235 178
xdotool key ctrl+a
do_and_wait_change "$VIEW_AREA" "Ab" xdotool type --delay 0 "Ab"
times=()
for i in $(seq 1 10); do
    before=$(area_sum "$VIEW_AREA")
    start=$(date +%s%N)
    if ((i % 2)); then xdotool key x; else xdotool key BackSpace; fi
    while [[ $(area_sum "$VIEW_AREA") == "$before" ]]; do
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
