"""Damages a file in place the way shell_print_damaged.sh's table says.

damage.py FILE HOW, where HOW is one of
  cut:N          the first N bytes kept
  flip:B[,B...]  the bits numbered B flipped (bit B is bit B % 8 of byte B // 8)
  max:OFFSET     the 32-bit value 0x7FFFFFFF written at the offset
  insert:OFFSET  100 zero bytes put in at the offset
  picture        the signature of the first bitmap after the file's header spoilt
"""
import struct
import sys


def damage(data, how):
    kind, _, arg = how.partition(":")
    if kind == "cut":
        return data[:int(arg)]
    if kind == "flip":
        out = bytearray(data)
        for bit in (int(b) for b in arg.split(",")):
            out[bit // 8] ^= 1 << (bit % 8)
        return bytes(out)
    if kind == "max":
        at = int(arg)
        return data[:at] + struct.pack("<I", 0x7FFFFFFF) + data[at + 4:]
    if kind == "insert":
        at = int(arg)
        return data[:at] + bytes(100) + data[at:]
    if kind == "picture":
        at = data.find(b"BM", 40)
        if at < 0:
            sys.exit("damage.py: no bitmap in the file")
        return data[:at + 1] + b"A" + data[at + 2:]
    sys.exit("damage.py: no damage %r" % how)


def main(path, how):
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(damage(data, how))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
