#!/usr/bin/env bash
# The menu bar's letters from the text step's text box (表示用文字), a new
# text selected: Alt+F, Alt+E, Alt+O and Alt+V each open their menu under
# its title, before and after a dialog chosen from the file menu by its
# letters has closed (開く, a toolkit dialog; 環境設定, one of ours), and
# Escape gives the keyboard back to the text box. The letters that follow
# Alt+F at once go to its menu. The pane's marked letters that no title
# marks reach its controls (one that three captions share moves on among
# them), a letter nobody marks does nothing, and no Alt chord types into
# the label's text. The menus' pictures stay in the check's folder (x_out).
. "$(dirname "$0")/../lib.sh" "$@"
x_need import
x_lumora_home "$home" GridEnable=dword:0
x_doc "$tmp/doc.qvd" --empty
x_check_dir
x_out
x_start 1024x768x24
x_open "$tmp/doc.qvd"
x_file "$LUMORA_CHECK_DIR/guide.txt" || x_fail "the frame's account of its guide"
x_step $X_STEP_TEXT || x_fail "the text step"
x_act "$frame" x_click "$(x_ctrl $X_STEP_TEXT 2006)"
x_account $X_STEP_TEXT || x_fail "the pane's account"
x_act "$frame" x_click "$(x_ctrl $X_STEP_TEXT 2022)"
pane=$LUMORA_CHECK_DIR/pane-$X_STEP_TEXT.txt
field() { # tag [id] -> the rest of the account's first line of that tag (and id)
    awk -v t="$1" -v id="${2:-}" '$1 == t && (id == "" || $2 == id) {
        sub("^" t " " (id == "" ? "" : id " ?"), ""); print; exit }' "$pane"
}
# The control with the keyboard and the label's text, as the pane has them.
state() { x_account $X_STEP_TEXT && echo "$(field FOCUS) $(field TEXT 2022)"; }
x_account $X_STEP_TEXT
label=$(field TEXT 2022)
[ -n "$label" ] || x_fail "the new text shows in the text box"
check "$(field FOCUS)" "2022" "the click puts the keyboard in the text box"

# Alt and the title's letter: a menu more on the screen, its left edge
# within its title (MENU position left top right bottom in the account).
menus=("f 0 ファイル" "e 1 編集" "o 2 オブジェクト" "v 3 表示")
menu_round() { # when
    local row key index name before popup left title
    for row in "${menus[@]}"; do
        read -r key index name <<< "$row"
        before=$(x_windows)
        xdotool key "alt+$key"
        x_wait x_more_windows "$before"
        popup=$(x_other_window "$frame")
        read -r left _ < <(x_geometry "$popup")
        read -r tl _ tr _ <<< "$(field MENU "$index")"
        check "$([ -n "$popup" ] && [ "${left:-0}" -ge "$((tl - 2))" ] && [ "${left:-0}" -lt "$tr" ] &&
            echo under)" "under" "$1: Alt+$key opens $name under its title (menu at $left, title $tl-$tr)"
        x_grab root "$out/$1-$key.png"
        # Escape closes the menu and leaves its title lit for the arrows;
        # a second one gives the keyboard back to the text box.
        xdotool key Escape
        check "$(X_TIMEOUT=100 x_gone "$popup" && echo closed)" "closed" "$1: Escape closes $name"
        x_act "$frame" xdotool key Escape
        check "$(state)" "2022 $label" "$1: a second Escape gives the text box the keyboard, its text as it was"
    done
}
menu_round before
# Each dialog from the file menu's letters typed in one go, the next one
# meant for the menu; without a window manager, the check gives the
# keyboard back to the frame once the dialog has gone.
dialogs=("o 開く 開く" "v 環境設定 環境設定")
for row in "${dialogs[@]}"; do
    read -r key title name <<< "$row"
    xdotool key alt+f "$key"
    dlg=$(find_window "^$title\$" "$pid")
    check "${dlg:+shown}" "shown" "Alt+F then $key opens $name"
    [ -n "$dlg" ] || x_fail "the dialog $name"
    x_grab root "$out/dialog-$key.png"
    x_focus "$dlg" && xdotool key Escape
    x_gone "$dlg" || x_fail "Escape to close $name"
    x_ready "$frame"
    check "$(state)" "2022 $label" "after $name the text box has the keyboard and its text"
    menu_round "after-$key"
done

# The pane's own letters: the control each reaches, in turn.
pane_keys=("n 1665 オブジェクト名" "a 1896 角度" "s 2039 下線" "s 2040 縁取り" "x 2022 表示用文字"
    "z 2022 (nobody's letter)")
for row in "${pane_keys[@]}"; do
    read -r key id name <<< "$row"
    x_act "$frame" xdotool key "alt+$key"
    check "$(state)" "$id $label" "Alt+$key reaches $name and types nothing"
done
check "$(x_windows)" "1" "no menu or dialog is left open"
check "$(x_faults "$tmp/lumora.txt")" "" "no fault reported by the program"
x_done
