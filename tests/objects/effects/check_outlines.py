#!/usr/bin/python3
"""Compares the glyph outlines the builder makes with FreeType's own.

The font file of "ＭＳ ゴシック" comes from fc-match with the program's font
configuration beside the system's. Each glyph is loaded unscaled, scaled the
way the outline's font is (effect text: a cell height, scale = height / cell
units; circle text: a letter height, scale = height / units per em), flipped
and moved down by the ascent. Per character: the same number of contours,
every on-curve point within 1 unit (+0.5 % of the cell) of one of ours, the
advance equal to the scaled advance within 1. The cell and the descent come
from the OS/2 metrics: the Windows face names that the IPA fonts serve have
one-em cells (the typographic ascender and descender), as the font engine
gives them.

Usage: check_outlines.py OUTLINE_PROBE
"""
import math
import os
import subprocess
import sys
import tempfile

import freetype
from fontTools.ttLib import TTFont

FACE = "ＭＳ ゴシック"
TEXTS = ["Lumora", "ラベル印刷", "漢字", "gjy"]
SIZES = [120, 400, 3000]
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))


def font_file():
    conf = os.path.join(ROOT, "resources", "fonts", "fonts.conf")
    with tempfile.NamedTemporaryFile("w", suffix=".conf", delete=False) as f:
        f.write('<?xml version="1.0"?><fontconfig><include ignore_missing="yes">'
                '/etc/fonts/fonts.conf</include><include>%s</include></fontconfig>' % conf)
        name = f.name
    try:
        env = dict(os.environ, FONTCONFIG_FILE=name)
        return subprocess.run(["fc-match", "-f", "%{file}", FACE], env=env, capture_output=True,
                              text=True, check=True).stdout.strip()
    finally:
        os.unlink(name)


def lometric(size):
    q = abs(size) * 254 * 2 + 72
    v = q // 144  # MulDiv rounds half away from zero
    return v // 10


def run_probe(probe, size, text):
    r = subprocess.run([probe, FACE, str(size), text], capture_output=True, text=True,
                       timeout=120)
    if r.returncode != 0:
        raise SystemExit("outline_probe failed: %s" % r.stderr)
    lines = r.stdout.split("\n")
    head = lines[0].split()
    assert head[0] == "cell", r.stdout[:200]
    cell, descent = int(head[1]), int(head[2])
    chars = []
    for line in lines[1:]:
        parts = line.split()
        if not parts:
            continue
        if parts[0] == "char":
            chars.append({"width": int(parts[1]), "polygons": int(parts[3]), "points": []})
        elif parts[0] == "poly":
            pass
        else:
            chars[-1]["points"].append((int(parts[0]), int(parts[1])))
    return cell, descent, chars


def main():
    probe = sys.argv[1]
    path = font_file()
    os2 = TTFont(path)["OS/2"]
    head = TTFont(path)["head"]
    upem = head.unitsPerEm
    asc_units = os2.sTypoAscender
    cell_units = os2.sTypoAscender - os2.sTypoDescender
    face = freetype.Face(path)
    failures = 0
    checked = 0
    for size in SIZES:
        height = lometric(size)
        for effect in (True, False):
            if effect:
                scale = height / cell_units
                ascent = round(asc_units * scale)
                want_cell, want_descent = height, height - ascent
            else:
                scale = height / upem
                ascent = round(asc_units * scale)
                want_cell = round(cell_units * scale)
                want_descent = want_cell - ascent
            for text in TEXTS:
                arg = -size if effect else size
                cell, descent, chars = run_probe(probe, arg, text)
                label = "%s size %d %s" % (text, size, "effect" if effect else "circle")
                if abs(cell - want_cell) > 1 or abs(descent - want_descent) > 1:
                    print("CELL %s: %d/%d, expected %d/%d" % (label, cell, descent, want_cell,
                                                              want_descent))
                    failures += 1
                if len(chars) != len(text):
                    print("CHARS %s: %d" % (label, len(chars)))
                    failures += 1
                    continue
                tol = 1 + 0.005 * cell
                for ch, ours in zip(text, chars):
                    face.load_char(ch, freetype.FT_LOAD_NO_SCALE)
                    outline = face.glyph.outline
                    advance = face.glyph.advance.x * scale
                    if abs(ours["width"] - advance) > 1:
                        print("ADVANCE %s %r: %d, expected %.2f" % (label, ch, ours["width"],
                                                                   advance))
                        failures += 1
                    if ours["polygons"] != len(outline.contours):
                        print("CONTOURS %s %r: %d, expected %d" % (label, ch, ours["polygons"],
                                                                  len(outline.contours)))
                        failures += 1
                        continue
                    pts = ours["points"]
                    for (x, y), tag in zip(outline.points, outline.tags):
                        if not tag & 1:
                            continue
                        px, py = x * scale, ascent - y * scale
                        best = min((math.hypot(px - a, py - b) for a, b in pts), default=1e9)
                        checked += 1
                        if best > tol * math.sqrt(2):
                            print("POINT %s %r: (%.1f, %.1f) %.2f away" % (label, ch, px, py,
                                                                          best))
                            failures += 1
                            break
    print("%d on-curve points checked, %d failures" % (checked, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
