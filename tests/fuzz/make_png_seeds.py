#!/usr/bin/python3
"""Seeds of the PNG fuzz target: small valid files of every colour type and
bit depth, plain and interlaced, and files carrying each chunk kind a reader
meets (transparency, gamma, chromaticities, sRGB, ICC profile, background,
significant bits, histogram, suggested palette, physical size, time, the
three text kinds, split image data, an unknown ancillary chunk). Written by
hand so that every depth exists; each is checked by Pillow's decoder.

Usage: make_png_seeds.py <corpus folder>
"""
import os
import struct
import sys
import zlib

from PIL import Image

SIG = b"\x89PNG\r\n\x1a\n"
# colour type: (channels, depths)
TYPES = {0: (1, (1, 2, 4, 8, 16)), 2: (3, (8, 16)), 3: (1, (1, 2, 4, 8)),
         4: (2, (8, 16)), 6: (4, (8, 16))}


def chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body +
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def sample(x, y, c, depth):
    return ((x * 5 + y * 3 + c * 7) * 13) % (1 << depth)


def row(width, y, channels, depth, ctype):
    if depth < 8:
        bits = 0
        out = bytearray()
        n = 0
        for x in range(width):
            v = sample(x, y, 0, depth)
            if ctype == 3:
                v %= min(1 << depth, 6)
            bits = (bits << depth) | v
            n += depth
            if n == 8:
                out.append(bits)
                bits, n = 0, 0
        if n:
            out.append(bits << (8 - n))
        return bytes(out)
    out = bytearray()
    for x in range(width):
        for c in range(channels):
            v = sample(x, y, c, depth)
            if ctype == 3:
                v %= 6
            out += struct.pack(">H", v) if depth == 16 else bytes([v])
    return bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]


def image_data(width, height, ctype, depth, interlace, filters):
    channels = TYPES[ctype][0]
    raw = bytearray()
    f = 0
    if not interlace:
        passes = [(0, 0, 1, 1)]
    else:
        passes = ADAM7
    for x0, y0, dx, dy in passes:
        xs = list(range(x0, width, dx))
        for y in range(y0, height, dy):
            if not xs:
                continue
            # Filter type 0 keeps the rows as written; the byte still varies
            # so that the reader's unfiltering is reached by mutation.
            raw.append(filters[f % len(filters)])
            f += 1
            line = row(len(xs), y, channels, depth, ctype)
            raw += line if filters[(f - 1) % len(filters)] == 0 else filtered(line, raw, depth,
                                                                              channels)
    return bytes(raw)


def filtered(line, raw, depth, channels):
    # "Sub" filter (type 1) over the line: each byte minus the one a pixel before.
    bpp = max(1, depth * channels // 8)
    return bytes((line[i] - (line[i - bpp] if i >= bpp else 0)) & 0xFF for i in range(len(line)))


def png(width, height, ctype, depth, interlace=0, extra=(), split=False, filters=(0,)):
    out = SIG + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, ctype, 0, 0,
                                           interlace))
    pre = [c for c in extra if c[0] != b"tEXt_after"]
    if ctype == 3:
        out += chunk(b"PLTE", bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0,
                                     255, 255, 255]))
    for kind, body in pre:
        out += chunk(kind, body)
    data = zlib.compress(image_data(width, height, ctype, depth, interlace, filters), 9)
    if split:
        half = len(data) // 2
        out += chunk(b"IDAT", data[:half]) + chunk(b"IDAT", data[half:])
    else:
        out += chunk(b"IDAT", data)
    out += chunk(b"tEXt", b"Comment\0after the pixels")
    return out + chunk(b"IEND", b"")


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    seeds = {}
    for ctype, (channels, depths) in TYPES.items():
        for depth in depths:
            for interlace in (0, 1):
                w, h = (9, 9) if interlace else (5, 3)
                seeds["t%d_d%d%s" % (ctype, depth, "_adam7" if interlace else "")] = png(
                    w, h, ctype, depth, interlace, filters=(0, 1))
    grey_trns = struct.pack(">H", 3)
    chunks = {
        "trns_grey": (0, 8, [(b"tRNS", grey_trns)]),
        "trns_rgb16": (2, 16, [(b"tRNS", struct.pack(">HHH", 1, 2, 3))]),
        "trns_pal": (3, 8, [(b"tRNS", bytes([0, 128, 255]))]),
        "gama": (2, 8, [(b"gAMA", struct.pack(">I", 45455))]),
        "chrm": (2, 8, [(b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000,
                                             15000, 6000))]),
        "srgb": (6, 8, [(b"sRGB", b"\0")]),
        "iccp": (2, 8, [(b"iCCP", b"profile\0\0" + zlib.compress(b"\0" * 128))]),
        "bkgd_pal": (3, 4, [(b"bKGD", b"\x02")]),
        "bkgd_grey16": (0, 16, [(b"bKGD", struct.pack(">H", 40000))]),
        "bkgd_rgb": (2, 8, [(b"bKGD", struct.pack(">HHH", 10, 20, 30))]),
        "sbit": (2, 8, [(b"sBIT", b"\x05\x06\x05")]),
        "hist": (3, 8, [(b"hIST", struct.pack(">6H", 1, 2, 3, 4, 5, 6))]),
        "splt": (2, 8, [(b"sPLT", b"pal\0\x08" + bytes([1, 2, 3, 4, 0, 1]))]),
        "phys_metre": (2, 8, [(b"pHYs", struct.pack(">IIB", 11811, 11811, 1))]),
        "phys_ratio": (2, 8, [(b"pHYs", struct.pack(">IIB", 2, 1, 0))]),
        "time": (0, 8, [(b"tIME", struct.pack(">HBBBBB", 2024, 2, 29, 23, 59, 60))]),
        "text": (0, 8, [(b"tEXt", b"Title\0label")]),
        "ztxt": (0, 8, [(b"zTXt", b"Title\0\0" + zlib.compress(b"label"))]),
        "itxt": (0, 8, [(b"iTXt", b"Title\0\0\0ja\0\xe3\x82\xbf\xe3\x82\xa4\xe3\x83\x88\xe3"
                                  b"\x83\xab\0label")]),
        "unknown_ancillary": (2, 8, [(b"prVt", b"private bytes")]),
    }
    for name, (ctype, depth, extra) in chunks.items():
        seeds[name] = png(6, 4, ctype, depth, 0, extra)
    seeds["idat_split"] = png(9, 9, 6, 16, 1, split=True)
    for name, data in seeds.items():
        path = os.path.join(out, name + ".png")
        with open(path, "wb") as f:
            f.write(data)
        with Image.open(path) as im:
            im.load()


if __name__ == "__main__":
    main()
