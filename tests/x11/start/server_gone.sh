#!/usr/bin/env bash
# The X server goes while the program runs (the session ends, the display is
# closed): wherever the program stands, it ends at once with status 1, and
# nothing faults on its way out (the toolkit leaves through exit(), past the
# program's own end).
. "$(dirname "$0")/../lib.sh" "$@"
x_doc "$tmp/doc.qvd" --texts
x_lumora_home "$home"
menu_home=$tmp/menu-home
x_regset "$menu_home" ENVObject ShowTopMenu=dword:1 AutoUpdate=dword:0 RssEnable=dword:0
mkdir -p "$menu_home/Documents"

# Each brings the program to where the server goes, on a server of its own.
at_menu() {
    x_lumora_start "$menu_home"
    [ -n "$(find_window '^トップメニュー$' "$pid")" ]
}
at_frame() {
    X_FRAME=doc.qvd x_lumora "$home" "$tmp/doc.qvd"
    [ -n "$frame" ] && x_ready "$frame"
}
at_question() { # the question before link mode goes on, a modal loop
    at_frame || return 1
    x_menu alt+l l
    [ -n "$(find_window '^リンク機能$' "$pid")" ]
}
at_open_dialog() {
    at_frame || return 1
    xdotool key ctrl+o
    [ -n "$(find_window '^開く$' "$pid")" ]
}
at_paper_dialog() {
    at_frame || return 1
    xdotool key ctrl+n
    [ -n "$(find_window '^用紙の選択$' "$pid")" ]
}
while read -r stand what; do
    x_start
    if ! "$stand"; then
        check "not there" "there" "$what came up"
        continue
    fi
    kill "$X_SERVER"
    x_reap "$pid" 150
    check "$status" "1" "the server gone under $what: the program ends with status 1"
done << 'EOF'
at_menu the start menu
at_frame a document's frame
at_question a question on the frame
at_open_dialog the Open dialog
at_paper_dialog the paper dialog
EOF
x_done
