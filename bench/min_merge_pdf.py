#!/usr/bin/python3
"""The floor for the size of the merge print's PDF: the benchmark's job
(bench_mergeprint: 1,000 rows on the A4 24-up paper, 42 pages) written by
hand, as small as a plain writer makes it without tricks, so that the PDF our
printer writes can be measured against it.

    min_merge_pdf.py [--rows N] [--fields FIELDS.csv] OUT.pdf

With FIELDS.csv (bench_mergeprint --job address writes it) the floor is that
of the address job: three text lines a label in IPA P Gothic, each at the
size that fills its frame as the auto-fit does (the largest that fits the
frame's width and height), the Code 128 (7 mm bars) and the QR code of the
row's last two fields.

Each label holds what ours holds: the row's text in IPA P Gothic at 9 pt, the
Code 128 bars (code set B, 0.19 mm modules, 12 mm high, as ours draws them)
with their digits in IPA Gothic below, and the QR code (version 3, 29 x 29)
with its quiet zone in a 20 mm box. Both fonts go in as subsets (fontTools),
Type 0 / CIDFontType2 with Identity-H, widths and a ToUnicode map. A page is
one content stream: one text object per label line, the colour set once, the
bars of a barcode as rectangles of one path, the QR code as a 1-bit image mask
(an image XObject of its own, painted in the fill colour). Streams are
deflated at zlib's level 9. Prints the file's size (bytes, and per page).
"""
import argparse
import csv
import io
import subprocess
import sys
import zlib

import segno
from fontTools import subset
from fontTools.ttLib import TTFont

PT = 72 / 25.4  # points per mm
COLUMNS, ROWS = 3, 8
LEFT, TOP, PITCH_X, PITCH_Y = 7.2, 12.9, 66.0, 33.9
PAGE_W, PAGE_H = 595.276, 841.89
TEXT_FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"
DIGIT_FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"


def row_text(n):
    return "Customer %04d 山田太郎" % n


def row_barcode(n):
    return str(490000000000 + n)


def row_url(n):
    return "https://example.jp/item/%06d?ref=label" % n


def zint_bits(data):
    out = subprocess.run(["zint", "--dump", "-b", "20", "-d", data], check=True,
                         capture_output=True, text=True).stdout.split()
    return "".join(format(int(h, 16), "08b") for h in out)


def code128b_table():
    """The 11-module patterns of the symbol values, read off zint's own
    encodings of one- and two-letter texts (code set B)."""
    table = {}
    start = None
    for v in range(95):
        bits = zint_bits(chr(32 + v) if chr(32 + v) != '"' else '"')
        start = bits[0:11]
        table[v] = bits[11:22]
        table[(104 + v) % 103] = bits[22:33]
    for v in range(103):
        if v in table:
            continue
        # Two letters whose check symbol is v: 104 + a + 2b = v (mod 103).
        for a in range(95):
            b = ((v - 104 - a) * 52) % 103  # 52 is 2's inverse mod 103
            if b < 95:
                bits = zint_bits(chr(32 + a) + chr(32 + b))
                table[v] = bits[33:44]
                break
    stop = "1100011101011"
    return start, table, stop


def code128b_modules(text, start, table, stop):
    values = [ord(c) - 32 for c in text]
    check = (104 + sum(v * (i + 1) for i, v in enumerate(values))) % 103
    return start + "".join(table[v] for v in values) + table[check] + stop


class Font:
    """A subset of a TrueType font keeping the glyph numbers (CIDs are the
    glyph numbers), with the advances and the characters of the glyphs used."""

    def __init__(self, path, texts):
        self.path = path
        self.font = TTFont(path)
        cmap = self.font.getBestCmap()
        self.order = self.font.getGlyphOrder()
        self.upem = self.font["head"].unitsPerEm
        self.hmtx = self.font["hmtx"]
        chars = sorted(set("".join(texts)))
        self.gid = {c: self.font.getGlyphID(cmap[ord(c)]) for c in chars}
        opts = subset.Options()
        opts.retain_gids = True
        opts.notdef_outline = False
        opts.name_IDs = []
        opts.layout_features = []
        opts.drop_tables += ["GSUB", "GPOS", "GDEF", "vhea", "vmtx", "VORG", "post"]
        sub = subset.Subsetter(opts)
        sub.populate(unicodes=[ord(c) for c in chars])
        font = TTFont(path)
        sub.subset(font)
        buf = io.BytesIO()
        font.save(buf)
        self.data = buf.getvalue()

    def advance(self, c):
        return self.hmtx[self.order[self.gid[c]]][0] / self.upem

    def hex(self, text):
        return "".join("%04X" % self.gid[c] for c in text)


class Writer:
    def __init__(self):
        self.objects = []

    def reserve(self):
        self.objects.append(None)
        return len(self.objects)

    def put(self, num, body):
        self.objects[num - 1] = body

    def add(self, body):
        n = self.reserve()
        self.put(n, body)
        return n

    def stream(self, dictionary, data, deflate=True):
        if deflate:
            data = zlib.compress(data, 9)
            dictionary += b"/Filter/FlateDecode"
        return b"<<" + dictionary + b"/Length %d>>stream\n" % len(data) + data + b"\nendstream"

    def write(self, path, root):
        out = bytearray(b"%PDF-1.4\n")
        offsets = []
        for i, body in enumerate(self.objects):
            offsets.append(len(out))
            out += b"%d 0 obj\n" % (i + 1) + body + b"\nendobj\n"
        xref = len(out)
        out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(self.objects) + 1)
        for o in offsets:
            out += b"%010d 00000 n \n" % o
        out += b"trailer\n<</Size %d/Root %d 0 R>>\nstartxref\n%d\n%%%%EOF\n" % (
            len(self.objects) + 1, root, xref)
        with open(path, "wb") as f:
            f.write(out)
        return len(out)


def embed_font(w, font, name):
    file_obj = w.add(w.stream(b"/Length1 %d" % len(font.data), font.data))
    descriptor = w.add(b"<</Type/FontDescriptor/FontName/AAAAAA+%s/Flags 4/FontBBox[-455 -279 1000 930]"
                       b"/ItalicAngle 0/Ascent 880/Descent -120/CapHeight 880/StemV 80/FontFile2 %d 0 R>>"
                       % (name, file_obj))
    widths = b" ".join(b"%d[%d]" % (g, round(font.advance(c) * 1000))
                       for c, g in sorted(font.gid.items(), key=lambda x: x[1]))
    cid = w.add(b"<</Type/Font/Subtype/CIDFontType2/BaseFont/AAAAAA+%s/CIDSystemInfo<</Registry(Adobe)"
                b"/Ordering(Identity)/Supplement 0>>/FontDescriptor %d 0 R/CIDToGIDMap/Identity/W[%s]>>"
                % (name, descriptor, widths))
    ranges = "".join("<%04X><%s>\n" % (g, c.encode("utf-16-be").hex().upper())
                     for c, g in sorted(font.gid.items(), key=lambda x: x[1]))
    cmap = ("/CIDInit/ProcSet findresource begin 12 dict begin begincmap/CIDSystemInfo<</Registry(Adobe)"
            "/Ordering(UCS)/Supplement 0>>def/CMapName/Adobe-Identity-UCS def/CMapType 2 def\n"
            "1 begincodespacerange<0000><FFFF>endcodespacerange\n%d beginbfchar\n%sendbfchar\n"
            "endcmap CMapName currentdict/CMap defineresource pop end end" % (len(font.gid), ranges))
    to_unicode = w.add(w.stream(b"", cmap.encode()))
    return w.add(b"<</Type/Font/Subtype/Type0/BaseFont/AAAAAA+%s/Encoding/Identity-H"
                 b"/DescendantFonts[%d 0 R]/ToUnicode %d 0 R>>" % (name, cid, to_unicode))


def num(v):
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return s if s != "-0" else "0"


class CustomerJob:
    """One 9 pt line, 12 mm bars, the QR code in a 20 mm box."""
    bar_top, bar_height, qr_left, qr_top, qr_box = 12, 12, 43, 10, 20

    def __init__(self, rows):
        self.rows = [([row_text(n)], row_barcode(n), row_url(n)) for n in range(rows)]

    def lines(self, font, texts):
        # (text, size in points, x and baseline in mm from the label's corner)
        return [(texts[0], 9, 2, 2 + 9 * 0.88 / PT)]


class AddressJob:
    """Three lines fitted to their frames (mm: left, top, right, bottom), 7 mm
    bars, the QR code in an 18 mm box."""
    frames = [(2, 2, 44, 7.5), (2, 8, 44, 13), (2, 13.5, 44, 20.5)]
    bar_top, bar_height, qr_left, qr_top, qr_box = 21, 7, 45, 13.5, 18

    def __init__(self, path, rows):
        with open(path, encoding="utf-8", newline="") as f:
            lines = list(csv.reader(f))[1:rows + 1]
        self.rows = [(line[:-2], line[-2], line[-1]) for line in lines]

    def lines(self, font, texts):
        out = []
        for text, (left, top, right, bottom) in zip(texts, self.frames):
            em = sum(font.advance(c) for c in text)
            size = min((bottom - top) * PT, (right - left) * PT / em if em else 99)
            size = int(size * 10) / 10
            out.append((text, size, left, top + size * 0.88 / PT))
        return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rows", type=int, default=1000)
    parser.add_argument("--fields")
    parser.add_argument("pdf")
    opts = parser.parse_args()
    job = AddressJob(opts.fields, opts.rows) if opts.fields else CustomerJob(opts.rows)
    rows = len(job.rows)
    per_page = COLUMNS * ROWS
    pages = (rows + per_page - 1) // per_page

    start, table, stop = code128b_table()
    text_font = Font(TEXT_FONT, [t for texts, _, _ in job.rows for t in texts])
    digit_font = Font(DIGIT_FONT, ["0123456789"])

    w = Writer()
    catalog = w.reserve()
    page_tree = w.reserve()
    f1 = embed_font(w, text_font, b"IPAPGothic")
    f2 = embed_font(w, digit_font, b"IPAGothic")
    kids = []
    module = 0.19 * PT
    for p in range(pages):
        content = ["0 g"]
        images = []
        for cell in range(per_page):
            r = p * per_page + cell
            if r >= rows:
                break
            c, k = cell % COLUMNS, cell // COLUMNS
            # The label's corner in PDF space (y up).
            x0 = (LEFT + c * PITCH_X) * PT
            y0 = PAGE_H - (TOP + k * PITCH_Y) * PT
            texts, code, url = job.rows[r]
            # The text: its baseline the ascent below the frame's top.
            for text, size, left, baseline in job.lines(text_font, texts):
                content.append("BT/F1 %s Tf %s %s Td<%s>Tj ET" % (
                    num(size), num(x0 + left * PT), num(y0 - baseline * PT), text_font.hex(text)))
            # The bars, run by run, from 2 mm right of the corner.
            bits = code128b_modules(code, start, table, stop)
            bar_h = job.bar_height * PT
            bx, top = x0 + 2 * PT + 10 * module, y0 - job.bar_top * PT
            bars = []
            i = 0
            while i < len(bits):
                if bits[i] == "1":
                    j = i
                    while j < len(bits) and bits[j] == "1":
                        j += 1
                    bars.append("%s %s %s %s re" % (num(bx + i * module), num(top - bar_h),
                                                    num((j - i) * module), num(bar_h)))
                    i = j
                else:
                    i += 1
            content.append("\n".join(bars) + " f")
            content.append("BT/F2 8 Tf %s %s Td<%s>Tj ET" % (
                num(bx + 20 * module), num(top - bar_h - 8), digit_font.hex(code)))
            # The QR code: its modules in the box less the quiet zone.
            qr = segno.make(url, version=3, error="m", boost_error=False)
            matrix = qr.matrix
            n = len(matrix)
            packed = bytearray()
            for line in matrix:
                for b in range(0, n, 8):
                    byte = 0
                    for q in range(8):
                        byte = byte << 1 | (1 if b + q < n and not line[b + q] else 0)
                    packed.append(byte)
            image = w.add(w.stream(b"/Type/XObject/Subtype/Image/Width %d/Height %d/ImageMask true"
                                   b"/BitsPerComponent 1" % (n, n), bytes(packed)))
            images.append(image)
            box = job.qr_box * PT
            side = box * n / (n + 8)
            qx = x0 + job.qr_left * PT + box * 4 / (n + 8)
            qy = y0 - job.qr_top * PT - box + box * 4 / (n + 8)
            content.append("q %s 0 0 %s %s %s cm/I%d Do Q" % (num(side), num(side), num(qx), num(qy),
                                                              len(images)))
        stream = w.add(w.stream(b"", "\n".join(content).encode()))
        xobjects = b"".join(b"/I%d %d 0 R" % (i + 1, o) for i, o in enumerate(images))
        kids.append(w.add(b"<</Type/Page/Parent %d 0 R/MediaBox[0 0 %s %s]/Contents %d 0 R"
                          b"/Resources<</Font<</F1 %d 0 R/F2 %d 0 R>>/XObject<<%s>>>>>>"
                          % (page_tree, num(PAGE_W).encode(), num(PAGE_H).encode(), stream, f1, f2,
                             xobjects)))
    w.put(page_tree, b"<</Type/Pages/Count %d/Kids[%s]>>" % (
        len(kids), b" ".join(b"%d 0 R" % k for k in kids)))
    w.put(catalog, b"<</Type/Catalog/Pages %d 0 R>>" % page_tree)
    size = w.write(opts.pdf, catalog)
    print("floor_pdf_bytes %d\nfloor_bytes_per_page %.0f" % (size, size / pages))
    return 0


if __name__ == "__main__":
    sys.exit(main())
