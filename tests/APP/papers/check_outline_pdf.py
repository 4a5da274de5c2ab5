#!/usr/bin/python3
"""Checks a printed sheet against its paper file: the first page of the PDF
is rendered by pdftoppm at 300 DPI and, for every label the papers' own
reader finds in the paper file, the printed outline must cross the middle of
each side of the label's cut rectangle within 0.2 mm of where the file puts
it. Prints "ok <labels>" or one line per miss, and exits 1 on a miss.

usage: check_outline_pdf.py PAPER_FILE PDF_FILE"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "fixtures", "document"))
from paperfile import Reader  # noqa: E402

DPI = 300
TOLERANCE_MM = 0.2
SEARCH_PX = 12  # about 1 mm either way of the expected line
DARK = 235  # thin outlines are printed grey by antialiasing


def render(pdf):
    out = tempfile.mkdtemp()
    subprocess.run(["pdftoppm", "-r", str(DPI), "-gray", "-singlefile", "-f", "1", "-l", "1",
                    pdf, os.path.join(out, "page")], check=True)
    with open(os.path.join(out, "page.pgm"), "rb") as f:
        data = f.read()
    # P5 header: magic, width, height, maxval, one whitespace, then the bytes.
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos:pos + width * height]


def px(tenths):
    return tenths / 254.0 * DPI


def nearest_run(values, expected):
    """values: (position, darkness) along a line; the centre of the dark run
    nearest to expected, or None."""
    runs, run = [], []
    for pos, dark in values:
        if dark:
            run.append(pos)
        elif run:
            runs.append(run)
            run = []
    if run:
        runs.append(run)
    if not runs:
        return None
    centres = [(sum(r) / len(r) + 0.5) for r in runs]
    return min(centres, key=lambda c: abs(c - expected))


def main():
    paper_path, pdf = sys.argv[1], sys.argv[2]
    with open(paper_path, "rb") as f:
        paper = Reader(f.read()).paper_file()
    width, height, pixels = render(pdf)

    def dark(x, y):
        return 0 <= x < width and 0 <= y < height and pixels[y * width + x] < DARK

    misses = []
    for i, label in enumerate(paper["labels"]):
        l, t, r, b = label["rect"]
        cx, cy = int(px((l + r) / 2)), int(px((t + b) / 2))
        sides = [("left", px(l), True, cy), ("right", px(r), True, cy),
                 ("top", px(t), False, cx), ("bottom", px(b), False, cx)]
        for name, expected, along_x, at in sides:
            lo, hi = int(expected) - SEARCH_PX, int(expected) + SEARCH_PX
            if along_x:
                values = [(x, dark(x, at)) for x in range(lo, hi + 1)]
            else:
                values = [(y, dark(at, y)) for y in range(lo, hi + 1)]
            found = nearest_run(values, expected)
            if found is None:
                misses.append("label %d %s: no outline near %.2f mm" % (i + 1, name,
                                                                        expected / DPI * 25.4))
                continue
            off = abs(found - expected) / DPI * 25.4
            if off > TOLERANCE_MM:
                misses.append("label %d %s: outline %.2f mm off" % (i + 1, name, off))
    for m in misses:
        print(m)
    if misses:
        return 1
    print("ok %d" % len(paper["labels"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
