#!/usr/bin/env bash
# Disc labels from the disc-title keeper.
# discsend stands in for the other program: a title and 12 tracks become a
# document on the disc paper, saved through the Save As dialog and read back;
# then 2,000 mutated records must neither crash the program nor open a document.
. "$(dirname "$0")/lib.sh" "$@"
cp "$X11_DIR/regset.py" "$tmp/regset.py"
disc_checks() {
    local w=$tmp/disc
    mkdir -p "$w/home/.config/Lumora" "$w/run" "$w/records"
    /usr/bin/python3 "$tmp/regset.py" "$w/home/.config/Lumora/HKEY_CURRENT_USER.reg" ENVObject ShowTopMenu=dword:0
    chmod 700 "$w/run"
    printf 'Night Drive,Various,0052\n' > "$w/tracks.csv"
    for i in $(seq 1 12); do printf '%d,Track %02d,04:%02d\n' "$i" "$i" "$i" >> "$w/tracks.csv"; done
    /usr/bin/python3 - "$w/records" <<'PY'
import os, random, struct, sys
out = sys.argv[1]
rng = random.Random(56)
valid = bytearray(544)
struct.pack_into("<hhhhBBBBh", valid, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1)
for n in range(2000):
    kind = rng.randrange(4)
    if kind == 0:
        data = bytes(rng.randrange(256) for _ in range(rng.randrange(4097)))
    elif kind == 1:
        data = bytearray(valid)
        for _ in range(rng.randrange(1, 12)):
            data[rng.randrange(540)] = rng.randrange(256)
        data = bytes(data[:rng.choice([0, 1, 100, 543, 544, 545, 4096])]) + bytes(max(0, 0))
    elif kind == 2:
        # Unterminated paths to missing, huge or special files.
        data = bytearray(valid)
        target = rng.choice([b"/nonexistent/x.csv", b"/dev/zero", b"/proc/self/mem", b"/" * 260,
                             b"A" * 260])
        data[14:14 + len(target[:260])] = target[:260]
        data[274:534] = b"P" * 260
        data = bytes(data)
    else:
        data = bytearray(valid)
        struct.pack_into("<hhhh", data, 0, rng.randrange(-3, 5), rng.randrange(-3, 5),
                         rng.randrange(-3, 5), rng.randrange(-3, 5))
        data = bytes(data)
    # Every mutated record that the table would accept is marked taken, so
    # none of them may open a document.
    if len(data) >= 541:
        data = data[:540] + b"\x01" + data[541:]
    with open(os.path.join(out, "%04d.bin" % n), "wb") as f:
        f.write(data)
PY
    cat > "$w/run.sh" <<'SH'
#!/usr/bin/env bash
set -u
lumora=$1; w=$2; send=$3
export HOME=$w/home XDG_CONFIG_HOME=$w/home/.config XDG_DATA_HOME=$w/home/.local/share
export XDG_RUNTIME_DIR=$w/run QT_QPA_PLATFORM=xcb
"$lumora" > "$w/lumora.txt" 2>&1 &
pid=$!
for _ in $(seq 450); do
    ask=$(xdotool search --onlyvisible --name '自動アップデートの確認' 2>/dev/null | head -1 || true)
    [ -n "$ask" ] && { x_focus "$ask"; xdotool key Return; }
    wid=$(xdotool search --onlyvisible --name '^Lumora - ' 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && [ -S "$w/run/ZantorToLumora8_MESSAGE" ] && break
    sleep 0.1
done
stat -c '%a' "$w/run/ZantorToLumora8_MESSAGE" > "$w/mode.txt"
before=$(xdotool getwindowname "$wid")
"$send" 1 0 0 0 1 1 1 1 --tracks "$w/tracks.csv"; echo "SEND $?" > "$w/send.txt"
# The new document's name in the title.
x_title_not "$wid" "$before"
xdotool getwindowname "$wid" > "$w/title1.txt"
# Saved through the Save As dialog.
x_focus "$wid"
xdotool key ctrl+shift+s
dlg=$(find_window '名前を付けて保存')
x_focus "$dlg"
xdotool type --delay 20 "$w/disc.qvd"; xdotool key Return
x_file "$w/disc.qvd"
x_wait sh -c 'xdotool getwindowname "$0" | grep -q disc.qvd' "$wid"
xdotool getwindowname "$wid" > "$w/title2.txt"
# The mutated records, one message each.
"$send" --raw-dir "$w/records" 3 > "$w/mutated.txt" 2>&1
# Nothing shows that the last record was read and refused: a while for it.
sleep 2
kill -0 $pid 2>/dev/null && echo ALIVE > "$w/alive.txt"
xdotool getwindowname "$wid" > "$w/title3.txt"
"$send" --remove
x_focus "$wid"
xdotool key ctrl+q
x_exit $pid
kill $pid 2>/dev/null; wait $pid; echo "EXIT $?" > "$w/exit.txt"
SH
    chmod +x "$w/run.sh"
    xvfb-run -a "$w/run.sh" "$lumora" "$w" "$X_BUILD/tests/bin/discsend" 2> "$w/xvfb.txt" || true
    check "$(cat "$w/mode.txt" 2>/dev/null)" "600" "the message socket is the user's alone"
    check "$(cat "$w/send.txt" 2>/dev/null)" "SEND 0" "discsend reached the program"
    check "$(grep -c '名称未設定\|Untitled' "$w/title1.txt" 2>/dev/null)" "1" "a new document came up"
    check "$(grep -c 'disc.qvd' "$w/title2.txt" 2>/dev/null)" "1" "saved under its name"
    /usr/bin/python3 - "$w/disc.qvd" > "$w/read.txt" 2>&1 <<'PY' || true
import sys
data = open(sys.argv[1], "rb").read()
texts = ["Night Drive(52)"] + ["%s.Track %02d(4:%02d)" % (
    chr(0xFF10 + i) if i <= 9 else str(i), i, i) for i in range(1, 13)]
at = 0
for t in texts:
    b = t.encode("cp932")
    found = data.find(b, at)
    if found < 0:
        print("missing %r" % t)
        break
    at = found + len(b)
else:
    print("ALL IN ORDER")
print("tracks-named", data.count("トラック".encode("cp932")))
PY
    check "$(head -1 "$w/read.txt")" "ALL IN ORDER" "the saved label holds the title and 12 tracks in order"
    check "$(cat "$w/mutated.txt" 2>/dev/null)" "2000 sent, 0 failed" "2,000 mutated records were sent"
    check "$(cat "$w/alive.txt" 2>/dev/null)" "ALIVE" "2,000 mutated records leave the program running"
    check "$(cat "$w/title3.txt")" "$(cat "$w/title2.txt")" "no mutated record opened a document"
    check "$(grep -c 'AddressSanitizer\|runtime error' "$w/lumora.txt")" "0" "the sanitizers saw nothing"
    check "$(cat "$w/exit.txt")" "EXIT 0" "the program then ends with status 0"
}
disc_checks
x_done
