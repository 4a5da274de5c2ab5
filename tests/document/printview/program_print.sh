#!/usr/bin/env bash
# program_print.sh LUMORA JOB.qvd OUT.pdf: prints a saved document as a user's
# shell does, `Lumora /p JOB.qvd`, in a fresh home (the first-run question
# already answered, no automatic update), where the PDF printer, the default
# without a system printer, writes into the documents folder; the one PDF
# found there is moved to OUT.pdf. Exit status 0 when the program ended well
# and left exactly one PDF.
set -euo pipefail
lumora=$1 job=$2 out=$3
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/Lumora" "$home/Documents" "$home/run"
chmod 700 "$home/run"
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Korvex\\Lumora\\ENVObject]\n"AutoUpdate"=dword:00000000\n\n' \
    > "$home/.config/Lumora/HKEY_CURRENT_USER.reg"
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_STATE_HOME=$home/.local/state XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home/run \
    XDG_DOCUMENTS_DIR=$home/Documents QT_QPA_PLATFORM=offscreen \
    timeout 600 "$lumora" /p "$job"
shopt -s nullglob
pdfs=("$home"/Documents/*.pdf)
if [ ${#pdfs[@]} -ne 1 ]; then
    echo "expected one PDF in the documents folder, found ${#pdfs[@]}" >&2
    exit 1
fi
mv "${pdfs[0]}" "$out"
