#!/usr/bin/env bash
# "Lumora /p doc.qvd" on a real X server with a profile never used before:
# no first-run question or other window stops it; it prints to the PDF
# printer and ends with status 0. A document it cannot read ends it with one
# line on stderr and a failure status. The ceiling is generous: this is no
# speed test, only a guard against a question nobody will answer.
. "$(dirname "$0")/../lib.sh" "$@"
work=$tmp
x_start
# A profile never used before, for each run.
fresh_home() {
    rm -rf "$home"
    mkdir -p "$home/Documents"
    x_lumora_env "$home"
}

# A document with one text on every label.
doc=$work/doc.qvd
x_doc "$doc" --texts

# ---- a readable document ----------------------------------------------------------------
fresh_home
status=0
timeout 120 "$lumora" /p "$doc" > "$work/out.txt" 2> "$work/err.txt" || status=$?
check "$status" "0" "Lumora /p with a fresh profile ends with status 0"
pdf=$(find "$HOME" -name 'doc.pdf' | head -1)
check "$([ -n "$pdf" ] && echo written)" "written" "the PDF printer wrote doc.pdf"
check "$(find "$HOME" -name '*.qvd.pdf' | wc -l)" "0" "no file keeps the document's extension"
if [ -n "$pdf" ]; then
    check "$(head -1 "$work/out.txt")" "$pdf" "the program says where the file went"
    check "$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/{print $2}')" "1" "a front-side run of one sheet is one page"
    check "$(pdftotext "$pdf" - 2>/dev/null | grep -c 'Text')" "24" "every label's text is on the page"
fi
check "$(grep -c '^Lumora:' "$work/err.txt" || true)" "0" "nothing was reported"
# A second print of the same document keeps the first file.
timeout 120 "$lumora" /p "$doc" > "$work/out2.txt" 2>&1 || true
check "$(find "$HOME" -name 'doc (2).pdf' | wc -l)" "1" "a second run writes doc (2).pdf"
check "$(grep -c AutoUpdate "$XDG_CONFIG_HOME/Lumora/HKEY_CURRENT_USER.reg" 2>/dev/null || true)" "0" \
    "the first-run question is left for a start with someone to answer it"

# ---- a damaged document -----------------------------------------------------------------
fresh_home
head -c 2000 "$doc" > "$work/bad.qvd"
status=0
timeout 120 "$lumora" /p "$work/bad.qvd" > "$work/out.txt" 2> "$work/err.txt" || status=$?
check "$([ "$status" -ne 0 ] && [ "$status" -lt 124 ] && echo failed)" "failed" \
    "a damaged document ends with a failure status ($status), not by the ceiling or a signal"
check "$(grep -c "^Lumora: $work/bad.qvd: " "$work/err.txt" || true)" "1" \
    "one line on stderr names the document"
check "$(find "$HOME" -name '*.pdf' | wc -l)" "0" "nothing was printed"

# ---- documents damaged past what a pane can set -------------------------------------------
# Copies of a row in the tens of thousands (a job of 65,534 pages), a picture
# a hundred metres wide (an abort in the paint), the print settings cut short.
for kind in per-row picture-far cut; do
    fresh_home
    x_doc "$work/$kind.qvd" --texts --damaged "$kind"
    status=0
    timeout 120 "$lumora" /p "$work/$kind.qvd" > "$work/out.txt" 2> "$work/err.txt" || status=$?
    check "$status" "1" "$kind: the damaged document ends with status 1"
    check "$(grep -c "^Lumora: $work/$kind.qvd: .*$work/$kind.qvd" "$work/err.txt" || true)" "1" \
        "$kind: one line names the document"
    check "$(grep -c . "$work/err.txt" || true)" "1" "$kind: and nothing else is said"
    check "$(find "$HOME" -name '*.pdf' | wc -l)" "0" "$kind: nothing was printed"
done

# ---- an older version prints without asking -----------------------------------------------
fresh_home
x_doc "$work/old.qvd" --old
status=0
timeout 120 "$lumora" /p "$work/old.qvd" > "$work/out.txt" 2> "$work/err.txt" || status=$?
check "$status" "0" "an older version's document prints with status 0"
check "$(find "$HOME" -name 'old.pdf' | wc -l)" "1" "and its PDF is written"
check "$(grep -c '^Lumora: .*-> はい (assumed)$' "$work/err.txt" || true)" "1" \
    "one line says which answer the question was given"

# ---- only files are documents -------------------------------------------------------------
fresh_home
mkfifo "$work/pipe.qvd"
mkdir "$work/folder.qvd"
for what in pipe folder; do
    status=0
    timeout 60 "$lumora" /p "$work/$what.qvd" > "$work/out.txt" 2> "$work/err.txt" || status=$?
    check "$status" "1" "a $what ends with status 1, without waiting"
    check "$(grep -c "^Lumora: $work/$what.qvd: " "$work/err.txt" || true)" "1" "in one line"
done

# ---- output that cannot be written --------------------------------------------------------
# The documents folder read-only and a small full one, where a mount of its
# own is allowed; the file-size limit anywhere. Each ends with the file and
# the system's reason on one line, status 1 and no PDF left.
unwritable() { # what reason-pattern command...
    local what=$1 reason=$2
    shift 2
    status=0
    "$@" > "$work/out.txt" 2> "$work/err.txt" || status=$?
    check "$status" "1" "$what: the print ends with status 1"
    check "$(grep -c "^Lumora: $doc: .*$HOME/Documents/doc.pdf.*$reason" "$work/err.txt" || true)" \
        "1" "$what: one line names the file and the reason"
    check "$(find "$HOME" -name '*.pdf' | wc -l)" "0" "$what: no part of a PDF is left"
}
fresh_home
unwritable "a file-size limit" "File too large" \
    bash -c 'ulimit -f 16; exec timeout 120 "$@"' sh "$lumora" /p "$doc"
if unshare -m --propagation private true 2> /dev/null; then
    fresh_home
    unwritable "a read-only folder" "Read-only file system" \
        unshare -m --propagation private sh -c \
        'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec timeout 120 "$@"' \
        sh "$HOME/Documents" "$lumora" /p "$doc"
    fresh_home
    unwritable "a full folder" "No space left on device" \
        unshare -m --propagation private sh -c \
        'mount -t tmpfs -o size=16k tmpfs "$1" && shift && exec timeout 120 "$@"' \
        sh "$HOME/Documents" "$lumora" /p "$doc"
else
    echo "skip: no mount namespace for a read-only or full folder"
fi
x_done
