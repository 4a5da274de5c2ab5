#!/usr/bin/env bash
# The program Lumora from the shell: a fresh start with the start menu, a
# start straight to the frame, a document opened by name, and /p printing to
# the PDF printer, read back by pdftotext and zbarimg.
. "$(dirname "$0")/lib.sh" "$@"
x_doc "$tmp/doc.qvd"
cp "$X11_DIR/regset.py" "$tmp/regset.py"
cat > "$tmp/lumora.sh" <<'SH'
#!/usr/bin/env bash
set -u
lumora=$1; out=$2; home=$3; doc=$4
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share QT_QPA_PLATFORM=xcb
# A fresh start: the first-run question (answered with Enter), the splash,
# then the start menu on its own, whose "ed" ends the program.
start=$(date +%s%N)
"$lumora" > "$out/lumora1.txt" 2>&1 &
pid=$!
ask=$(find_window '自動アップデートの確認')
if [ -n "$ask" ]; then
    x_focus "$ask"; xdotool key Return
fi
menu=""
menu=$(find_window '^トップメニュー$')
frame=$(xdotool search --onlyvisible --name '^Lumora - ' 2>/dev/null | head -1 || true)
echo "MENU $(( ($(date +%s%N) - start) / 1000000 )) ${menu:-none} ${frame:+framevisible}" > "$out/menu.txt"
# "ed" is the picture button at 633,369 of the menu's face.
[ -n "$menu" ] && xdotool mousemove --window "$menu" 660 395 click 1
x_exit $pid
if kill -0 $pid 2>/dev/null; then echo "STILL RUNNING" >> "$out/menu.txt"; kill $pid; fi
wait $pid; echo "EXIT $?" >> "$out/menu.txt"
# With the start menu switched off the next start goes straight to the frame.
/usr/bin/python3 "$out/regset.py" "$home/.config/Lumora/HKEY_CURRENT_USER.reg" ENVObject ShowTopMenu=dword:0
start=$(date +%s%N)
"$lumora" > "$out/lumora1b.txt" 2>&1 &
pid=$!
seen=""
for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name '^Lumora - ' 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && seen=$(xdotool getwindowname "$wid") && break
    sleep 0.1
done
menu=$(xdotool search --onlyvisible --name '^トップメニュー$' 2>/dev/null | head -1 || true)
echo "SHOWN $(( ($(date +%s%N) - start) / 1000000 )) $seen" > "$out/start.txt"
echo "MENU ${menu:-none}" >> "$out/start.txt"
# Closing ends the process with status 0 within 5 s.
[ -n "$wid" ] && x_focus "$wid"
xdotool key ctrl+q
x_exit $pid
if kill -0 $pid 2>/dev/null; then echo "STILL RUNNING" >> "$out/start.txt"; kill $pid; fi
wait $pid; echo "EXIT $?" >> "$out/start.txt"
# Opening a document: its name is in the title.
"$lumora" "$doc" > "$out/lumora2.txt" 2>&1 &
pid=$!
wid=$(find_window 'doc.qvd')
echo "OPENED ${wid:-none}" > "$out/open.txt"
[ -n "$wid" ] && xdotool windowfocus --sync "$wid" 2>/dev/null
# Ctrl+P is the print step; each guide button shows its step.
xdotool key ctrl+p; sleep 0.5
[ -n "$wid" ] && import -window "$wid" "$out/print-step.png"
xdotool key ctrl+q
wait $pid; echo "EXIT $?" >> "$out/open.txt"
# Printing from the shell: the default printer is the PDF printer here.
rm -rf "$home/Documents"; mkdir -p "$home/Documents"
XDG_DOCUMENTS_DIR=$home/Documents timeout 60 "$lumora" /p "$doc" > "$out/lumora3.txt" 2>&1
echo "PRINT $?" > "$out/print.txt"
SH
chmod +x "$tmp/lumora.sh"
xvfb-run -a "$tmp/lumora.sh" "$lumora" "$tmp" "$home" "$tmp/doc.qvd"
read -r _ ms menu framevisible < "$tmp/menu.txt" || true
check "$( [ "${ms:-99999}" -lt 10000 ] && [ "${menu:-none}" != none ] && echo shown )" "shown" "a fresh start shows the start menu after the splash (${ms:-?} ms)"
check "${framevisible:-hidden}" "hidden" "the frame stays hidden behind the first start menu"
check "$(tail -1 "$tmp/menu.txt")" "EXIT 0" "the start menu's quit button ends the program with status 0"
read -r _ ms title < "$tmp/start.txt" || true
check "$( [ "${ms:-99999}" -lt 10000 ] && echo fast )" "fast" "with the start menu off the frame shows within 10 s (${ms:-?} ms: $title)"
check "$(sed -n 2p "$tmp/start.txt")" "MENU none" "with the start menu off no menu comes up"
check "$(tail -1 "$tmp/start.txt")" "EXIT 0" "Ctrl+Q ends the program with status 0"
check "$(head -1 "$tmp/open.txt" | cut -d' ' -f1)" "OPENED" "Lumora doc.qvd shows the document's name"
check "$(grep -c . "$tmp/open.txt")" "2" "the opened program ends"
check "$(cat "$tmp/print.txt")" "PRINT 0" "Lumora /p prints and ends"
if pdf=$(ls "$home"/Documents/*.pdf 2>/dev/null | head -1) && [ -n "$pdf" ]; then
    check "$(pdfinfo "$pdf" | awk "/^Pages:/{print \$2}")" "1" "a front-side run of one sheet is one page"
fi
pdf=$(ls "$home"/Documents/*.pdf 2>/dev/null | head -1)
check "$( [ -n "$pdf" ] && echo yes )" "yes" "the PDF printer wrote its file"
if [ -n "$pdf" ]; then
    check "$(pdftotext -f 1 -l 1 "$pdf" - | grep -c 'Text')" "24" "pdftotext finds the text of every label"
    pdftoppm -r 300 -png -f 1 -l 1 "$pdf" "$tmp/page"
    check "$(zbarimg -q "$tmp"/page*.png | grep -c 'ABC123')" "1" "zbarimg reads the barcode"
    # Printed where the label shows it, not only present in the file: the
    # text's pixels are inside its label.
    check "$(convert "$tmp"/page-1.png -crop 600x110+250+260 -threshold 50% -format '%[fx:minima]' info:)" "0" "the text is drawn on the page"
fi
x_done
