#!/usr/bin/python3
"""FreeType's own monochrome rendering of hinted glyphs, the reference for
the small text on screens.

Reads cases from stdin, one a line: font file, face index, pixels per em,
the advances to lay the characters out with (comma-separated) and the text
(UTF-8), separated by tabs. For each case prints

    case ADVANCES...      FreeType's own hinted advance of each character
    ink X Y               every inked pixel, relative to the pen's start on
                          the baseline (y down)
    end
"""
import sys

import freetype


def render(path, index, ppem, pens, text):
    face = freetype.Face(path, index)
    face.set_char_size(int(round(ppem * 64)))
    flags = freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO | freetype.FT_LOAD_NO_BITMAP
    pen = 0
    advances = []
    ink = []
    for ch in text:
        face.load_char(ch, flags)
        g = face.glyph
        b = g.bitmap
        for r in range(b.rows):
            for c in range(b.width):
                if b.buffer[r * b.pitch + c // 8] & (0x80 >> (c % 8)):
                    ink.append((pen + g.bitmap_left + c, r - g.bitmap_top))
        advances.append((g.advance.x + 32) >> 6)
        pen += pens[len(advances) - 1]
    return advances, ink


def main():
    for line in sys.stdin.read().splitlines():
        if not line:
            continue
        path, index, ppem, pens, text = line.split("\t", 4)
        pens = [int(a) for a in pens.split(",")]
        advances, ink = render(path, int(index), float(ppem), pens, text)
        print("case " + " ".join(str(a) for a in advances))
        for x, y in ink:
            print("ink %d %d" % (x, y))
        print("end")


if __name__ == "__main__":
    main()
