#!/usr/bin/env bash
# Plausible random input on the program for a while: clicks, drags, keys,
# menus and shortcuts on its own windows, from a fixed seed. Fails when the
# program crashes, aborts, reports a fault or stops answering, and prints the
# seed and the event log to replay it.
#   tests/x11/random/random_input.sh [build folder] [--seconds N] [--seed S]
# CI runs it for a minute; a person for longer (--seconds 1200). The program
# runs on a fresh home: no news, no update check, a network that answers
# nothing, printing to the PDF printer, links opened by a stand-in.
seconds=${X11_RANDOM_SECONDS:-60}
seed=${X11_RANDOM_SEED:-1}
args=()
while [ $# -gt 0 ]; do
    case $1 in
        --seconds) seconds=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        *) args+=("$1"); shift ;;
    esac
done
set -- "${args[@]}"
first_seed=$seed
. "$(dirname "$0")/../lib.sh" "$@"
x_doc "$tmp/doc.qvd"
x_lumora_home "$home"
# Links go to a stand-in opener that writes them down.
export PATH=$X11_DIR/bin:$PATH X_OPENED=$tmp/opened.txt
export http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 \
    HTTP_PROXY=http://127.0.0.1:9 HTTPS_PROXY=http://127.0.0.1:9 no_proxy= NO_PROXY=
# The program may write only in the check's own folder (bin/lumora-sandbox). It runs
# from a copy of its folder, where it keeps its log.
mkdir -p "$tmp/tmp"
cp -a "$(dirname "$lumora")" "$tmp/app" || exit 1
export X_SANDBOX=$tmp X_SANDBOX_PROGRAM=$tmp/app/$(basename "$lumora")
lumora=$X11_DIR/bin/lumora-sandbox
# The frame says where its guide buttons and the pane's controls are, so
# that the driver can take guide steps with whatever is selected.
x_check_dir
x_start 1280x1024x24
log=$tmp/events.txt
end=$((SECONDS + seconds))
run=0
verdict=ok
while [ $SECONDS -lt $end ] && [ "$verdict" = ok ]; do
    run=$((run + 1))
    # The program quit by its own command (a menu's 終了, a dialog's answer)
    # starts again, on the next seed, so that the run goes on.
    echo "== start $run, seed $seed" >> "$log"
    x_lumora "$home" "$tmp/doc.qvd"
    if [ -z "$frame" ]; then
        verdict="the frame did not come up"
        break
    fi
    /usr/bin/python3 "$X_HERE/random_input.py" "$pid" $((end - SECONDS)) "$seed" "$log"
    driver=$?
    if [ $driver = 2 ]; then
        verdict="the program stopped answering"
        # Where it stands, before the abort takes it down: its screen and
        # its threads.
        import -window root "$tmp/hang.png" 2>/dev/null
        xdotool search --onlyvisible --class Lumora 2>/dev/null | while read -r w; do
            echo "$w $(xdotool getwindowgeometry "$w" | tr '\n' ' ') $(xdotool getwindowname "$w")"
        done > "$tmp/windows.txt"
        command -v gdb > /dev/null &&
            timeout 120 gdb -p "$pid" -batch -ex "thread apply all bt 30" > "$tmp/stack.txt" 2>&1
        kill -ABRT "$pid" 2>/dev/null
    fi
    if [ $driver != 0 ]; then
        # A program that did not end (the driver itself failed) is ended,
        # or the wait below would last for ever.
        x_exit "$pid" || kill "$pid" 2>/dev/null
        wait "$pid"
        status=$?
        echo "== exit $status" >> "$log"
        [ "$verdict" = ok ] && [ $status != 0 ] && verdict="the program ended with status $status"
    else
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    faults=$(x_faults "$tmp/lumora.txt")
    [ "$verdict" = ok ] && [ -n "$faults" ] && verdict="the program reported: $faults"
    seed=$((seed + 1))
done
if [ "$verdict" != ok ]; then
    echo "FAIL: $verdict (seed $first_seed, $seconds s; replay: $0 $X_BUILD --seed $first_seed --seconds $seconds)"
    echo "--- the last events"
    tail -60 "$log"
    echo "--- the program's output"
    tail -40 "$tmp/lumora.txt"
    [ -s "$tmp/windows.txt" ] && { echo "--- its windows (the screen: $tmp/hang.png)"; cat "$tmp/windows.txt"; }
    if [ -s "$tmp/stack.txt" ]; then
        echo "--- where it stood"
        grep -E '^(Thread|#)' "$tmp/stack.txt" | head -120
    fi
    fail=1
else
    echo "ok: $(grep -cv '^==' "$log") random events in $seconds s over $run starts, no crash, fault or hang"
fi
x_done
