"""Writes the X tests' documents, by the fixture writer of the document tests.

make_doc.py PATH [--old | --texts | --empty | --damaged KIND | --design NAME] [--paper PRODUCT]

Without an option: a shipped paper (L24A4) whose every label holds a text and
a barcode, printed plainly (no frames, one copy, the front side). --old writes
the file as an older version did, a text of automatic size on every label,
which the program asks about; --texts leaves the barcodes out; --empty writes
the paper with no design; --damaged writes the texts with damage no editing
makes: per-row (copies of a row in the tens of thousands), picture-far (a
picture a hundred metres wide) or cut (46 bytes of the print settings gone).
--design NAME writes one of the checks' own designs (DESIGNS below). --paper puts
the document on another shipped paper (its product number) in place of L24A4."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "document"))
import docfile  # noqa: E402
from docfile import records  # noqa: E402

PAPER = "FormData\\product\\L24A4.qvg"
LABELS = range(1, 25)


def plain_print(data):
    """The print settings of a plain run: no frames, one copy, the front side, not mirrored."""
    default = docfile.print_settings(144)
    plain = (struct.pack("<iiBBBI", 0, 0, 0, 0, 0, 1) + struct.pack("<I", 1) +
             struct.pack("<IIHB", 1, 0, 1, 0) + default[30:])
    return data[:-len(default)] + plain


def text(content="Text", **more):
    """Horizontal plain text that fits one label."""
    common = dict(rect=(20, 10, 600, 110), angle=0, color1=0, color2=0)
    common.update(more.pop("common", {}))
    rec = records.Rec()
    records.common(rec, 105, 10, 144, "テキスト1", **common)
    fields = dict(text=content, style=0, vertical=0, even=0, anchor=(20, 10))
    fields.update(more)
    records.text_record(rec, 144, fields.pop("size", 120), **fields)
    return rec


def barcode():
    """An upright Code 39, readable by zbarimg on the printed page."""
    return records.barcode(144, obj_id=11, symbology=7, angle=0, module=250, height=1000,
                           rect=(20, 120, 600, 320))


def filled_rect():
    """A rectangle over the whole label: filled magenta, drawn cyan, 0.5 mm wide,
    so that a pane's two colour bars can be found on the screen."""
    rec = records.Rec()
    records.common(rec, 102, 40, 144, "四角1", rect=(0, 0, 1000, 600), angle=0, lock=0,
                   color1=0xFFFF00, color2=0xFF00FF, frame=0, shape=0, reserved1=0, link=-1)
    rec.add(bytes(16) + struct.pack("<HHHBBH", 5, 0, 1, 0, 0, 0) + b"\x00\x00")
    return rec


def red_rect():
    """One red rectangle of 20 x 10 mm at (20, 15) mm of the face."""
    rec = records.Rec()
    records.common(rec, 102, 12, 144, "四角", rect=(200, 150, 400, 250), angle=0, lock=0,
                   color1=0x0000FF, color2=0x0000FF, frame=0, shape=0, link=-1)
    rec.add(bytes(16))
    rec.add(struct.pack("<HHH", 1, 0, 1))
    rec.add(struct.pack("<BB", 0, 0))
    rec.add(struct.pack("<H", 0) + b"\x00\x00")
    return rec


def coded_picture():
    """A 60 x 40 picture whose every pixel tells its own coordinates
    (red 40 + 3x, green 40 + 4y, blue 77), over the whole label."""
    w, h = 60, 40
    stride = (w * 3 + 3) & ~3
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            row += bytes([77, 40 + 4 * y, 40 + 3 * x])
        rows.append(bytes(row) + bytes(stride - len(row)))
    image = b"".join(rows)
    bih = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(image), 0, 0, 0, 0)
    dib = struct.pack("<HIHHI", 0x4D42, 54 + len(image), 0, 0, 54) + bih + image
    rec = records.Rec()
    records.common(rec, 109, 40, 144, "写真1", rect=(0, 0, 1000, 600), angle=0, lock=0,
                   color1=0, color2=0xFFFFFF, frame=0, shape=0, reserved1=0, link=-1)
    rec.add(struct.pack("<BB", 0, 0))
    rec.add(records.cp932_string(""))
    rec.add(struct.pack("<3I", 4, w, h) + dib)
    return rec


def colour_block(colour):
    """A filled block of one colour (a COLORREF) at 8,6 - 48,30 mm of the face."""
    rec = records.Rec()
    records.common(rec, 102, 40, 144, "四角1", rect=(80, 60, 480, 300), angle=0, lock=0,
                   color1=colour, color2=colour, frame=0, shape=0, reserved1=0, link=-1)
    rec.add(bytes(16) + struct.pack("<HHHBBH", 5, 0, 1, 0, 0, 0) + b"\x00\x00")
    return rec


UNBOUND = dict(lock=0, color1=0, color2=0xFFFFFF, frame=0, shape=0, link=-1)

# The rows of the link-swap design: a name for the text, a number for the
# barcode.
SWAP_ROWS = [("山田太郎", "1001"), ("佐藤花子", "1002"), ("鈴木一郎", "1003"),
             ("高橋次郎", "1004"), ("田中三郎", "1005")]


def design(name):
    """The checks' own designs, with the print settings a new document has
    unless the design says otherwise."""
    if name == "blank":
        # Empty labels.
        return docfile.document(144, PAPER, [(n, [], 0) for n in LABELS])
    if name == "texts":
        # A text on every label.
        return docfile.document(144, PAPER, [(n, [text()], 0) for n in LABELS])
    if name == "gothic-text":
        # One plain text at a fixed size (no auto size) in a named face.
        t = text(common=UNBOUND, size=240, face="ＭＳ ゴシック", align=0, auto_fit=0)
        return docfile.document(144, PAPER, [(n, [t], 0) for n in LABELS])
    if name == "sheet-text":
        # A text on the first label alone.
        t = text("Sheet", common=dict(lock=0))
        return docfile.document(144, PAPER, [(1, [t], 0)])
    if name == "link-text":
        # One unbound text on the first label only, printed plainly.
        t = text(common=UNBOUND)
        return plain_print(docfile.document(144, PAPER,
                                            [(n, [t] if n == 1 else [], 0) for n in LABELS]))
    if name == "link-table":
        # Link mode, the table holding A1:B3, one cell with a tab.
        cells = {(0, 0): "a1", (1, 0): "b1", (0, 1): "東京", (1, 1): "x\ty", (0, 2): "a3",
                 (1, 2): "b3"}
        return docfile.document(144, PAPER, [(n, [], 0) for n in LABELS], cells=cells,
                                link_mode=1)
    if name == "link-swap":
        # Link mode with the barcode bound to column A and the text to B, the
        # titles named after them, but the names in A and the numbers in B:
        # the state after a file was read into the columns in the wrong order.
        code = records.barcode(144, obj_id=11, symbology=7, angle=0, module=250, height=1000,
                               rect=(20, 10, 640, 200), link=0)
        t = text("Text", common=dict(lock=0, link=1, rect=(20, 210, 640, 320)), size=100,
                 auto_fit=0, anchor=(20, 210))
        cells = {}
        for r, (person, number) in enumerate(SWAP_ROWS):
            cells[(0, r)], cells[(1, r)] = person, number
        return plain_print(docfile.document(
            144, PAPER, [(n, [code, t] if n == 1 else [], 0) for n in LABELS], cells=cells,
            titles={0: "バーコード", 1: "テキスト1"}, link_mode=1))
    if name == "filled-rects":
        return docfile.document(144, PAPER, [(n, [filled_rect()], 0) for n in LABELS])
    if name == "red-rect":
        return docfile.document(144, PAPER, [(n, [red_rect()] if n == 1 else [], 0)
                                             for n in LABELS])
    if name in ("red-blocks", "green-blocks"):
        # The same block on every label, red or green.
        block = colour_block(0x0000FF if name == "red-blocks" else 0x00FF00)
        return docfile.document(144, PAPER, [(n, [block], 0) for n in LABELS])
    if name == "coded-picture":
        return docfile.document(144, PAPER, [(n, [coded_picture()], 0) for n in LABELS])
    sys.exit("make_doc.py: no design %r" % name)


def main(path, options):
    global PAPER
    if "--paper" in options:
        PAPER = "FormData\\product\\%s.qvg" % options[options.index("--paper") + 1]
    if "--design" in options:
        data = design(options[options.index("--design") + 1])
    elif "--old" in options:
        old = records.Rec()
        records.common(old, 105, 10, 128, "テキスト1", rect=(20, 10, 600, 110), angle=0,
                       color1=0, color2=0)
        records.text_record(old, 128, 120, text="Text", style=0, vertical=0, even=0,
                            auto_fit=1, anchor=(20, 10))
        data = docfile.document(128, PAPER, [(n, [old], 0) for n in LABELS])
    elif "--damaged" in options:
        kind = options[options.index("--damaged") + 1]
        plain = docfile.document(144, PAPER, [(n, [text()], 0) for n in LABELS])
        if kind == "per-row":
            data = docfile.with_settings(plain, per_row=0x5555)
        elif kind == "picture-far":
            far = docfile.far_away(records.KINDS["graphic"](144, obj_id=12), (0, 0, 1048276, 200))
            data = docfile.document(144, PAPER, [(n, [text(), far], 0) for n in LABELS])
        else:
            data = plain[:-60] + plain[-14:]
    else:
        # Every label's design set: the sheet's 24 labels are numbered from 1.
        labels = [text()] if "--texts" in options else [text(), barcode()]
        if "--empty" in options:
            labels = []
        data = plain_print(docfile.document(144, PAPER, [(n, labels, 0) for n in LABELS]))
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
