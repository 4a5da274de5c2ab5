"""What a font file itself says of the dialog's letters, at 12 pixels.

font_metrics.py base-units FONT  -> "x y", the dialog base units: the mean
                                    advance of A-Z a-z (rounded as the
                                    system does) and the ascent and descent
font_metrics.py advance FONT TEXT -> the sum of the text's advances (12 for
                                    a character the font lacks)
"""
import sys

from fontTools.ttLib import TTFont

PPEM = 12
mode, font = sys.argv[1], TTFont(sys.argv[2])
upem = font["head"].unitsPerEm
cmap = font.getBestCmap()
hmtx = font["hmtx"]


def advance(c):
    return round(hmtx[cmap[ord(c)]][0] * PPEM / upem) if ord(c) in cmap else PPEM


if mode == "base-units":
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    adv = sum(advance(c) for c in letters)
    os2 = font["OS/2"]
    height = round(os2.usWinAscent * PPEM / upem) + round(os2.usWinDescent * PPEM / upem)
    print((adv // 26 + 1) // 2, height)
else:
    print(sum(advance(c) for c in sys.argv[3]))
