"""The disc-title keeper's records and what the program made of them.

disc_labels.py records DIR  2,000 mutated records, one file each, from a fixed seed
disc_labels.py read DOCUMENT "ALL IN ORDER" when the saved label holds the
                             title and its 12 tracks in order, then the count
                             of tracks named by the default word
"""
import os
import random
import struct
import sys


def records(out):
    rng = random.Random(56)
    valid = bytearray(544)
    struct.pack_into("<hhhhBBBBh", valid, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1)
    for n in range(2000):
        kind = rng.randrange(4)
        if kind == 0:
            data = bytes(rng.randrange(256) for _ in range(rng.randrange(4097)))
        elif kind == 1:
            data = bytearray(valid)
            for _ in range(rng.randrange(1, 12)):
                data[rng.randrange(540)] = rng.randrange(256)
            data = bytes(data[:rng.choice([0, 1, 100, 543, 544, 545, 4096])]) + bytes(max(0, 0))
        elif kind == 2:
            # Unterminated paths to missing, huge or special files.
            data = bytearray(valid)
            target = rng.choice([b"/nonexistent/x.csv", b"/dev/zero", b"/proc/self/mem", b"/" * 260,
                                 b"A" * 260])
            data[14:14 + len(target[:260])] = target[:260]
            data[274:534] = b"P" * 260
            data = bytes(data)
        else:
            data = bytearray(valid)
            struct.pack_into("<hhhh", data, 0, rng.randrange(-3, 5), rng.randrange(-3, 5),
                             rng.randrange(-3, 5), rng.randrange(-3, 5))
            data = bytes(data)
        # Every mutated record that the table would accept is marked taken, so
        # none of them may open a document.
        if len(data) >= 541:
            data = data[:540] + b"\x01" + data[541:]
        with open(os.path.join(out, "%04d.bin" % n), "wb") as f:
            f.write(data)


def read(path):
    data = open(path, "rb").read()
    texts = ["Night Drive(52)"] + ["%s.Track %02d(4:%02d)" % (
        chr(0xFF10 + i) if i <= 9 else str(i), i, i) for i in range(1, 13)]
    at = 0
    for t in texts:
        b = t.encode("cp932")
        found = data.find(b, at)
        if found < 0:
            print("missing %r" % t)
            break
        at = found + len(b)
    else:
        print("ALL IN ORDER")
    print("tracks-named", data.count("トラック".encode("cp932")))


if __name__ == "__main__":
    records(sys.argv[2]) if sys.argv[1] == "records" else read(sys.argv[2])
