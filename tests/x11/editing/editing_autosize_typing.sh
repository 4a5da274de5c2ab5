#!/usr/bin/env bash
# A pasted text at 自動 size fills its frame; eight letters typed at its end
# in 表示用文字 each change the label view's ink (the text is fitted again
# and shows whole), on the real program under Xvfb in a fresh home.
# The pictures stay in build/tests/x11/editing_autosize_typing.
. "$(dirname "$0")/../lib.sh" "$@"
x_out
x_check_dir "$out/check"
x_lumora_home "$home"
x_start
x_open
x_new_paper L24A4
x_step $X_STEP_TEXT || x_fail "the text step" # 3 文字
area=$(x_view_area $X_STEP_TEXT)
edit=$(x_ctrl $X_STEP_TEXT 2022)
# The pane's copy takes the text, then 新規に貼り付ける=> places it.
x_click "$edit" || x_fail "no control to click"
xdotool key ctrl+a
xdotool type --delay 20 "Tanaka Taro 123"
x_act_area "$area" "the new text" x_click "$(x_ctrl $X_STEP_TEXT 2006)"
x_grab root "$out/pasted.png"
pasted=$(x_ink "$area")
((pasted > 200)) || x_fail "the pasted text is not readable ($pasted dark pixels)"

x_click "$edit" || x_fail "no control to click"
xdotool key ctrl+End
for letter in A B C D E F G H; do
    x_act_area "$area" "the view after '$letter'" xdotool key "$letter"
done
x_grab root "$out/typed.png"
typed=$(x_ink "$area")
echo "ink: pasted $pasted, after eight letters $typed"
x_done
