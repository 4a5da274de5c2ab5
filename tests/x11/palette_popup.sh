#!/usr/bin/env bash
# The colour popup holds the pointer: a press on entry 24 and a release far
# outside the popup still choose red, and the popup closes.
. "$(dirname "$0")/lib.sh" "$@"
cat > "$tmp/palette.sh" <<'SH'
#!/usr/bin/env bash
set -eu
demo=$1; out=$2
QT_QPA_PLATFORM=xcb "$demo" --palette > "$out/palette.txt" 2>/dev/null &
pid=$!
for _ in $(seq 50); do grep -q CELL24 "$out/palette.txt" 2>/dev/null && break; sleep 0.1; done
sleep 0.5
read -r _ x y < <(grep CELL24 "$out/palette.txt")
xdotool mousemove "$x" "$y" mousedown 1
sleep 0.2
xdotool mousemove 700 500
sleep 0.2
xdotool mouseup 1
for _ in $(seq 30); do grep -q CLOSED "$out/palette.txt" && break; sleep 0.1; done
kill $pid 2>/dev/null || true
SH
chmod +x "$tmp/palette.sh"
xvfb-run -a "$tmp/palette.sh" "$demo" "$tmp"
check "$(sed -n 2,3p "$tmp/palette.txt" | tr '\n' ' ')" "COLOR 2033 0x020000FF CLOSED " "colour popup: press on a cell, release outside"
x_done
