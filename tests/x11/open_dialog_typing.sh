#!/usr/bin/env bash
# Ctrl+O opens the file dialog; the path of a document typed into it and
# Enter open that document: its name comes up in the frame's title.
. "$(dirname "$0")/lib.sh" "$@"
x_doc "$tmp/doc.qvd"
cp "$X11_DIR/regset.py" "$tmp/regset.py"
check_open_dialog_typing() {
    local w
    w=$(mktemp -d)
    mkdir -p "$w/home/.config/Lumora" "$w/docs"
    /usr/bin/python3 "$tmp/regset.py" "$w/home/.config/Lumora/HKEY_CURRENT_USER.reg" ENVObject \
        ShowTopMenu=dword:0 AutoUpdate=dword:0 RssEnable=dword:0
    cp "$tmp/doc.qvd" "$w/docs/chosen.qvd"
    cat > "$w/run.sh" <<'SH'
#!/usr/bin/env bash
set -u
lumora=$1; w=$2; doc=$3
export HOME=$w/home XDG_CONFIG_HOME=$w/home/.config XDG_DATA_HOME=$w/home/.local/share QT_QPA_PLATFORM=xcb
"$lumora" "$doc" > "$w/run.txt" 2>&1 &
pid=$!
wid=""
wid=$(find_window 'doc.qvd')
[ -n "$wid" ] || { echo "FRAME none" > "$w/result.txt"; kill $pid; exit 0; }
x_focus "$wid"
xdotool key ctrl+o
dlg=$(find_window '^開く$' "$pid")
echo "DIALOGS $(xdotool search --onlyvisible --class Lumora 2>/dev/null | grep -cvx "$wid")" > "$w/result.txt"
x_focus "$dlg"
xdotool type --delay 30 "$w/docs/chosen.qvd"
xdotool key Return
opened=""
opened=$(find_window 'chosen.qvd')
echo "TITLE $( [ -n "$opened" ] && xdotool getwindowname "$opened")" >> "$w/result.txt"
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
SH
    chmod +x "$w/run.sh"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$w/run.sh" "$lumora" "$w" "$tmp/doc.qvd"
    local dialogs title
    dialogs=$(sed -n 's/^DIALOGS //p' "$w/result.txt")
    title=$(sed -n 's/^TITLE //p' "$w/result.txt")
    check "$([ "${dialogs:-0}" -ge 1 ] && echo shown)" "shown" "Ctrl+O opens the file dialog"
    check "$(echo "$title" | grep -c 'chosen.qvd')" "1" "the typed document opens ($title)"
    [ "${X11_KEEP:-0}" = 1 ] || rm -rf "$w"
}
check_open_dialog_typing
x_done
