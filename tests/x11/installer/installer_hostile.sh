#!/usr/bin/env bash
# The engine's hostile package corpus run through the program itself: each
# archive behind a real package's script entry (the corpus's stand-in stub cut
# off), so the offsets are the built stub's. Each run fails with the error box,
# which xdotool answers (the link entry alone installs, as a plain file);
# nothing lands beside the target, and the temporary folder is left as it was.
. "$(dirname "$0")/../lib.sh" "$@"
inst=$X_BUILD/bin/Installer mk=$X_BUILD/tools/bin/mkpackage
x_need "$inst" "$mk"
w=$tmp/hostile
py() { /usr/bin/python3 "$X_HERE/installer_hostile.py" "$@"; }
/usr/bin/python3 tests/fixtures/installer/make_packages.py "$w/corpus"
names="name_dd_x name__abs_x name_C__x name_a_dd_dd_x name_dd name_nul link_entry through_link crc method12 encrypted past_end bomb bad_deflate bit3"
mkdir -p "$w/nothing" "$w/pkg"
for n in $names; do
    box=$w/box/$n
    mkdir -p "$box/target" "$box/canary" "$box/temp/canary"
    ln -s "$box/canary" "$box/target/data"
    py script "$box/target" "$w/$n.txt"
    "$mk" --stub "$inst" --script "$w/$n.txt" --dir "$w/nothing" -o "$w/pkg/$n.base"
    py splice "$w/pkg/$n.base" "$w/corpus/$n.pkg" "$w/pkg/$n" "$(stat -c %s "$inst")"
    rm "$w/pkg/$n.base"
    chmod +x "$w/pkg/$n"
done
# The server does not reset when its last client goes (x_start): one
# package ends and the next starts at once, and a server that is resetting
# refuses the new connection (the program then aborts without a display).
x_start
# The error box ("9"), or the package's end without one.
box_or_end() { # pid
    wid=$(x_window_now '^9$')
    [ -n "$wid" ] || ! kill -0 "$1" 2>/dev/null
}
for n in $names; do
    HOME=$w/home TMPDIR=$w/box/$n/temp "$w/pkg/$n" &
    ipid=$!
    wid=""
    x_wait box_or_end "$ipid"
    if [ -n "$wid" ]; then
        x_focus "$wid"
        x_settled "$wid"
        xdotool key Return
    fi
    wait "$ipid"
    echo "$n $?${wid:+ box}" >> "$w/results"
    rm -f "$w/pkg/$n"
done
for n in $names; do
    box=$w/box/$n
    if [ "$n" = link_entry ]; then
        # The link lands as a plain file holding its text; the package installs, inside.
        check "$(grep "^$n " "$w/results")" "$n 4" "$n: the program installs it without the link"
        check "$(cat "$box/target/evil/x.txt")" "escaped" "$n: the file behind the link stays in the target"
    else
        check "$(grep "^$n " "$w/results")" "$n 0 box" "$n: the program fails with its error box"
    fi
    check "$(find "$box" -path "$box/target" -prune -o -type f -print | wc -l)" "0" "$n: nothing written beside the target"
    check "$(ls -A "$box/temp")" "canary" "$n: the temporary folder is as it was"
done
x_done
