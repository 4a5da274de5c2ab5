"""Writes the X tests' document: a shipped paper whose every label holds a
text and a barcode, by the fixture writer of the document tests.
make_doc.py PATH [--old | --texts | --empty | --damaged KIND]: --old writes the
file as an older version did, a text of automatic size on every label, which
the program asks about; --texts leaves the barcodes out; --empty writes the
paper with no design; --damaged writes the texts with damage no editing makes:
per-row (copies of a row in the tens of thousands), picture-far (a picture a
hundred metres wide) or cut (46 bytes of the print settings gone)."""
import os, sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "document"))
import docfile
from docfile import records
if "--old" in sys.argv[2:]:
    text = records.Rec()
    records.common(text, 105, 10, 128, "テキスト1", rect=(20, 10, 600, 110), angle=0,
                   color1=0, color2=0)
    records.text_record(text, 128, 120, text="Text", style=0, vertical=0, even=0,
                        auto_fit=1, anchor=(20, 10))
    data = docfile.document(128, "FormData\\product\\L24A4.qvg",
                            [(n, [text], 0) for n in range(1, 25)])
    open(sys.argv[1], "wb").write(data)
    sys.exit(0)
# Horizontal plain text and an upright Code 39 that fit one label, so the
# printed page can be read back by pdftotext and zbarimg.
text = records.Rec()
records.common(text, 105, 10, 144, "テキスト1", rect=(20, 10, 600, 110), angle=0,
               color1=0, color2=0)
records.text_record(text, 144, 120, text="Text", style=0, vertical=0, even=0,
                    anchor=(20, 10))
bar = records.barcode(144, obj_id=11, symbology=7, angle=0, module=250, height=1000,
                      rect=(20, 120, 600, 320))
# Every label's design set: the sheet's 24 labels are numbered from 1.
design = [text] if "--texts" in sys.argv[2:] else [text, bar]
if "--empty" in sys.argv[2:]:
    design = []
data = docfile.document(144, "FormData\\product\\L24A4.qvg", [(n, design, 0) for n in range(1, 25)])
if "--damaged" in sys.argv[2:]:
    kind = sys.argv[sys.argv.index("--damaged") + 1]
    if kind == "per-row":
        data = docfile.with_settings(data, per_row=0x5555)
    elif kind == "picture-far":
        far = docfile.far_away(records.KINDS["graphic"](144, obj_id=12), (0, 0, 1048276, 200))
        data = docfile.document(144, "FormData\\product\\L24A4.qvg",
                                [(n, [text, far], 0) for n in range(1, 25)])
    else:
        data = data[:-60] + data[-14:]
    open(sys.argv[1], "wb").write(data)
    sys.exit(0)
# Print settings of a plain run: no frames, one copy, the front side, not mirrored.
import struct
default = docfile.print_settings(144)
plain = (struct.pack("<iiBBBI", 0, 0, 0, 0, 0, 1) + struct.pack("<I", 1) +
         struct.pack("<IIHB", 1, 0, 1, 0) + default[30:])
data = data[:-len(default)] + plain
open(sys.argv[1], "wb").write(data)
