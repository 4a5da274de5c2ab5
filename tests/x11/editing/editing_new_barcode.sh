#!/usr/bin/env bash
# A new barcode from the shape step's barcode page draws its bars at once
# and zbarimg reads it from the screen, without 枠を調整.
# usage: editing_new_barcode.sh LUMORA OUTDIR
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
show_step $STEP_FIGURE # 5 線や図形
area=$(views_area $STEP_FIGURE)
a=($area)
# The ﾊﾞｰｺｰﾄﾞ page (the fifth), JAN(標準) chosen.
do_and_wait_change "$(pane_area $STEP_FIGURE)" "the barcode page" click_at "$(tab_at $STEP_FIGURE 4)"
account_again $STEP_FIGURE
click_at "$(control_at $STEP_FIGURE 2003)" # バーコード化するデータ
xdotool type --delay 20 "490123456789"
xdotool key Tab
do_and_wait_change "$area" "the new barcode" click_at "$(control_at $STEP_FIGURE 2006)" # 新規に貼り付ける=>
# The selection's marks away: a press on the view's corner, beside the labels.
do_and_wait_change "$area" "the deselection" click $((a[0] + a[2] - 30)) $((a[1] + 10))
import -window root -crop "${a[2]}x${a[3]}+${a[0]}+${a[1]}" +repage "$out/barcode.png"
convert "$out/barcode.png" -scale 300% "$out/barcode-large.png"
read=$(zbarimg -q --raw "$out/barcode-large.png" 2>/dev/null || true)
echo "zbarimg read: '$read'"
[[ "$read" == "4901234567894" ]] || fail "the new barcode does not scan as 4901234567894"
stop_lumora
echo "1 passed, 0 failed"
