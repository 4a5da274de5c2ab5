#!/usr/bin/env bash
# F1 in each guide step: the step's guide button, a click into its pane's
# first control, F1, and the help window shows that step's page (its title
# "Lumoraのヘルプ - <page>"); Escape puts it away again, off the guide
# buttons it may cover. Its pictures stay in build/tests/x11/help_step_pages.
. "$(dirname "$0")/../lib.sh" "$@"
x_out
x_check_dir
x_lumora_home "$home"
x_doc "$tmp/doc.qvd" --design texts
x_start 1024x768x24
x_open "$tmp/doc.qvd"
x_file "$LUMORA_CHECK_DIR/guide.txt" || x_fail "the frame gave no account of its guide"

# step command | the page's title
cases="$X_STEP_PAPER 全面操作
$X_STEP_BACKGROUND 背景を選ぶ
$X_STEP_TEXT 文字を入れる
$X_STEP_PICTURE 画像を入れる
$X_STEP_FIGURE 線や図形を描く
$X_STEP_LAYOUT 配置を整える
$X_STEP_PRINT 印刷する
$X_STEP_LINKTEXT リンク機能"

help_title() { xdotool getwindowname "$helpwin" 2>/dev/null; }
titled() { [ "$(help_title)" = "Lumoraのヘルプ - $1" ]; }
while read -r step title; do
    x_step "$step" || x_fail "step $step"
    # The pane's first control the account names takes the focus by a click.
    at=$(awk "$X_CLIP_AWK"' $1 == "CTRL" { centre(4); exit }' "$LUMORA_CHECK_DIR/pane-$step.txt")
    x_click "$at" || x_fail "no control in the pane of step $step"
    xdotool key F1
    helpwin=$(find_window '^Lumoraのヘルプ' "$pid")
    [ -n "$helpwin" ] || x_fail "F1 in step $step opened no help"
    X_TIMEOUT=50 x_wait titled "$title"
    check "$(help_title)" "Lumoraのヘルプ - $title" "F1 in step $step opens its page"
    x_grab root "$out/step-$step.png"
    x_focus "$helpwin"
    xdotool key Escape
    x_gone "$helpwin" || x_fail "Escape closes the help window"
    x_focus "$frame"
done <<< "$cases"
x_done
