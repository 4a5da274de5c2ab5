#!/usr/bin/env bash
# A swap of link columns in the rearranging dialog, then a print from the
# print step: the barcode is bound to column A and the text to B, titled
# after them, but A holds the names and B the numbers. Dragging the text's
# title onto the barcode's pairs each title with the data the object wants;
# the PDF then holds the names as text (pdftotext) and every label's
# barcode reads as its number (zbarimg). Once on the table itself
# (リンク列の入れ替え), once while a file of the same rows is read in.
# Its pictures stay in build/tests/x11/merge_link_columns.
. "$(dirname "$0")/../lib.sh" "$@"
x_need pdftotext pdftoppm zbarimg
x_out
read -r bx by <<< "$(x_base_units)"
names="山田太郎 佐藤花子 鈴木一郎 高橋次郎 田中三郎"
numbers="1001 1002 1003 1004 1005"
csv=$tmp/rows.csv
paste -d, <(tr ' ' '\n' <<< "$names") <(tr ' ' '\n' <<< "$numbers") > "$csv"

# The rearranging dialog's title list (dialog units 20,36, 110 wide): its
# entries are one line of the dialog's font high.
title_entry() { # dialog index -> "x y" in the dialog
    echo $((60 * bx / 4)) $((36 * by / 8 + 2 + $2 * by + by / 2))
}
drag_title() { # dialog from to
    local fx fy tx ty
    read -r fx fy <<< "$(title_entry "$1" "$2")"
    read -r tx ty <<< "$(title_entry "$1" "$3")"
    xdotool mousemove --window "$1" "$fx" "$fy" mousedown 1
    xdotool mousemove --window "$1" "$tx" "$ty" mouseup 1
}
# How each case reaches the dialog from the link-text step.
open_dialog() { # case
    case $1 in
    table) x_menu alt+d o ;;
    file)
        x_menu alt+d t
        local open
        open=$(find_window '^開く$' "$pid")
        [ -n "$open" ] || return 1
        x_focus "$open"
        xdotool type --delay 20 "$csv"
        xdotool key Return
        ;;
    esac
}

x_start 1024x768x24
for case in table file; do
    x_check_dir "$tmp/check-$case"
    rm -rf "$home"
    x_lumora_home "$home"
    doc=$tmp/swap-$case.qvd
    x_doc "$doc" --design link-swap
    x_open "$doc"
    x_act "$frame" x_menu alt+l t
    open_dialog "$case" || x_fail "$case: the file dialog"
    dlg=$(find_window '^リンク列の入れ替え$' "$pid")
    [ -n "$dlg" ] || x_fail "$case: the rearranging dialog"
    x_ready "$dlg"
    x_act "$dlg" drag_title "$dlg" 1 0
    x_grab "$dlg" "$out/$case-dialog.png"
    x_focus "$dlg"
    xdotool key Return
    x_gone "$dlg" || x_fail "$case: OK closes the dialog"
    x_focus "$frame"
    x_grab root "$out/$case-grid.png"

    x_step "$X_STEP_PRINT" || x_fail "$case: the print step"
    x_grab root "$out/$case-print-step.png"
    pdf=$home/Documents/swap-$case.pdf
    x_click "$(x_ctrl "$X_STEP_PRINT" 2071)" || x_fail "$case: no print button"
    x_file "$pdf" && x_steady "$pdf" || x_fail "$case: no PDF"
    text=$(pdftotext -enc UTF-8 "$pdf" - 2>/dev/null)
    printed=$(for n in $names; do grep -c "$n" <<< "$text"; done | paste -sd' ')
    check "$printed" "1 1 1 1 1" "$case: the text prints the names the grid shows under its title"
    check "$(grep -c '入力された文字' <<< "$text")" "0" "$case: no label tells of data a barcode cannot take"
    pdftoppm -r 200 -f 1 -l 1 -png "$pdf" "$tmp/page-$case"
    read -ra pages < <(ls "$tmp/page-$case"*.png)
    cp "${pages[0]}" "$out/$case-page.png"
    codes=$(zbarimg -q --raw "${pages[0]}" 2>/dev/null | sort | paste -sd' ')
    check "$codes" "$numbers" "$case: every label's barcode reads as its number"
    x_focus "$frame"
    x_quit_unsaved
    x_reap "$pid"
done
x_done
