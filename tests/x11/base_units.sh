#!/usr/bin/env bash
# The dialog base units the demo measures equal those of the font file itself.
. "$(dirname "$0")/lib.sh" "$@"
font=$(fc-match -f '%{file}' 'IPAPGothic')
font=$(fc-match -f '%{file}' 'IPAPGothic')
want=$(/usr/bin/python3 - "$font" <<'PY'
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
upem = f['head'].unitsPerEm
cmap = f.getBestCmap(); hmtx = f['hmtx']
letters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz'
ppem = 12
adv = sum(round(hmtx[cmap[ord(c)]][0] * ppem / upem) for c in letters)
os2 = f['OS/2']
height = round(os2.usWinAscent * ppem / upem) + round(os2.usWinDescent * ppem / upem)
print((adv // 26 + 1) // 2, height)
PY
)
got=$(QT_QPA_PLATFORM=offscreen "$demo" --base-units)
check "$got" "BASEUNITS $want" "dialog base units"
x_done
