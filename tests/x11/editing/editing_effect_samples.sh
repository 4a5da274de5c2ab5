#!/usr/bin/env bash
# An effect text made after the first sample is inked, and stays inked
# through each of the first twelve samples and back to the first four; a
# colour picked from the 文字色 table shows at once and stays once the text
# is no longer chosen. Read from the screen of the real program under Xvfb;
# every control is found where the program says it laid it out
# (LUMORA_CHECK_DIR), so nothing hangs on a fixed point of the layout.
# usage: editing_effect_samples.sh LUMORA SOURCE_DIR OUTDIR
set -euo pipefail
if [[ -z "${EDITING_X11_INNER:-}" ]]; then
    export EDITING_X11_INNER=1
    exec "$(dirname "$0")/xvfb_run.sh" -s "-screen 0 1280x1024x24" "$0" "$@"
fi
lumora=$1
src=$2
out=$3
rm -rf "$out"
mkdir -p "$out/grabs"
source "$(dirname "$0")/editing_common.sh"
export LUMORA_CHECK_DIR=$out/grabs QT_QPA_PLATFORM=xcb
unset FONTCONFIG_FILE
export LSAN_OPTIONS=suppressions=$src/tests/lsan.supp:print_suppressions=0

# A document on a shipped paper with empty labels.
/usr/bin/python3 - "$src" "$out/doc.qvd" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(sys.argv[1], "tests/fixtures/document"))
import docfile
data = docfile.document(144, "FormData\\product\\L24A4.qvg", [(n, [], 0) for n in range(1, 25)])
open(sys.argv[2], "wb").write(data)
PY

FRAME_NAME=doc.qvd
start_lumora "$lumora" "$out" "$out/doc.qvd"
wait_until 900 "the guide steps" test -s "$out/grabs/guide.txt"

# The account of the pane: at a guide step, or now (asked for).
account=""
step_account() {
    rm -f "$out/grabs/pane-$1.txt"
    click $(awk -v c="$1" '$1 == c { print $2, $3 }' "$out/grabs/guide.txt")
    wait_until 300 "the account of step $1" test -s "$out/grabs/pane-$1.txt"
    account=$out/grabs/pane-$1.txt
}
now_account() {
    rm -f "$out/grabs/pane-1995.txt"
    : >"$out/grabs/request"
    wait_until 300 "the pane's account" test -s "$out/grabs/pane-1995.txt"
    account=$out/grabs/pane-1995.txt
}
# The centre of a part of the account: "CELL id index" or "CTRL id".
centre_of() {
    local found
    case $1 in
    CTRL) found=$(awk -v id="$2" '$1 == "CTRL" && $2 == id { print int(($4 + $6) / 2), int(($5 + $7) / 2); exit }' "$account") ;;
    *) found=$(awk -v t="$1" -v id="$2" -v i="$3" '$1 == t && $2 == id && $3 == i { print int(($4 + $6) / 2), int(($5 + $7) / 2); exit }' "$account") ;;
    esac
    [[ -n "$found" ]] || fail "no $* in the pane's account"
    echo "$found"
}
# The centre of tab INDEX of the Nth tab control shown (1 the outer sheet's;
# the sheets' tab controls share one id).
tab_of() {
    local found
    found=$(awk -v n="$1" -v i="$2" '$1 == "TAB" { if ($3 == 0) k++; if (k == n && $3 == i) { print int(($5 + $7) / 2), int(($6 + $8) / 2); exit } }' "$account")
    [[ -n "$found" ]] || fail "no tab $2 of tab control $1 in the pane's account"
    echo "$found"
}
view_area() { awk '$1 == "VIEW" { print $2, $3, $4 - $2, $5 - $3; exit }' "$account"; }
click_at() { click $1 $2; }

step_account 1995 # 3 文字
VIEW_AREA=$(view_area)
[[ -n "$VIEW_AREA" ]] || fail "no label view in the account"
click_at $(tab_of 1 1) # 変形文字
now_account
grep -q "^CELL 2049 " "$account" || fail "no sample grid"

# The label outline alone, before anything is made.
blank=$(ink_in "$VIEW_AREA")
echo "the empty label: $blank dark pixels"
inked() { (($(ink_in "$VIEW_AREA") > blank + 1000)); }
sample() { click_at $(centre_of CELL 2049 $(($1 - 1))); }

sample 1
do_and_wait_change "$VIEW_AREA" "the new effect text" click_at $(centre_of CTRL 2006) # 新規に貼り付ける=>
wait_until 50 "ink of the effect text made after sample 1" inked
for n in 1 2 3 4 5 6 7 8 9 10 11 12 3 2 1 4; do
    sample "$n"
    wait_until 50 "ink after sample $n" inked
    echo "sample $n: $(ink_in "$VIEW_AREA") dark pixels"
done
shot "$out/effect.png"

# 文字色: the red cell of the colour table, found by its colour on the screen.
sample 1
wait_until 50 "ink after sample 1 again" inked
click_at $(tab_of 2 4) # 文字色
now_account
red=""
find_red() {
    local cells
    cells=$(awk '$1 == "CELL" && $2 == 1531 { print int(($4 + $6) / 2), int(($5 + $7) / 2) }' "$account")
    [[ -n "$cells" ]] || fail "no colour table in the pane's account"
    # One picture of the screen, every cell's centre looked up in it.
    import -window root "$out/table.png"
    red=$(while read -r x y; do
        echo "$x $y $(convert "$out/table.png" -crop "1x1+$x+$y" +repage -format '%[hex:p{0,0}]' info:)"
    done <<<"$cells" | awk '$3 == "FF0000" { print $1, $2; exit }')
    [[ -n "$red" ]]
}
# The table paints after its page comes up.
wait_until 100 "a red cell in the colour table" find_red
reds() {
    local a=($VIEW_AREA)
    import -window root -crop "${a[2]}x${a[3]}+${a[0]}+${a[1]}" +repage png:- |
        convert - -depth 8 txt:- | grep -c -E '#[EF][0-9A-F][0-3][0-9A-F][0-3][0-9A-F]' || true
}
red_shown() { (($(reds) > 300)); }
click_at $red
wait_until 50 "the effect text in red" red_shown
echo "red while chosen: $(reds) pixels"
shot "$out/red.png"
# A click beside the label, away from the text, takes the selection away.
read -r vx vy _ _ <<<"$VIEW_AREA"
click $((vx + 10)) $((vy + 10))
wait_until 50 "the red effect text once it is no longer chosen" red_shown
wait_until 50 "ink once it is no longer chosen" inked
echo "red once no longer chosen: $(reds) pixels"
shot "$out/deselected.png"
stop_lumora
echo "1 passed, 0 failed"
