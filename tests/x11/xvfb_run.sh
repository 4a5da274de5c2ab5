#!/usr/bin/env bash
# Runs a command on an X server of its own, called as xvfb-run is
# (-a, -n N, -s "server options", command...). The server picks a free
# display itself (x_server): checks that start together never meet on one
# display, as two scripts choosing a number and testing for its lock file can.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/xwin.sh"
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
[[ " $opts " == *" -screen "* ]] || server_opts+=(-screen 0 1280x1024x24)
stop() {
    [ -n "${X_SERVER:-}" ] && kill "$X_SERVER" 2>/dev/null && wait "$X_SERVER" 2>/dev/null
    rm -rf "$work"
}
trap stop EXIT
if ! x_server "$work/display" "$work/server.txt" "${server_opts[@]}"; then
    echo "the X server did not start:" >&2
    cat "$work/server.txt" >&2
    exit 1
fi
"$@"
