"""The automatic-size byte of the first text record in a saved file: the
record's three colours stand just before it.

keys_no_answer.py DOCUMENT -> the byte, or "none"
"""
import struct
import sys

data = open(sys.argv[1], "rb").read()
at = data.find(struct.pack("<III", 0x00404040, 0x000000FF, 0x0000FF00))
print(data[at + 13] if at >= 0 else "none")
