#!/usr/bin/env bash
# The dialog base units the demo measures equal those of the font file itself.
. "$(dirname "$0")/../lib.sh" "$@"
font=$(fc-match -f '%{file}' 'IPAPGothic')
want=$(/usr/bin/python3 "$X_HERE/font_metrics.py" base-units "$font")
got=$(QT_QPA_PLATFORM=offscreen "$demo" --base-units)
check "$got" "BASEUNITS $want" "dialog base units"
x_done
