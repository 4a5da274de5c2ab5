#!/usr/bin/env bash
# A pasted text at 自動 size fills its frame; eight letters typed at its end
# in 表示用文字 each change the label view's ink (the text is fitted again
# and shows whole), on the real program under Xvfb in a fresh home.
# usage: editing_autosize_typing.sh LUMORA OUTDIR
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
edit=$(control_at $STEP_TEXT 2022)
# The pane's copy takes the text, then 新規に貼り付ける=> places it.
click_at "$edit"
xdotool key ctrl+a
xdotool type --delay 20 "Tanaka Taro 123"
do_and_wait_change "$area" "the new text" click_at "$(control_at $STEP_TEXT 2006)"
shot "$out/pasted.png"
pasted=$(ink_in "$area")
((pasted > 200)) || fail "the pasted text is not readable ($pasted dark pixels)"

click_at "$edit"
xdotool key ctrl+End
for letter in A B C D E F G H; do
    do_and_wait_change "$area" "the view after '$letter'" xdotool key "$letter"
done
shot "$out/typed.png"
typed=$(ink_in "$area")
echo "ink: pasted $pasted, after eight letters $typed"
stop_lumora
echo "1 passed, 0 failed"
