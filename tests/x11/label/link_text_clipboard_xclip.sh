#!/usr/bin/env bash
# The merge grid's clipboard with another program (xclip): a block copied
# in the grid reads back through Python's csv module (excel-tab) as the same
# cells, and text that xclip puts there pastes into the grid and is saved in
# the document's merge table.
. "$(dirname "$0")/../lib.sh" "$@"
x_need xclip
py() { /usr/bin/python3 "$X_HERE/link_text_clipboard_xclip.py" "$@" 2>&1; }
x_lumora_home "$home" GridEnable=dword:0
# A document in link mode whose table holds A1:B3, one cell with a tab.
doc=$tmp/clip.qvd
x_doc "$doc" --design link-table
x_start
x_open "$doc" 1000x720
# "リンク機能" > link text: the document is in link mode, so the grid shows.
x_act "$frame" x_menu alt+l t
# A click gives the grid the keys; Ctrl+A makes A1 current, the arrows
# collapse the selection onto it and Shift widens it to A1:B3.
x_act "$frame" xdotool mousemove --window "$frame" 200 420 click 1
x_act "$frame" xdotool key ctrl+a
x_act "$frame" xdotool key Right Left
x_act "$frame" xdotool key shift+Right shift+Down shift+Down
# What the desktop's clipboard holds, once it holds something.
clipboard_holds() { # [text] -> 0 once xclip reads it (or anything) there, in $tmp/clipboard.txt
    xclip -o -selection clipboard > "$tmp/clipboard.txt" 2>/dev/null &&
        if [ $# -gt 0 ]; then [ "$(cat "$tmp/clipboard.txt")" = "$1" ]; else [ -s "$tmp/clipboard.txt" ]; fi
}
xdotool key ctrl+c
x_wait clipboard_holds
cp "$tmp/clipboard.txt" "$tmp/copied.txt"
# Another program's text, pasted at D5.
other=$(printf 'P1\tQ1\nP2\t"R\tS"')
# xclip serves the selection in the foreground, so that the check ends it.
printf '%s\n' "$other" | xclip -i -quiet -selection clipboard > /dev/null 2>&1 &
X_PIDS+=("$!")
x_wait clipboard_holds "$other"
x_act "$frame" xdotool key Down Down Down Down Right Right Right
x_act "$frame" xdotool key ctrl+v
x_save "$doc"
xdotool key ctrl+q
x_exit "$pid"
check "$(py copied "$tmp/copied.txt")" "same" "a block copied in the grid reads back through xclip and csv (excel-tab)"
check "$(py saved "$doc")" "same" "text put on the clipboard by xclip pastes into the grid and is saved"
x_done
