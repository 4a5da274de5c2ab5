#!/usr/bin/env bash
# "Lumora /p" started many times at the same instant on one display, each
# with a home of its own, as xargs -P or a print service starts them: every
# one prints. The server resets when its last client leaves, as one started
# bare does, and drops any connection caught in its handshake then: the
# program must never leave it without a client of its own while it starts.
# Then the prints with no display to reach, which draw offscreen, and the
# ordinary start, which says in one line that it has no display.
. "$(dirname "$0")/../lib.sh" "$@"
x_need flock pdfinfo
X_RESETS=1 x_start 1024x768x24
doc=$tmp/doc.qvd
x_doc "$doc" --texts

# Each print waits on a shared lock that the check holds until all of them
# wait there; freed, they all go within the same millisecond.
gate=$tmp/gate
lined_up() { [ "$(find "$tmp/runs" -name ready | wc -l)" -eq "$1" ]; } # count
together() { # count -> printed: how many printed their one page with nothing said
    local n=$1 i h
    local -a pids=()
    rm -rf "$tmp/runs"
    mkdir -p "$tmp/runs"
    exec {hold}> "$gate"
    flock -x "$hold"
    for ((i = 1; i <= n; i++)); do
        h=$tmp/runs/$i
        mkdir -p "$h/Documents"
        # The check's own hold on the gate stays with the check.
        (exec {hold}>&- && x_lumora_env "$h" && : > "$h/ready" && flock -s "$gate" true &&
            exec timeout 120 "$lumora" /p "$doc") > "$h/out.txt" 2> "$h/err.txt" &
        pids+=("$!")
    done
    x_wait lined_up "$n" || x_fail "the prints to line up"
    exec {hold}>&-
    printed=0
    for ((i = 1; i <= n; i++)); do
        h=$tmp/runs/$i
        status=0
        wait "${pids[i - 1]}" || status=$?
        if [ "$status" = 0 ] && [ ! -s "$h/err.txt" ] &&
            [ "$(pdfinfo "$h/Documents/doc.pdf" 2>/dev/null | awk '/^Pages:/{print $2}')" = 1 ]; then
            printed=$((printed + 1))
        else
            echo "note: print $i of $n: status $status: $(head -c 300 "$h/err.txt")"
        fi
    done
}
# Three rounds of eight and one of thirty-two.
round=0
for n in 8 8 8 32; do
    round=$((round + 1))
    together "$n"
    check "$printed" "$n" "round $round: $n prints started together on one display all print"
done

# ---- no display to reach -----------------------------------------------------------------
# A print draws offscreen and writes its PDF; an ordinary start ends with one
# line and status 1, never by an abort.
alone() { # what status pdfs lines /p|open environment...
    local what=$1 want_status=$2 want_pdfs=$3 want_lines=$4 mode=$5 h=$tmp/alone
    shift 5
    rm -rf "$h"
    mkdir -p "$h/Documents"
    x_lumora_env "$h"
    local -a command=("$lumora" "$doc")
    [ "$mode" = /p ] && command=("$lumora" /p "$doc")
    status=0
    env "$@" timeout 60 "${command[@]}" > "$tmp/out.txt" 2> "$tmp/err.txt" || status=$?
    check "$status" "$want_status" "$what: the exit status"
    check "$(find "$h" -name '*.pdf' | wc -l)" "$want_pdfs" "$what: the PDFs written"
    check "$(grep -c '^Lumora: no display to run on' "$tmp/err.txt")/$(grep -c . "$tmp/err.txt")" \
        "$want_lines/$want_lines" "$what: one line says there is no display, or nothing is said"
}
# An empty QT_QPA_PLATFORM asks for no platform, as an unset one.
no_display=(-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=)
# :64999 is a display that no server serves.
alone "a print, no display named" 0 1 0 /p "${no_display[@]}"
alone "a print on the X platform, no display named" 0 1 0 /p "${no_display[@]}" QT_QPA_PLATFORM=xcb
alone "a print, nobody serving the display" 0 1 0 /p DISPLAY=:64999
alone "a start, no display named" 1 0 1 open "${no_display[@]}"
alone "a start, nobody serving the display" 1 0 1 open DISPLAY=:64999
x_done
