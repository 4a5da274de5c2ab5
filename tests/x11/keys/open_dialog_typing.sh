#!/usr/bin/env bash
# Ctrl+O opens the file dialog; the path of a document typed into it and
# Enter open that document: its name comes up in the frame's title.
. "$(dirname "$0")/../lib.sh" "$@"
mkdir -p "$tmp/docs"
x_doc "$tmp/doc.qvd"
cp "$tmp/doc.qvd" "$tmp/docs/chosen.qvd"
x_lumora_home "$home"
x_start 1280x1024x24
x_open "$tmp/doc.qvd"
xdotool key ctrl+o
dlg=$(find_window '^開く$' "$pid")
check "$(x_window_list | grep -cvx "$frame" | sed 's/^[1-9][0-9]*$/shown/')" "shown" "Ctrl+O opens the file dialog"
x_focus "$dlg"
xdotool type --delay 30 "$tmp/docs/chosen.qvd"
xdotool key Return
opened=$(find_window 'chosen.qvd' "$pid")
title=$([ -n "$opened" ] && xdotool getwindowname "$opened")
check "$(echo "$title" | grep -c 'chosen.qvd')" "1" "the typed document opens ($title)"
x_done
