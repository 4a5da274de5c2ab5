#!/usr/bin/env bash
# The About box: the splash picture at its own size. Its picture stays in
# build/tests/x11/windows_about.
. "$(dirname "$0")/../lib.sh" "$@"
x_out
x_lumora_home "$home"
x_start
x_open
# ﾍﾙﾌﾟ(&H) > ﾊﾞｰｼﾞｮﾝ情報(&A)
before=$(x_window_list)
x_menu alt+h a
# The box: a new window of the program about as wide as its picture.
about=""
about_shown() {
    local w width
    for w in $(comm -13 <(echo "$before") <(x_window_list)); do
        read -r width _ <<< "$(x_size "$w")"
        [ "$width" -gt 250 ] && [ "$width" -lt 600 ] && about=$w && return 0
    done
    return 1
}
X_TIMEOUT=100 x_wait about_shown
check "${about:+about}" "about" "the About box opens"
if [ -n "$about" ]; then
    x_settled "$about"
    x_grab "$about" "$out/about.png"
    # The box is the picture's size (296 x 126) and its frame.
    read -r WIDTH HEIGHT <<< "$(x_size "$about")"
    check "$([ "$WIDTH" -ge 296 ] && [ "$WIDTH" -le 320 ] && echo yes)" "yes" \
        "About box as wide as its picture ($WIDTH)"
    check "$([ "$HEIGHT" -ge 126 ] && [ "$HEIGHT" -le 150 ] && echo yes)" "yes" \
        "About box as tall as its picture ($HEIGHT)"
    # The picture is drawn: the box is not one plain colour.
    colours=$(convert "$out/about.png" -format '%k' info:)
    check "$([ "$colours" -gt 10 ] && echo yes)" "yes" "the picture is drawn ($colours colours)"
    xdotool key Escape
fi
x_done
