#!/usr/bin/env bash
# The colour popup holds the pointer: a press on entry 24 and a release far
# outside the popup still choose red, and the popup closes.
. "$(dirname "$0")/../lib.sh" "$@"
x_start
"$demo" --palette > "$tmp/palette.txt" 2>/dev/null &
dpid=$!
X_PIDS+=("$dpid")
x_file "$tmp/palette.txt" CELL24 || x_fail "the demo did not open the colour popup"
# The popup is up once the server shows it and its cells are painted.
popup=$(find_window '' "$dpid")
[ -n "$popup" ] || x_fail "the colour popup did not show"
x_settled "$popup"
read -r _ x y < <(grep CELL24 "$tmp/palette.txt")
xdotool mousemove "$x" "$y" mousedown 1
xdotool mousemove 700 500
xdotool mouseup 1
X_TIMEOUT=30 x_file "$tmp/palette.txt" CLOSED
check "$(sed -n 2,3p "$tmp/palette.txt" | tr '\n' ' ')" "COLOR 2033 0x020000FF CLOSED " "colour popup: press on a cell, release outside"
x_done
