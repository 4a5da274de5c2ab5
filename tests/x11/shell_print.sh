#!/usr/bin/env bash
# "Lumora /p doc.qvd" on a real X server with a profile never used before:
# no first-run question or other window stops it; it prints to the PDF
# printer and ends with status 0. A document it cannot read ends it with one
# line on stderr and a failure status. The ceiling is generous: this is no
# speed test, only a guard against a question nobody will answer.
# Usage: shell_print.sh <Lumora> <source folder>
set -euo pipefail
lumora=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -z "${LUMORA_X11_INSIDE:-}" ]; then
    exec env LUMORA_X11_INSIDE=1 "$(dirname "$0")/xvfb_run.sh" -s "-screen 0 1280x1024x24" \
        bash "$0" "$@"
fi

export QT_QPA_PLATFORM=xcb LANG=C.UTF-8
export LSAN_OPTIONS=suppressions=$source_dir/tests/lsan.supp:print_suppressions=0
unset FONTCONFIG_FILE
fail=0
check() {
    if [ "$1" = "$2" ]; then echo "ok: $3"; else echo "FAIL: $3 (got '$1', want '$2')"; fail=1; fi
}
fresh_home() {
    rm -rf "$work/home"
    mkdir -p "$work/home/Documents"
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
    export XDG_RUNTIME_DIR=$work/run; mkdir -p -m 700 "$XDG_RUNTIME_DIR"
}

# A document with one text on every label.
doc=$work/doc.qvd
/usr/bin/python3 "$source_dir/tests/x11/make_doc.py" "$doc" --texts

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
check "$([ "$status" -ne 0 ] && [ "$status" -ne 124 ] && echo failed)" "failed" \
    "a damaged document ends with a failure status ($status), not by the ceiling"
check "$(grep -c "^Lumora: $work/bad.qvd: " "$work/err.txt" || true)" "1" \
    "one line on stderr names the document"
check "$(find "$HOME" -name '*.pdf' | wc -l)" "0" "nothing was printed"
exit $fail
