#!/usr/bin/env bash
# The engine's hostile package corpus run through the program itself: each
# archive behind a real package's script entry (the corpus's stand-in stub cut
# off), so the offsets are the built stub's. Each run fails with the error box,
# which xdotool answers (the link entry alone installs, as a plain file);
# nothing lands beside the target, and the temporary folder is left as it was.
. "$(dirname "$0")/lib.sh" "$@"
installer_hostile_checks() {
    local inst=$X_BUILD/bin/Installer mk=$X_BUILD/tools/bin/mkpackage
    local w n box
    w=$(mktemp -d)
    /usr/bin/python3 tests/fixtures/installer/make_packages.py "$w/corpus"
    local names="name_dd_x name__abs_x name_C__x name_a_dd_dd_x name_dd name_nul link_entry through_link crc method12 encrypted past_end bomb bad_deflate bit3"
    mkdir -p "$w/nothing" "$w/pkg"
    for n in $names; do
        box=$w/box/$n
        mkdir -p "$box/target" "$box/canary" "$box/temp/canary"
        ln -s "$box/canary" "$box/target/data"
        /usr/bin/python3 - "$box/target" "$w/$n.txt" <<'PY'
import sys
target = sys.argv[1].replace("/", "\\\\")
script = 'UnpackDir("", "%s");\nRETURNCODE = "4";\n' % target
open(sys.argv[2], "wb").write(script.encode("cp932"))
PY
        "$mk" --stub "$inst" --script "$w/$n.txt" --dir "$w/nothing" -o "$w/pkg/$n.base"
        /usr/bin/python3 - "$w/pkg/$n.base" "$w/corpus/$n.pkg" "$w/pkg/$n" "$(stat -c %s "$inst")" <<'PY'
import sys
base = open(sys.argv[1], "rb").read()
central = base.find(b"PK\x01\x02", int(sys.argv[4]))
corpus = open(sys.argv[2], "rb").read()[348160:]
open(sys.argv[3], "wb").write(base[:central] + corpus)
PY
        rm "$w/pkg/$n.base"
        chmod +x "$w/pkg/$n"
    done
    cat > "$w/run.sh" <<'SH'
#!/usr/bin/env bash
set -u
w=$1; shift
mkdir -p -m 700 "$w/run"
for n in "$@"; do
    XDG_RUNTIME_DIR=$w/run TMPDIR=$w/box/$n/temp QT_QPA_PLATFORM=xcb "$w/pkg/$n" &
    pid=$!
    wid=""
    for _ in $(seq 450); do
        wid=$(xdotool search --onlyvisible --name '^9$' 2>/dev/null | head -1 || true)
        [ -n "$wid" ] && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    if [ -n "$wid" ]; then
        xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" || true
        sleep 0.2
        xdotool key Return
    fi
    wait $pid
    echo "$n $?${wid:+ box}" >> "$w/results"
    rm -f "$w/pkg/$n"
done
SH
    chmod +x "$w/run.sh"
    # The server is told not to reset when its last client goes: one package
    # ends and the next starts at once, and a server that is resetting refuses
    # the new connection (the program then aborts without a display).
    # shellcheck disable=SC2086
    HOME=$w/home xvfb-run -a -s "-noreset" "$w/run.sh" "$w" $names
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
    [ "${X11_KEEP:-0}" = 1 ] || rm -rf "$w"
}
installer_hostile_checks
x_done
