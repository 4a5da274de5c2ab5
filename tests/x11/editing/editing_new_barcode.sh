#!/usr/bin/env bash
# A new barcode from the shape step's barcode page draws its bars at once
# and zbarimg reads it from the screen, without 枠を調整.
# The pictures stay in build/tests/x11/editing_new_barcode.
. "$(dirname "$0")/../lib.sh" "$@"
x_out
x_check_dir "$out/check"
x_lumora_home "$home"
x_start
x_open
x_new_paper L24A4
x_step $X_STEP_FIGURE || x_fail "the shape step" # 5 線や図形
area=$(x_view_area $X_STEP_FIGURE)
a=($area)
# The ﾊﾞｰｺｰﾄﾞ page (the fifth), JAN(標準) chosen.
x_act_area "$(x_pane_area $X_STEP_FIGURE)" "the barcode page" x_click "$(x_tab $X_STEP_FIGURE 4)"
x_account $X_STEP_FIGURE || x_fail "the barcode page's account"
x_click "$(x_ctrl $X_STEP_FIGURE 2003)" || x_fail "no data field" # バーコード化するデータ
xdotool type --delay 20 "490123456789"
xdotool key Tab
x_act_area "$area" "the new barcode" x_click "$(x_ctrl $X_STEP_FIGURE 2006)" # 新規に貼り付ける=>
# The selection's marks away: a press on the view's corner, beside the labels.
x_act_area "$area" "the deselection" x_click "$((a[0] + a[2] - 30)) $((a[1] + 10))"
import -window root -crop "${a[2]}x${a[3]}+${a[0]}+${a[1]}" +repage "$out/barcode.png"
convert "$out/barcode.png" -scale 300% "$out/barcode-large.png"
read=$(zbarimg -q --raw "$out/barcode-large.png" 2>/dev/null || true)
check "$read" "4901234567894" "the new barcode scans from the screen as 4901234567894"
x_done
