#!/usr/bin/env bash
# The program Lumora from the shell: a fresh start with the start menu, a
# start straight to the frame, a document opened by name, and /p printing to
# the PDF printer, read back by pdftotext and zbarimg.
. "$(dirname "$0")/../lib.sh" "$@"
x_doc "$tmp/doc.qvd"
x_start
ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }
# A fresh start: the first-run question (answered with Enter), the splash,
# then the start menu on its own, whose "ed" ends the program.
start=$(date +%s%N)
x_lumora_start "$home"
x_answer_first_run "$pid" '^トップメニュー$'
menu=$(find_window '^トップメニュー$' "$pid")
ms=$(ms_since "$start")
check "$([ "$ms" -lt 10000 ] && [ -n "$menu" ] && echo shown)" "shown" "a fresh start shows the start menu after the splash ($ms ms)"
check "$([ -n "$(x_window_now '^Lumora - ' "$pid")" ] && echo visible || echo hidden)" "hidden" \
    "the frame stays hidden behind the first start menu"
# "ed" is the picture button at 633,369 of the menu's face.
[ -n "$menu" ] && xdotool mousemove --window "$menu" 660 395 click 1
x_reap "$pid"
check "$status" "0" "the start menu's quit button ends the program with status 0"

# With the start menu switched off the next start goes straight to the frame.
x_regset "$home" ENVObject ShowTopMenu=dword:0
start=$(date +%s%N)
x_lumora_start "$home"
wid=$(X_TIMEOUT=100 find_window '^Lumora - ' "$pid")
ms=$(ms_since "$start")
title=$([ -n "$wid" ] && xdotool getwindowname "$wid")
check "$([ -n "$wid" ] && [ "$ms" -lt 10000 ] && echo fast)" "fast" "with the start menu off the frame shows within 10 s ($ms ms: $title)"
check "$(x_window_now '^トップメニュー$' "$pid")" "" "with the start menu off no menu comes up"
# Closing ends the process with status 0 within 5 s.
[ -n "$wid" ] && x_focus "$wid"
xdotool key ctrl+q
x_reap "$pid"
check "$status" "0" "Ctrl+Q ends the program with status 0"

# Opening a document: its name is in the title.
X_FRAME=doc.qvd x_lumora "$home" "$tmp/doc.qvd"
check "${frame:+opened}" "opened" "Lumora doc.qvd shows the document's name"
if [ -n "$frame" ]; then
    x_focus "$frame"
    # Ctrl+P is the print step.
    x_act "$frame" xdotool key ctrl+p
    x_grab "$frame" "$tmp/print-step.png"
fi
xdotool key ctrl+q
x_reap "$pid"
check "$status" "0" "the opened program ends"

# Printing from the shell: the default printer is the PDF printer here.
x_print "$tmp/doc.qvd"
check "$status" "0" "Lumora /p prints and ends"
pdf=$(ls "$home"/Documents/*.pdf 2>/dev/null | head -1)
check "$([ -n "$pdf" ] && echo yes)" "yes" "the PDF printer wrote its file"
if [ -n "$pdf" ]; then
    check "$(pdfinfo "$pdf" | awk "/^Pages:/{print \$2}")" "1" "a front-side run of one sheet is one page"
    check "$(pdftotext -f 1 -l 1 "$pdf" - | grep -c 'Text')" "24" "pdftotext finds the text of every label"
    pdftoppm -r 300 -png -f 1 -l 1 "$pdf" "$tmp/page"
    check "$(zbarimg -q "$tmp"/page*.png | grep -c 'ABC123')" "1" "zbarimg reads the barcode"
    # Printed where the label shows it, not only present in the file: the
    # text's pixels are inside its label.
    check "$(convert "$tmp"/page-1.png -crop 600x110+250+260 -threshold 50% -format '%[fx:minima]' info:)" "0" "the text is drawn on the page"
fi
x_done
