# The window waits that a script started under a server of its own needs
# too (sourced by lib.sh, and by the inner scripts that run under xvfb-run).
X_TIMEOUT=${X_TIMEOUT:-600}
# An X server that picks a free display itself and writes its number once it
# takes connections: no search for a free lock file that two servers starting
# at once can both win, no sleep for it to come up.
x_server() { # display-file log-file [Xvfb options...] -> X_SERVER and DISPLAY, 1 when it did not start
    local f=$1 log=$2 n="" i
    shift 2
    : > "$f"
    Xvfb -displayfd 9 -nolisten tcp -noreset "$@" 9> "$f" 2> "$log" &
    X_SERVER=$!
    for ((i = 0; i < X_TIMEOUT; i++)); do
        n=$(head -1 "$f")
        [ -n "$n" ] && break
        kill -0 "$X_SERVER" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$n" ] || return 1
    export DISPLAY=:$n
}
x_window_now() { # name pattern [pid] -> the newest visible window of that name
    if [ -n "${2:-}" ]; then
        xdotool search --all --onlyvisible --pid "$2" --name "$1" 2>/dev/null | tail -1
    else
        xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1
    fi
}
find_window() { # name pattern [pid] -> id of the visible window, waited for, or ""
    local id="" i
    for ((i = 0; i < X_TIMEOUT; i++)); do
        id=$(x_window_now "$@")
        [ -n "$id" ] && break
        sleep 0.1
    done
    echo "$id"
}
x_focus() { # window id -> 0 once the server gives it the keyboard focus
    local i
    [ -n "$1" ] || return 1
    for ((i = 0; i < X_TIMEOUT; i++)); do
        xdotool windowfocus "$1" 2>/dev/null
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
x_exit() { # pid [tenths] -> 0 once the process has ended
    local i
    for ((i = 0; i < ${2:-$X_TIMEOUT}; i++)); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}
