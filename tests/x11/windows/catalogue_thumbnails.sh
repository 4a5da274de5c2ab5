#!/usr/bin/env bash
# The catalogue face of the open dialog.
# Two documents, one with a red block on each of its 24 labels, the other
# with green ones. The standard face's preview of the red one is its own
# thumbnail; the catalogue then lists both, and its red thumbnail is that
# same picture (24 blocks in the same places, scaled), its green one the
# other document's, after it. Its pictures stay in
# build/tests/x11/catalogue_thumbnails.
. "$(dirname "$0")/../lib.sh" "$@"
x_out
x_doc "$tmp/doc.qvd"
mkdir -p "$tmp/docs"
x_doc "$tmp/docs/a-red.qvd" --design red-blocks
x_doc "$tmp/docs/b-green.qvd" --design green-blocks
reader=$(dirname "$0")/catalogue_thumbnails.py
x_lumora_home "$home"
x_start 1280x1024x24
x_lumora "$home" "$tmp/doc.qvd"
[ -n "$frame" ] || x_fail "the frame did not come up"
x_focus "$frame"
xdotool key ctrl+o
# The dialog by its title: the paper guide may come up beside the frame
# at the same moment.
std=$(find_window '^開く$' "$pid")
[ -n "$std" ] || x_fail "Ctrl+O shows no open dialog"
# blocks COLOUR SHOT -> the blocks of that colour in the window's area of
# the shot (the geometry last read) into SHOT.COLOUR; status 0 for 24.
blocks() {
    /usr/bin/python3 "$reader" blocks "$2" "$X" "$Y" $((X + WIDTH)) $((Y + HEIGHT)) "$1" \
        > "$2.$1" && [ "$(cut -d' ' -f1 "$2.$1")" = 24 ]
}
# The preview is drawn once the file is read: its blocks are waited for.
# A grab and a count take a while: the ceiling counts five tries a second.
# The dialog's place is read with each look: under load it is placed
# beside its parent only after it has first been shown.
preview_drawn() {
    eval "$(xdotool getwindowgeometry --shell "$std")" &&
        import -window root "$out/standard.png" && blocks red "$out/standard.png"
}
# Into the documents' folder, typed into the name field (reached by its
# label's key, ファイル名(&N)); back from the name to the file list, whose
# first file becomes current and shows in the preview. Without a window
# manager a dialog just shown takes the keyboard only once the toolkit has
# heard that it is mapped, and keys typed before are lost: the folder is
# typed again until the preview shows the file, as a user types again what
# did not arrive.
for ((try = 0; try < 5; try++)); do
    # The paper guide that came up beside the frame may hold the focus, and
    # the dialog takes keys only once it has taken the focus in and painted.
    x_ready "$std"
    xdotool key alt+n ctrl+a BackSpace
    xdotool type --delay 30 "$tmp/docs/"
    xdotool key Return
    xdotool key shift+Tab Home
    X_TIMEOUT=$((X_TIMEOUT / 10)) x_wait preview_drawn && break
done
echo "PREVIEW $(cat "$out/standard.png.red")" > "$out/result.txt"
# "ｶﾀﾛｸﾞ表示(&L)" takes the folder to the catalogue.
xdotool key alt+l
cat=$(find_window 'ｶﾀﾛｸﾞ' "$pid")
echo "CATALOGUE ${cat:-none}" >> "$out/result.txt"
if [ -n "$cat" ]; then
    # The thumbnails are made on worker threads: both are waited for.
    thumbnails_drawn() {
        local green
        eval "$(xdotool getwindowgeometry --shell "$cat")" &&
            import -window root "$out/catalogue.png" || return 1
        blocks green "$out/catalogue.png"
        green=$?
        blocks red "$out/catalogue.png" && [ "$green" = 0 ]
    }
    X_TIMEOUT=$((X_TIMEOUT / 5)) x_wait thumbnails_drawn
    echo "RED $(cat "$out/catalogue.png.red")" >> "$out/result.txt"
    echo "GREEN $(cat "$out/catalogue.png.green")" >> "$out/result.txt"
fi
preview=$(sed -n 's/^PREVIEW //p' "$out/result.txt")
red=$(sed -n 's/^RED //p' "$out/result.txt")
green=$(sed -n 's/^GREEN //p' "$out/result.txt")
check "$(sed -n 's/^CATALOGUE \([0-9]*\).*/found/p' "$out/result.txt")" "found" "the standard face's catalogue button opens the catalogue"
check "$(echo "$preview" | awk '{print $1}')" "24" "the preview shows the red document's 24 blocks"
check "$(/usr/bin/python3 "$reader" same "$preview" "$red")" "same" \
    "the catalogue's red thumbnail is the red document's own picture"
check "$(/usr/bin/python3 "$reader" same "$preview" "$green")" "same" \
    "the green document's thumbnail has the same layout in its own colour"
check "$([ "$(echo "$green" | awk '{print $2}')" -gt "$(echo "$red" | awk '{print $2}')" ] 2>/dev/null && echo after)" \
    "after" "the green document comes after the red one"
x_done
