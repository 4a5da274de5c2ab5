"""What the merge grid's clipboard check reads back.

link_text_clipboard_xclip.py copied FILE    "same" when the text xclip read
    is the block A1:B3 in Python's csv dialect excel-tab
link_text_clipboard_xclip.py saved DOCUMENT "same" when the saved merge
    table holds the first block and the one pasted at D5
"""
import csv
import struct
import sys

mode, path = sys.argv[1], sys.argv[2]
if mode == "copied":
    rows = list(csv.reader(open(path, newline="", encoding="utf-8"), dialect="excel-tab"))
    want = [["a1", "b1"], ["東京", "x\ty"], ["a3", "b3"]]
    print("same" if rows == want else "got %r" % rows)
    sys.exit(0)
# The saved merge table: after the 40-byte header and the paper path, 26
# columns of 1001 cells, each a WORD length with its NUL and the bytes.
data = open(path, "rb").read()
pos = 40
n = data[pos]
pos += 1
if n == 0xFF:
    n = struct.unpack_from("<H", data, pos)[0]
    pos += 2
pos += n
cells = {}
for c in range(26):
    for r in range(1001):
        size = struct.unpack_from("<H", data, pos)[0]
        pos += 2
        if size > 1:
            cells[(c, r)] = data[pos:pos + size].rstrip(b"\0").decode("cp932")
            pos += size
want = {(0, 0): "a1", (1, 0): "b1", (0, 1): "東京", (1, 1): "x\ty", (0, 2): "a3",
        (1, 2): "b3", (3, 4): "P1", (4, 4): "Q1", (3, 5): "P2", (4, 5): "R\tS"}
got = {k: v for k, v in cells.items() if k[1] < 1000}
print("same" if got == want else "got %r" % sorted(got.items()))
