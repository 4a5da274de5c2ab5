#!/usr/bin/env bash
# Disc labels from the disc-title keeper.
# discsend stands in for the other program: a title and 12 tracks become a
# document on the disc paper, saved through the Save As dialog and read back;
# then 2,000 mutated records must neither crash the program nor open a document.
. "$(dirname "$0")/../lib.sh" "$@"
send=$X_BUILD/tests/bin/discsend
x_need "$send"
py() { /usr/bin/python3 "$X_HERE/disc_labels.py" "$@"; }
w=$tmp/disc
mkdir -p "$w/records"
printf 'Night Drive,Various,0052\n' > "$w/tracks.csv"
for i in $(seq 1 12); do printf '%d,Track %02d,04:%02d\n' "$i" "$i" "$i" >> "$w/tracks.csv"; done
py records "$w/records"
# The block the records go through, behind its 20-byte header; the program
# marks a record it read taken there (byte 540 of the record).
block=/dev/shm/ZantorToLumora7_SHARE
socket=$XDG_RUNTIME_DIR/ZantorToLumora8_MESSAGE
x_regset "$home" ENVObject ShowTopMenu=dword:0
x_start
x_lumora_start "$home"
x_answer_first_run "$pid" '^Lumora - '
frame=$(find_window '^Lumora - ' "$pid")
[ -n "$frame" ] || x_fail "the frame did not come up"
x_wait test -S "$socket" || x_fail "the frame made no message socket"
check "$(stat -c '%a' "$socket")" "600" "the message socket is the user's alone"
before=$(xdotool getwindowname "$frame")
"$send" 1 0 0 0 1 1 1 1 --tracks "$w/tracks.csv"
check "$?" "0" "discsend reached the program"
# The new document's name in the title.
x_title_not "$frame" "$before"
check "$(xdotool getwindowname "$frame" | grep -c '名称未設定\|Untitled')" "1" "a new document came up"
# Saved through the Save As dialog.
x_save_as "$frame" "$w/disc.qvd" "$pid"
named() { xdotool getwindowname "$frame" | grep -q disc.qvd; }
x_wait named
saved=$(xdotool getwindowname "$frame")
check "$(grep -c 'disc.qvd' <<< "$saved")" "1" "saved under its name"
check "$(py read "$w/disc.qvd" 2>&1 | head -1)" "ALL IN ORDER" "the saved label holds the title and 12 tracks in order"
# The mutated records, one message each.
check "$("$send" --raw-dir "$w/records" 3 2>&1)" "2000 sent, 0 failed" "2,000 mutated records were sent"
# The messages are read in turn: a last record, one the program never
# opens (taken already, by a mark of 2), is marked taken (1) once it has
# been read, and with it every record before it.
"$send" 1 0 0 0 1 1 1 1 --consumed 2
last_read() { [ "$(od -An -tu1 -j560 -N1 "$block" 2>/dev/null | tr -d ' ')" = 1 ]; }
check "$(x_wait last_read && echo read)" "read" "the program read every message"
check "$(kill -0 "$pid" 2>/dev/null && echo alive)" "alive" "2,000 mutated records leave the program running"
check "$(xdotool getwindowname "$frame")" "$saved" "no mutated record opened a document"
check "$(grep -c 'AddressSanitizer\|runtime error' "$tmp/lumora.txt")" "0" "the sanitizers saw nothing"
"$send" --remove
x_focus "$frame"
xdotool key ctrl+q
x_reap "$pid"
check "$status" "0" "the program then ends with status 0"
x_done
