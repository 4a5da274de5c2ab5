#!/usr/bin/env bash
# The About box: the splash picture at its own size.
#   windows_about.sh PROGRAM OUTPUT_FOLDER
# Runs the program under its own Xvfb with a fresh home; screenshots go to
# OUTPUT_FOLDER. Exits 1 when a check fails.
. "$(dirname "$0")/windows_common.sh"
fresh_home "$HOME"
start_lumora "$program" "$out"
check "${frame:+frame}" "frame" "the main window opens"
[ -z "$frame" ] && exit 1
before=$(windows)
# ﾍﾙﾌﾟ(&H) > ﾊﾞｰｼﾞｮﾝ情報(&A)
menu_key alt+h
xdotool key a
about=""
for _ in $(seq 100); do
    for w in $(comm -13 <(echo "$before") <(windows)); do
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
        [ "${WIDTH:-0}" -gt 250 ] && [ "${WIDTH:-0}" -lt 600 ] && about=$w && break
    done
    [ -n "$about" ] && break
    sleep 0.1
done
check "${about:+about}" "about" "the About box opens"
if [ -n "$about" ]; then
    import -window "$about" "$out/about.png"
    # The box is the picture's size (296 x 126) and its frame.
    eval "$(xdotool getwindowgeometry --shell "$about")"
    check "$([ "$WIDTH" -ge 296 ] && [ "$WIDTH" -le 320 ] && echo yes)" "yes" \
        "About box as wide as its picture ($WIDTH)"
    check "$([ "$HEIGHT" -ge 126 ] && [ "$HEIGHT" -le 150 ] && echo yes)" "yes" \
        "About box as tall as its picture ($HEIGHT)"
    # The picture is drawn: the box is not one plain colour.
    colours=$(convert "$out/about.png" -format '%k' info:)
    check "$([ "$colours" -gt 10 ] && echo yes)" "yes" "the picture is drawn ($colours colours)"
    xdotool key Escape
fi
stop_lumora
exit $fail
