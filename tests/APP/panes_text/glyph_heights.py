#!/usr/bin/python3
"""FreeType's own rendering of one glyph per input line.

Each line of standard input: FONT_FILE FACE_INDEX POINTS DPI CHARACTER.
Each line of output: the height in pixels of the glyph's monochrome ink."""
import sys

import freetype

for line in sys.stdin.read().splitlines():
    if not line.strip():
        continue
    path, index, points, dpi, char = line.split(" ")
    face = freetype.Face(path, int(index))
    face.set_char_size(int(float(points) * 64), 0, int(dpi), int(dpi))
    face.load_char(char, freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO)
    print(face.glyph.bitmap.rows)
