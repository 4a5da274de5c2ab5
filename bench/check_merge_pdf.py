#!/usr/bin/python3
"""Checks a printed merge job (bench_mergeprint, mergeprint_probe) against
tools we did not write.

    check_merge_pdf.py [--rows N] [--fields FIELDS.csv] FILE.pdf

FIELDS.csv (bench_mergeprint writes it) names the job's rows: a header line,
then a line a row whose last two columns are the Code 128's and the QR code's
data and whose others are texts to be found; without it the rows are those of
the customer job. pdfinfo: the page count (one page of 24 labels per 24 rows) and A4 pages
(595 x 842 pt within half a point). pdffonts: the IPA fonts embedded.
pdftotext: every row's text. pdftoppm renders the pages at 300 DPI, PIL cuts
every label cell out by the paper's geometry, and one zbarimg --xml run reads
all cuts: each cell's CODE-128 and QR-Code data must be its row's, and the
cells after the last row must hold nothing. Exit status 0 when all holds.
"""
import argparse
import base64
import csv
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from PIL import Image

# The A4 24-up paper: 3 x 8 labels of 63.5 x 33.9 mm, left 7.2, top 12.9,
# pitch 66.0 x 33.9 (mm).
COLUMNS, ROWS = 3, 8
LEFT, TOP = 7.2, 12.9
WIDTH, HEIGHT = 63.5, 33.9
PITCH_X, PITCH_Y = 66.0, 33.9
DPI = 300


def row_text(n):
    return "Customer %04d 山田太郎" % n


def row_barcode(n):
    return str(490000000000 + n)


def row_url(n):
    return "https://example.jp/item/%06d?ref=label" % n


def customer_rows(count):
    return [([row_text(n)], row_barcode(n), row_url(n)) for n in range(count)]


def field_rows(path, count):
    with open(path, encoding="utf-8", newline="") as f:
        lines = list(csv.reader(f))[1:]
    return [(line[:-2], line[-2], line[-1]) for line in lines[:count]]


def squeezed(text):
    return "".join(text.split())


def run(args):
    return subprocess.run(args, check=True, capture_output=True).stdout.decode("utf-8", "replace")


def mm_to_px(mm):
    return int(round(mm * DPI / 25.4))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rows", type=int, default=1000)
    parser.add_argument("--fields")
    parser.add_argument("pdf")
    opts = parser.parse_args()
    problems = []
    rows = field_rows(opts.fields, opts.rows) if opts.fields else customer_rows(opts.rows)
    if len(rows) != opts.rows:
        problems.append("%d rows in %s, expected %d" % (len(rows), opts.fields, opts.rows))
    per_page = COLUMNS * ROWS
    expected_pages = (opts.rows + per_page - 1) // per_page

    info = run(["pdfinfo", opts.pdf])
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    if pages != expected_pages:
        problems.append("pages %d, expected %d" % (pages, expected_pages))
    size = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", info, re.M)
    if not size or abs(float(size.group(1)) - 595.276) > 0.5 or abs(float(size.group(2)) - 841.89) > 0.5:
        problems.append("page size is not A4: %s" % (size.group(0) if size else "none"))

    fonts = run(["pdffonts", opts.pdf]).splitlines()[2:]
    # A subset font's name may carry the six-letter tag ("ABCDEF+IPAPGothic").
    names = [(re.sub(r"^[A-Z]{6}\+", "", f.split()[0]), f) for f in fonts if f.split()]
    embedded = [n for n, f in names if n.startswith("IPA") and " yes " in f]
    if not embedded:
        problems.append("no embedded IPA font: %s" % fonts)

    # Spaces are the layout's: a line of Japanese may come out with or
    # without the gaps between its words.
    text = squeezed(run(["pdftotext", "-enc", "UTF-8", opts.pdf, "-"]))
    missing = [n for n, (texts, _, _) in enumerate(rows)
               if any(squeezed(t) not in text for t in texts)]
    if missing:
        problems.append("%d row texts missing, first %d" % (len(missing), missing[0]))

    with tempfile.TemporaryDirectory() as tmp:
        cuts = []
        for page in range(1, pages + 1):
            prefix = os.path.join(tmp, "page")
            subprocess.run(["pdftoppm", "-r", str(DPI), "-gray", "-f", str(page), "-l", str(page),
                            "-png", opts.pdf, prefix], check=True)
            rendered = [f for f in os.listdir(tmp) if f.startswith("page") and f.endswith(".png")]
            image = Image.open(os.path.join(tmp, rendered[0]))
            for cell in range(per_page):
                c, r = cell % COLUMNS, cell // COLUMNS
                x, y = LEFT + c * PITCH_X, TOP + r * PITCH_Y
                box = (mm_to_px(x), mm_to_px(y), mm_to_px(x + WIDTH), mm_to_px(y + HEIGHT))
                name = os.path.join(tmp, "cell-%05d.png" % ((page - 1) * per_page + cell))
                image.crop(box).save(name)
                cuts.append(name)
            image.close()
            os.remove(os.path.join(tmp, rendered[0]))
        found = {name: [] for name in cuts}
        result = subprocess.run(["zbarimg", "--xml", "-q"] + cuts, capture_output=True)
        if result.returncode not in (0, 4):
            problems.append("zbarimg failed: %s" % result.stderr.decode("utf-8", "replace"))
        root = ET.fromstring(result.stdout.decode("utf-8"))
        ns = {"z": "http://zbar.sourceforge.net/2008/barcode"}
        for source in root.findall("z:source", ns):
            href = source.get("href")
            for symbol in source.iter("{%s}symbol" % ns["z"]):
                data = symbol.find("z:data", ns)
                value = data.text or ""
                if data.get("format") == "base64":
                    value = base64.b64decode(value).decode("utf-8", "replace")
                found.setdefault(href, []).append((symbol.get("type"), value))
        for index, name in enumerate(cuts):
            got = sorted(found.get(name, []))
            want = sorted([("CODE-128", rows[index][1]), ("QR-Code", rows[index][2])]) \
                if index < len(rows) else []
            if got != want:
                problems.append("cell %d: %s, expected %s" % (index, got, want))

    for p in problems[:20]:
        print("FAIL", p)
    if problems:
        print("%d problems" % len(problems))
        return 1
    print("ok: %d pages, %d rows, fonts %s" % (pages, opts.rows, ", ".join(embedded)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
