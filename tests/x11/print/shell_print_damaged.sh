#!/usr/bin/env bash
# "Lumora /p" when a file it reads is damaged: a paper of the program's own
# paper folder, the document's picture, or a template, which has no sheet. No
# run waits for anyone: each ends within 10 s, either with its page and status
# 0, or with status 1, nothing printed and one line naming the file. A paper
# the document does not use costs the print nothing: its page comes out, and
# one line names that paper when it cannot be read. The document's own paper
# ends the print with one line naming that paper and why.
. "$(dirname "$0")/../lib.sh" "$@"
x_start
x_need pdfinfo
work=$tmp
# One copy of the program's folder, whose files each case damages in turn.
app=$work/app
cp -a "$X_BUILD/bin" "$app" || x_fail "no copy of the program's folder"
product=$app/FormData/product
cp -a "$product" "$work/product.good"
x_doc "$work/l24.qvd" --texts
x_doc "$work/l12.qvd" --texts --paper L12A4
x_doc "$work/pic.qvd" --design coded-picture
template=$(find "$app/テンプレート" -name '*.qvt' | head -1)
[ -n "$template" ] || x_fail "no template in the program's folder"

# name | document (l24, l12, pic: the .qvd made above; tmpl: a shipped
# template) | the file damaged (a paper, or "doc") | damage.py's damage |
# what the run gives: print (its page, nothing said), told (its page and one
# line naming the damaged file) or refused (status 1, one line naming it).
cases=(
    "unused-cut0      l24  L44A4  cut:0       print"
    "unused-cut20     l24  L44A4  cut:20      told"
    "unused-cut135    l24  L12A4  cut:135     told"
    "unused-flips     l24  L12A4  flip:3,700  told"
    "unused-max126    l24  L12A4  max:126     told"
    "used-cut0        l24  L24A4  cut:0       refused"
    "used-cut20       l24  L24A4  cut:20      refused"
    "used-cut135      l24  L24A4  cut:135     refused"
    "used-flip-name   l24  L24A4  flip:3      refused"
    "used-flip-text   l24  L24A4  flip:648    print"
    "used-insert      l24  L24A4  insert:60   refused"
    "used-max126      l12  L12A4  max:126     refused"
    "picture          pic  doc    picture     refused"
    "template         tmpl -      -           refused"
)
for row in "${cases[@]}"; do
    read -r name document target how want <<< "$row"
    rm -rf "$product" "$home"
    cp -a "$work/product.good" "$product"
    mkdir -p "$home/Documents"
    x_lumora_env "$home"
    if [ "$document" = tmpl ]; then
        file=$template
        named=$template
    else
        file=$work/$name.qvd
        cp "$work/$document.qvd" "$file"
        named=$product/$target.qvg
        [ "$target" = doc ] && named=$file
        /usr/bin/python3 "$X_HERE/damage.py" "$named" "$how" || x_fail "$name: damage.py"
    fi
    status=0
    timeout 10 "$app/Lumora" /p "$file" > "$work/out.txt" 2> "$work/err.txt" || status=$?
    pdf=$(find "$home" -name '*.pdf' | head -1)
    pages=$([ -n "$pdf" ] && pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/{print $2}')
    lines=$(grep -c . "$work/err.txt" || true)
    naming=$(grep -cF -- "$named" "$work/err.txt" || true)
    case $want in
    print) check "$status/${pages:-none}/$lines" "0/1/0" "$name: its page, status 0, nothing said" ;;
    told) check "$status/${pages:-none}/$lines/$naming" "0/1/1/1" \
        "$name: its page, status 0, one line naming the damaged paper" ;;
    refused) check "$status/${pages:-none}/$lines/$naming" "1/none/1/1" \
        "$name: status 1, nothing printed, one line naming the file" ;;
    esac
    [ "$lines" -gt 0 ] && sed "s/^/    $name: /" "$work/err.txt"
done
x_done
