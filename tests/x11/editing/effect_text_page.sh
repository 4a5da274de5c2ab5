#!/usr/bin/env bash
# The effect-text page: a kind picked, its handle dragged, a shadow; two
# undo steps give back the saved document, and the same works on a text
# picked in the label view. The controls are found where the program says
# it laid them out.
. "$(dirname "$0")/../lib.sh" "$@"
x_need import
py() { /usr/bin/python3 "$X_HERE/effect_text_page.py" "$@"; }
x_lumora_home "$home" GridEnable=dword:0
x_doc "$tmp/fx.qvd" --design blank
x_check_dir
x_start 1280x1024x24
x_open "$tmp/fx.qvd"
step=$X_STEP_TEXT
# Saved, and the file rewritten whole.
save() { x_save "$tmp/fx.qvd"; }
# A click on a control of the pane, and the pane's account again: a page
# changed shows other controls.
press() {
    x_act "$frame" x_click "$1"
    x_account "$step"
}
# The text step from the menu: "ｵﾌﾞｼﾞｪｸﾄ", its guide submenu, "文字".
rm -f "$LUMORA_CHECK_DIR/pane-$step.txt"
x_menu alt+o o m
x_file "$LUMORA_CHECK_DIR/pane-$step.txt" || x_fail "the text step did not come up"
# The effect page's tab, a new effect text, the kind page of its own sheet
# and the arc kind (17).
press "$(x_tab $step 1)"
press "$(x_ctrl $step 2006)"
press "$(x_tab $step 1 2)"
press "$(x_ctrl $step $((1434 + 17 - 1)))"
save
cp "$tmp/fx.qvd" "$tmp/before.qvd"
drag_and_shadow() {
    # The kind page, the arc's top edge in the preview dragged down, then
    # the shadow page's "影あり".
    press "$(x_tab $step 1 2)"
    local l t r b x y
    read -r l t r b < <(awk '$1 == "CTRL" && $2 == 2095 { print $4, $5, $6, $7 }' \
        "$LUMORA_CHECK_DIR/pane-$step.txt")
    x_grab root "$tmp/preview.png"
    # The first ink down the preview's middle: the arc's top edge.
    x=$(((l + r) / 2))
    y=$(py edge "$tmp/preview.png" "$x" "$t" "$b")
    xdotool mousemove "$x" "$y" mousedown 1
    for d in 3 6 9 13; do
        x_act "$frame" xdotool mousemove "$x" $((y + d))
    done
    x_act "$frame" xdotool mouseup 1
    press "$(x_tab $step 2 2)"
    press "$(x_ctrl $step 2097)"
}
drag_and_shadow
# Two steps back with the toolbar's undo button, then saved: saving empties
# the undo list.
undo=$(awk '$1 == "TOOL" && $2 == 57643 { print int(($3 + $5) / 2), int(($4 + $6) / 2) }' \
    "$LUMORA_CHECK_DIR/pane-$step.txt")
check "${undo:+undo}" "undo" "the toolbar has its undo button"
x_act "$frame" x_click "$undo"
x_act "$frame" x_click "$undo"
save
cp "$tmp/fx.qvd" "$tmp/undone.qvd"
# The same again on the text, picked in the label view, and saved.
read -r vl vt vr vb <<< "$(x_view $step)"
x_grab root "$tmp/undone.png"
read -r tx ty < <(py stroke "$tmp/undone.png" "$vl" "$vt" "$vr" "$vb")
[ -n "${ty:-}" ] || x_fail "no effect text shows in the label view"
x_act "$frame" xdotool mousemove "$tx" "$ty" click 1
x_account "$step"
drag_and_shadow
save
cp "$tmp/fx.qvd" "$tmp/after.qvd"
# The effect record of the arc kind (17).
found=$(py record "$tmp/before.qvd" "$tmp/after.qvd")
check "${found%% *}" "shadow" "the saved effect record holds the flat shadow"
check "${found##* }" "adjusted" "the saved effect record holds the dragged adjustment"
check "$(cmp -s "$tmp/before.qvd" "$tmp/undone.qvd" && echo same || echo differs)" "same" \
    "two undo steps give back the saved bytes of before"
x_done
