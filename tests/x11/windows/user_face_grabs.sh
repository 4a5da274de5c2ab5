#!/usr/bin/env bash
# The window layer's faces in the running program, grabbed from the X server:
# the two-page sheet of the background step, the sheet step's form bar with
# its push-like side buttons, the fill-pattern panel of the shape pane, the
# line-width dialog behind the width panel's last cell, the print pane's
# easy-setup notice and its design dialog. The controls are found through
# the accessibility tree, which also names the dialogs' fields.
. "$(dirname "$0")/../lib.sh" "$@"
x_need /usr/libexec/at-spi-bus-launcher
py() { /usr/bin/python3 "$X_HERE/user_face_grabs.py" "$@" 2>/dev/null || echo none; }
find() { py find "$@"; }
found() { [ "$(find "$@")" != none ]; } # role name -> 0 once the tree shows it
w=$tmp/face
mkdir -p "$w"
x_lumora_home "$home"
# Every label holds one filled rectangle, so that a click on the view picks a shape.
x_doc "$w/face.qvd" --design filled-rects
x_start
x_accessibility
: > "$w/steps.txt"
note() { echo "$*" >> "$w/steps.txt"; }
x_open "$w/face.qvd" 1000x720
wid=$frame
xdotool windowmove --sync "$wid" 0 0 2>/dev/null
# The background step ("ｵﾌﾞｼﾞｪｸﾄ", its guide submenu, "背景"): the template
# page of the pane's two-page sheet, then a click on the second page's tab.
x_act "$wid" x_menu alt+o o b
x_wait found 'push button' '貼り付ける=>'
x_grab root "$w/sheet1.png"
note "SHEET1 $(find 'push button' '貼り付ける=>')"
# The second page's tab: above the page's folder box (the first control,
# its own height below the tabs), over the right end of the paste button.
read -r lx _ lw _ _ < <(find 'push button' '貼り付ける=>')
read -r _ cy _ ch _ < <(find 'combo box' '.*')
if [ "$lx" != none ] && [ "$cy" != none ]; then
    x_act "$wid" xdotool mousemove $((lx + lw)) $((cy - ch)) click 1
fi
x_grab root "$w/sheet2.png"
note "SHEET2 $(find '*' 'なし')"
note "GONE1 $(find 'push button' '貼り付ける=>')"
# The sheet step: the form bar above the sheet view.
x_act "$wid" x_menu alt+o a
x_grab root "$w/form.png"
note "FRONT $(find '*' '表')"
note "BACK $(find '*' '裏')"
popup() { # picture -> the smallest window of the program but the frame, waited for and grabbed
    local id
    id=$(x_popup "$pid" "$wid")
    [ -n "$id" ] && x_settled "$id" && x_grab "$id" "$1"
    echo "${id:-none}"
}
# The shape step and the rectangle picked in the view.
x_act "$wid" x_menu alt+o o s
x_act "$wid" xdotool mousemove --window "$wid" 700 360 click 1
# The fill pattern's drop button, 139 by 3 dialog units from its label's corner.
x_wait found 'label' '塗りつぶし :'
read -r lx ly lw lh _ < <(find 'label' '塗りつぶし :')
note "FILLLABEL $lx $ly $lw $lh"
xdotool mousemove $((lx + lw * 139 / 42)) $((ly + lh * 3 / 8)) click 1
fill=$(popup "$w/fill.png")
note "FILLPANEL $fill"
# A click beside a panel closes it unchanged.
xdotool mousemove $((lx + 4)) $((ly + 4)) click 1
[ "$fill" = none ] || x_gone "$fill"
# The width panel's last cell opens the width dialog.
read -r lx ly lw lh _ < <(find 'label' '線の太さ :')
note "WIDTHLABEL $lx $ly $lw $lh"
xdotool mousemove $((lx + lw * 139 / 42)) $((ly + lh * 3 / 8)) click 1
panel=$(popup "$w/width.png")
if [ "$panel" != none ]; then
    read -r X Y _ _ <<< "$(x_geometry "$panel")"
    read -r WIDTH HEIGHT <<< "$(x_size "$panel")"
    xdotool mousemove $((X + 6 + (WIDTH - 13) * 9 / 10)) $((Y + 6 + (HEIGHT - 13) * 3 / 4)) click 1
    dlg=$(find_window '^線の太さ設定$' "$pid")
    [ -n "$dlg" ] && x_settled "$dlg" && x_wait found 'dialog' '線の太さ設定'
fi
note "WIDTHDLG $(find 'dialog' '線の太さ設定')"
x_act "$wid" xdotool key Escape
# The print step; its easy setup has no printer extension to offer.
x_act "$wid" xdotool key ctrl+p
x_wait found 'push button' 'かんたん設定...'
read -r bx by bw bh _ < <(find 'push button' 'かんたん設定...')
xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) click 1
notice=$(find_window '^Lumora$' "$pid")
if [ -n "$notice" ]; then
    x_settled "$notice"
    x_grab "$notice" "$w/notice.png"
    x_wait found 'push button' 'OK'
    read -r X Y _ _ <<< "$(x_geometry "$notice")"
    read -r WIDTH HEIGHT <<< "$(x_size "$notice")"
    note "NOTICE $X $Y $WIDTH $HEIGHT OK $(find 'push button' 'OK')"
    x_act "$wid" xdotool key Return
    x_gone "$notice"
else
    note "NOTICE none"
fi
# The design dialog of the print settings' first picture button, left of its text.
read -r lx ly lw lh _ < <(find 'label' 'デザインごとに印刷する／しないを設定することができます。')
xdotool mousemove $((lx - lw * 14 / 108)) $((ly + lh * 10 / 20)) click 1
design=$(x_other_window "$wid")
title=$(xdotool getwindowname "$design" 2>/dev/null)
[ -n "$design" ] && x_settled "$design" && x_wait found 'dialog' "$title"
note "DESIGN $title $(find 'dialog' "$title")"
x_act "$wid" xdotool key Escape
# The checks above changed the document: the program asks whether to save
# it, and No lets it quit.
x_quit_unsaved
check "$(x_exit "$pid" && echo quit)" "quit" "Ctrl+Q, then No to the save question, ends the program"
# The design dialog's template as the resources declare it, list included.
"$demo" --dialog 424 > /dev/null 2>&1 &
dpid=$!
X_PIDS+=("$dpid")
[ -n "$(find_window 'ﾀﾞｲｱﾛｸﾞ' "$dpid")" ] && FIND_APP=uidemo x_wait found 'dialog' 'ﾀﾞｲｱﾛｸﾞ'
note "TEMPLATE424 $(FIND_APP=uidemo find 'dialog' 'ﾀﾞｲｱﾛｸﾞ')"

step() { grep "^$1 " "$w/steps.txt" | head -1 | cut -d' ' -f2-; }
# A box of the screen that shows something drawn, not one flat face.
drawn() { py drawn "$1" $2; }
box=$(step SHEET1)
check "$(drawn "$w/sheet1.png" "$box")" "drawn" "the sheet's first page shows its button above the tab control ($box)"
box=$(step SHEET2)
check "$(drawn "$w/sheet2.png" "$box")" "drawn" "its second page's tab shows that page's radio button ($box)"
check "$(step GONE1)" "none" "the first page is hidden behind the second"
# The form bar's side buttons: the front one held in, darker than the back one.
front=$(step FRONT); back=$(step BACK)
check "$(echo "$front" | cut -d' ' -f5)/$(echo "$back" | cut -d' ' -f5)" "checked/-" "the form bar's front side button is the checked one"
check "$(py pushed "$w/form.png" $front $back)" "pushed" "the push-like front button looks pushed in"
# The fill-pattern panel: rows of hatched cells, not one flat colour.
check "$(step FILLPANEL | grep -q '^[0-9]' && py painted "$w/fill.png")" "painted" "the fill-pattern panel shows its cells on a real X server"
check "$(step WIDTHDLG | grep -o 'text=[^ ]*')" "text=線の太さ(W)_:" "the width dialog's edit is named after its label"
# The notice: the information icon in colour at its top left, the OK button inside.
notice=$(step NOTICE)
check "$(py notice "$w/notice.png" $notice)" "icon inside" "the easy-setup notice shows its icon and its OK button ($notice)"
check "$(step DESIGN | cut -d' ' -f1)" "印刷ﾃﾞｻﾞｲﾝの指定" "the print settings' design button opens the design dialog"
check "$(step TEMPLATE424 | grep -o 'table=[^ ]*')" "table=ﾌﾟﾚﾋﾞｭｰ_:" "the design dialog's list is named after its label"
x_done
