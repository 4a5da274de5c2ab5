#!/usr/bin/env bash
# A new plain text is readable at once and each keystroke in 表示用文字
# shows on the label view, on the real program under Xvfb in a fresh home.
# The echo times are printed, not judged: a check beside other tests on a
# busy machine cannot hold a time (bench_typingecho measures it).
# The pictures stay in build/tests/x11/editing_text_echo.
. "$(dirname "$0")/../lib.sh" "$@"
x_out
x_check_dir "$out/check"
x_lumora_home "$home"
x_start
x_open
x_new_paper L24A4
x_step $X_STEP_TEXT || x_fail "the text step" # 3 文字
area=$(x_view_area $X_STEP_TEXT)
before=$(x_ink "$area")
x_grab root "$out/before.png"
x_act_area "$area" "the new text" x_click "$(x_ctrl $X_STEP_TEXT 2006)" # 新規に貼り付ける=>
x_grab root "$out/new-text.png"
ink=$(($(x_ink "$area") - before))
echo "ink of the new text: $ink"
((ink > 400)) || x_fail "the new text is not readable ($ink dark pixels)"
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
x_click "$(x_ctrl $X_STEP_TEXT 2022)" || x_fail "no control to click"
xdotool key ctrl+a
x_act_area "$area" "Ab" xdotool type --delay 0 "Ab"
times=()
for i in $(seq 1 10); do
    before=$(x_area_sum "$area")
    start=$(date +%s%N)
    if ((i % 2)); then xdotool key x; else xdotool key BackSpace; fi
    while [[ $(x_area_sum "$area") == "$before" ]]; do
        (( ($(date +%s%N) - start) / 1000000 < 5000 )) || x_fail "keystroke $i never reached the view"
    done
    times+=($(( ($(date +%s%N) - start) / 1000000 )))
done
x_grab root "$out/typed.png"
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 5p)
echo "echo per keystroke (ms): ${times[*]}; median $median"
x_done
