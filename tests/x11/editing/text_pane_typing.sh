#!/usr/bin/env bash
# The text pane under a real X server: the text step's pane edits the
# selected text, xdotool types "ラベル 2026" into its edit as key events of
# the characters, and the label view shows exactly what the text drawer
# draws for that text at the view's zoom (text_probe).
. "$(dirname "$0")/../lib.sh" "$@"
x_need import
py() { /usr/bin/python3 "$X_HERE/text_pane_typing.py" "$@"; }
probe=$X_BUILD/tests/bin/text_probe
x_need "$probe"
x_lumora_home "$home" GridEnable=dword:0
# One plain text at a fixed size on every label: no auto size, so what is
# typed keeps the size the probe draws it at.
x_doc "$tmp/text.qvd" --design gothic-text
x_check_dir
x_start 1280x1024x24
x_open "$tmp/text.qvd"
x_file "$LUMORA_CHECK_DIR/guide.txt"
# The text step from the menu: "ｵﾌﾞｼﾞｪｸﾄ", its guide submenu, "文字".
rm -f "$LUMORA_CHECK_DIR/pane-$X_STEP_TEXT.txt"
x_act "$frame" x_menu alt+o o m
x_file "$LUMORA_CHECK_DIR/pane-$X_STEP_TEXT.txt" || x_fail "the text step did not come up"
read -r vl vt vr vb <<< "$(x_view $X_STEP_TEXT)"
# The pane's text edit (表示用文字): where it stays once a text is selected.
edit=$(x_ctrl $X_STEP_TEXT 2022)
check "${edit:+edit}" "edit" "the text pane shows its text edit"
# A click on a stroke of the text (the first ink of the view's labels)
# selects it, and the pane shows that text.
x_grab root "$tmp/shown.png"
read -r tx ty < <(py stroke "$tmp/shown.png" "$vl" "$vt" "$vr" "$vb")
[ -n "${ty:-}" ] || x_fail "no text shows in the label view"
x_act "$frame" xdotool mousemove "$tx" "$ty" click 1
x_grab root "$tmp/selected.png"
x_act "$frame" x_click "$edit"
x_act "$frame" xdotool key ctrl+a
# One character at a time, each once the edit holds it: xdotool binds a
# spare key to each character that is not on the keyboard, and a program that
# has not yet read the last key when the binding changes for the next takes
# the wrong character. The frame's account of the pane gives the edit's text,
# so that the wait is on the key's arrival, however long a loaded machine
# takes, and the space, which the view does not show, is waited for too.
edit_text() { awk '$1 == "TEXT" && $2 == 2022 { sub(/^TEXT 2022 /, ""); print; exit }' \
    "$LUMORA_CHECK_DIR/pane-$X_STEP_TEXT.txt" 2>/dev/null; }
edit_is() { x_account $X_STEP_TEXT && [ "$(edit_text)" = "$1" ]; }
edit_holds() { # text -> 0 once the pane's text edit holds exactly that
    local end=$((SECONDS + X_TIMEOUT / 10))
    while [ $SECONDS -le $end ]; do
        edit_is "$1" && return 0
    done
    return 1
}
text='ラベル 2026'
for ((c = 0; c < ${#text}; c++)); do
    # A key sent while the program has not yet taken in xdotool's new binding
    # for it is read as no character at all: when the edit still holds only
    # what came before after a while, the character is typed again.
    for try in 1 2 3; do
        xdotool type "${text:c:1}"
        X_TIMEOUT=100 edit_holds "${text:0:c+1}" && break
        [ "$(edit_text)" = "${text:0:c}" ] || break
        echo "note: character $((c + 1)) did not arrive (try $try)"
    done
    [ "$(edit_text)" = "${text:0:c+1}" ] || edit_holds "${text:0:c+1}" || break
done
check "$(edit_text)" "$text" "the text edit holds what was typed"
# Back to empty paper: the selection's marks go, the text stays.
x_act "$frame" xdotool mousemove $((vl + (vr - vl) * 7 / 10)) $((vt + (vb - vt) * 3 / 4)) click 1
x_grab root "$tmp/typed.png"
zoom=$(xdotool getwindowname "$frame" | sed -n 's/^.*(\([0-9]*\)%)$/\1/p')
QT_QPA_PLATFORM=offscreen "$probe" "$tmp/probe.png" "text=ラベル 2026" "face=ＭＳ ゴシック" size=240 \
    rect=20,10,600,110 cs=-2 ls=3 "zoom=${zoom:-100}" > /dev/null 2>&1
x_fault_death $? text_probe
# The probe's black pixels, cropped to their box, must stand somewhere in
# the grab exactly as they are.
found=$(py found "$tmp/probe.png" "$tmp/typed.png")
check "${zoom:+zoom}" "zoom" "the frame's title shows the label view's zoom (${zoom:-none} %)"
check "${found%% *}" "found" "the label view shows the typed text as the text drawer draws it ($found)"
x_done
