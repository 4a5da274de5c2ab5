#!/usr/bin/env bash
# The Installer: a package of 200 files whose script asks all four questions,
# answered with xdotool; the files land equal to the source, the debug log
# holds the run's lines, and the installed maintenance copy removes them.
. "$(dirname "$0")/../lib.sh" "$@"
inst=$X_BUILD/bin/Installer mk=$X_BUILD/tools/bin/mkpackage
x_need "$inst" "$mk"
w=$tmp/installer
mkdir -p "$w/src/files" "$w/temp"
for i in $(seq 200); do
    mkdir -p "$w/src/files/d$((i % 7))"
    head -c $((i * 37 + 1)) /dev/urandom > "$w/src/files/d$((i % 7))/f$i.bin"
done
py() { /usr/bin/python3 "$X_HERE/installer.py" "$@"; }
py script "$w/script.txt"
"$mk" --stub "$inst" --script "$w/script.txt" --dir "$w/src" -o "$w/setup.bin"
chmod +x "$w/setup.bin"
# No build fits the nominal stub size today: each stub grows to the next
# 4 KiB and records that size, the Release one (scripts/run's) as well.
if [ -x build/bin/Installer ]; then
    check "$(py records-size build/bin/Installer)" "True" "the Release Installer stub records its own size"
fi
check "$(py records-size "$inst")" "True" "the stub records its own size"
check "$(unzip -tq "$w/setup.bin" 2>&1 | grep -c 'No errors detected')" "1" "unzip -t accepts the package"
check "$(py zip "$w/setup.bin")" "None 201" "Python's zipfile reads the package"

x_start
# The toolkit's runtime folder lies outside the working folder whose removal is checked.
HOME=$w/home EVLOG=$w/ev.log TMPDIR=$w/temp "$w/setup.bin" &
spid=$!
X_PIDS+=("$spid")
last=""
# The next question window, with the keyboard and painted, for the answer.
next_window() {
    local wid
    wid=$(x_new_window '^ルモラ' "$last")
    [ -n "$wid" ] || x_fail "the question after window $last did not come"
    last=$wid
    x_focus "$wid"
    x_settled "$wid"
}
next_window; xdotool type --delay 30 'Taro'; xdotool key Return
next_window; xdotool key ctrl+a; xdotool type --delay 20 "$w/dest"; xdotool key Return
next_window; xdotool key Return
next_window; xdotool key Return
wait "$spid"
check "$(diff -r "$w/src/files" "$w/dest" -x ev.exe -x ev.ini -x install.log > /dev/null 2>&1 && echo same)" "same" "installed files equal the source"
check "$(grep -c -e 'log open ---' -e '<->' -e ':run(ev.ini,' -e 'Retcode: 0' "$w/ev.log")" "4" "the debug log holds the run's lines"
check "$(ls "$w/temp" | wc -l)" "0" "the working folder is gone after the set-up"
# The installed stub hands over to its copy, which removes the files.
HOME=$w/home TMPDIR=$w/temp QT_QPA_PLATFORM=offscreen "$w/dest/ev.exe"
x_fault_death $? "the installed maintenance copy"
removed() { [ -z "$(ls "$w/temp")" ] && [ ! -e "$w/dest/d1/f1.bin" ]; }
X_TIMEOUT=100 x_wait removed
check "$(find "$w/dest" -type f 2>/dev/null | wc -l)" "0" "the maintenance run removed the installed files"
check "$(ls "$w/temp" | wc -l)" "0" "the maintenance copy deleted itself"
x_done
