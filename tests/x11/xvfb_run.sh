#!/usr/bin/env bash
# Runs a command on an X server of its own, called as xvfb-run is
# (-a, -n N, -s "server options", command...). The server picks a free
# display itself and writes its number once it takes connections: checks
# that start together never meet on one display, as two scripts choosing a
# number and testing for its lock file can.
set -u
opts=""
while [ $# -gt 0 ]; do
    case $1 in
        -a) shift ;;
        -n | -e | -f) shift 2 ;;
        -s) opts=$2; shift 2 ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: $0 [-a] [-n N] [-s options] command..." >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/xvfb.XXXXXX")
read -ra server_opts <<< "$opts"
Xvfb -displayfd 9 -nolisten tcp -noreset "${server_opts[@]}" 9> "$work/display" 2> "$work/server.txt" &
server=$!
stop() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap stop EXIT
n=""
for _ in $(seq 600); do
    n=$(head -1 "$work/display")
    [ -n "$n" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$n" ]; then
    echo "the X server did not start:" >&2
    cat "$work/server.txt" >&2
    exit 1
fi
DISPLAY=:$n "$@"
