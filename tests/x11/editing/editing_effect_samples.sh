#!/usr/bin/env bash
# An effect text made after the first sample is inked, and stays inked
# through each of the first twelve samples and back to the first four; a
# colour picked from the 文字色 table shows at once and stays once the text
# is no longer chosen. Read from the screen of the real program under Xvfb;
# every control is found where the program says it laid it out
# (LUMORA_CHECK_DIR), so nothing hangs on a fixed point of the layout.
# The pictures stay in build/tests/x11/editing_effect_samples.
. "$(dirname "$0")/../lib.sh" "$@"
x_out
x_check_dir "$out/grabs"
x_lumora_home "$home"
# A document on a shipped paper with empty labels.
x_doc "$out/doc.qvd" --design blank
x_start
x_open "$out/doc.qvd"
step=$X_STEP_TEXT
account=$LUMORA_CHECK_DIR/pane-$step.txt
until_or_fail() { # tenths what command... -> the command polled until it holds, or the check fails
    local limit=$1 what=$2
    shift 2
    X_TIMEOUT=$limit x_wait "$@" || x_fail "waited for $what"
}
x_step "$step" || x_fail "the text step" # 3 文字
VIEW_AREA=$(x_view_area "$step")
[[ -n "$VIEW_AREA" ]] || x_fail "no label view in the account"
x_click "$(x_tab "$step" 1)" || x_fail "no 変形文字 tab"
x_account "$step" || x_fail "the effect page's account"
grep -q "^CELL 2049 " "$account" || x_fail "no sample grid"

# The label outline alone, before anything is made.
blank=$(x_ink "$VIEW_AREA")
echo "the empty label: $blank dark pixels"
inked() { (($(x_ink "$VIEW_AREA") > blank + 1000)); }
sample() { x_click "$(x_cell "$step" 2049 $(($1 - 1)))" || x_fail "no sample $1"; }

sample 1
x_act_area "$VIEW_AREA" "the new effect text" x_click "$(x_ctrl "$step" 2006)" # 新規に貼り付ける=>
until_or_fail 50 "ink of the effect text made after sample 1" inked
for n in 1 2 3 4 5 6 7 8 9 10 11 12 3 2 1 4; do
    sample "$n"
    until_or_fail 50 "ink after sample $n" inked
    echo "sample $n: $(x_ink "$VIEW_AREA") dark pixels"
done
x_grab root "$out/effect.png"
check "$(inked && echo inked)" "inked" "the effect text stays inked through the samples"

# 文字色: the red cell of the colour table, found by its colour on the screen.
sample 1
until_or_fail 50 "ink after sample 1 again" inked
x_click "$(x_tab "$step" 4 2)" || x_fail "no 文字色 tab" # 文字色
x_account "$step" || x_fail "the colour page's account"
red=""
find_red() {
    local cells
    cells=$(awk '$1 == "CELL" && $2 == 1531 { print int(($4 + $6) / 2), int(($5 + $7) / 2) }' "$account")
    [[ -n "$cells" ]] || x_fail "no colour table in the pane's account"
    # One picture of the screen, every cell's centre looked up in it.
    x_grab root "$out/table.png"
    red=$(while read -r x y; do
        echo "$x $y $(x_pixel "$out/table.png" "$x" "$y")"
    done <<< "$cells" | awk '$3 == "FF0000" { print $1, $2; exit }')
    [[ -n "$red" ]]
}
# The table paints after its page comes up.
until_or_fail 100 "a red cell in the colour table" find_red
reds() {
    local a
    read -ra a <<< "$VIEW_AREA"
    import -window root -crop "${a[2]}x${a[3]}+${a[0]}+${a[1]}" +repage png:- |
        convert - -depth 8 txt:- | grep -c -E '#[EF][0-9A-F][0-3][0-9A-F][0-3][0-9A-F]'
}
red_shown() { (($(reds) > 300)); }
x_click "$red"
until_or_fail 50 "the effect text in red" red_shown
echo "red while chosen: $(reds) pixels"
x_grab root "$out/red.png"
# A click beside the label, away from the text, takes the selection away.
read -r vx vy _ _ <<< "$VIEW_AREA"
x_click "$((vx + 10)) $((vy + 10))"
until_or_fail 50 "the red effect text once it is no longer chosen" red_shown
until_or_fail 50 "ink once it is no longer chosen" inked
echo "red once no longer chosen: $(reds) pixels"
x_grab root "$out/deselected.png"
check "$(red_shown && echo red)" "red" "the colour picked stays once the text is no longer chosen"
x_done
