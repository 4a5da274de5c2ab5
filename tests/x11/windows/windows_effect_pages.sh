#!/usr/bin/env bash
# The effect-text pages of the text pane in the running program: the 変形文字
# tab of step 3 文字, then each page of its sheet (and the three fills of the
# letter-colour page), photographed; every control the program says it shows
# must lie whole inside what the pane and its pages leave in view, and be
# drawn.
# The pictures stay in build/tests/x11/windows_effect_pages.
. "$(dirname "$0")/../lib.sh" "$@"
x_out
x_check_dir "$out/grabs"
x_lumora_home "$home"
x_doc "$out/doc.qvd" --design blank
x_start
x_open "$out/doc.qvd"
account=$LUMORA_CHECK_DIR/pane-1995.txt
# The program's account of the step as it stands: the guide button shows
# the step; asked again, it is written without reloading the pane.
account_now() {
    if [ "${1:-}" = show ]; then x_step 1995; else x_account 1995; fi || return 1
    x_grab root "$out/root.png"
}
helper() { /usr/bin/python3 "$X_HERE/windows_effect_pages_check.py" "$@"; }
click_at() { # "x y" from the helper
    [ "$1" = "-" ] && return 1
    xdotool mousemove "$1" "$2" click 1
}
photograph() { # name
    read -r px py pr pb < <(awk '$1=="PANECLIENT"{print $2, $3, $4, $5}' "$account")
    convert "$out/root.png" -crop "$((pr - px))x$((pb - py))+$px+$py" +repage "$out/page-$1.png"
    cp "$account" "$out/pane-$1.txt"
}
check_page() { # tab name
    helper page "$account" "$out/root.png" "$1" || fail=1
    photograph "$1"
}

account_now show || { check "none" "account" "the text pane's account"; exit 1; }
read -r tx ty < <(helper tab "$account" "$out/root.png" 変形文字)
click_at "$tx" "$ty" || { check "none" "tab" "the text pane's 変形文字 tab"; exit 1; }
account_now
sheet=$([ "$(helper tab "$account" "$out/root.png" 立体)" != "- -" ] && echo shown)
check "$sheet" "shown" "the 変形文字 tab shows the effect page's sheet"
for page in ｻﾝﾌﾟﾙ 変形 影 縁取り 文字色 立体; do
    read -r tx ty < <(helper tab "$account" "$out/root.png" "$page")
    if ! click_at "$tx" "$ty"; then
        check "none" "$page" "the effect sheet has the tab $page"
        continue
    fi
    account_now || { check "none" "$page" "an account of the page $page"; continue; }
    check_page "$page"
    if [ "$page" = 文字色 ]; then
        # The letter colour's fills, each button with a control of its own
        # dialog: solid (the colour table), pattern (the pattern table),
        # gradation (its "なし" direction).
        for pair in 2124:1531 2126:2146 2125:2137; do
            button=${pair%:*} own=${pair#*:}
            read -r bx by < <(helper ctrl "$account" "$out/root.png" "$button")
            click_at "$bx" "$by" || { check "none" "$button" "the colour page's button $button"; continue; }
            account_now || continue
            shown=$([ "$(helper ctrl "$account" "$out/root.png" "$own")" != "- -" ] && echo shown)
            check "$shown" "shown" "button $button shows its fill dialog (control $own)"
            helper page "$account" "$out/root.png" 文字色 || fail=1
            photograph "文字色-$button"
        done
    fi
done
x_done
