#!/usr/bin/python3
"""Seeds of the object-list fuzz target that reach the barcode and QR-code
drawers: lists (DWORD count, records in the with-id form, schema 144) of
barcodes and QR codes with odd sizes, angles, module widths, cells,
versions and kinds, written with struct and the cp932 codec.

Usage: make_symbol_seeds.py <corpus folder>
"""
import os
import struct
import sys


def cp932_string(text):
    b = text.encode("cp932")
    if len(b) < 0xFF:
        return struct.pack("<B", len(b)) + b
    if len(b) < 0xFFFE:
        return struct.pack("<BH", 0xFF, len(b)) + b
    return struct.pack("<BHI", 0xFF, 0xFFFF, len(b)) + b


def common(type_code, obj_id, rect, angle, link=-1):
    left, top, right, bottom = rect
    header = struct.pack("<HH4iBBhIIHBB", type_code, 0, left, top, right, bottom, 0, 0, angle,
                         0, 0xFFFFFF, 0, 0, 0)
    cx, cy = (left + right) // 2, (top + bottom) // 2
    rotor = struct.pack("<14i", cx, cy, left, top, right, top, left, bottom, right, bottom,
                        left, top, right, bottom)
    return (struct.pack("<HI", type_code, obj_id) + header + rotor + cp932_string("") +
            struct.pack("<i", link))


def barcode(obj_id, rect, angle, module, bar_height, ratio, show, font, quiet, symbology,
            start, stop, text, face="OCR-B"):
    return (common(114, obj_id, rect, angle) +
            struct.pack("<iiiBBBBbbH", module, bar_height, ratio, show, font, quiet, symbology,
                        start, stop, 0) + cp932_string(face) + cp932_string(text))


QR_FIELDS = [10, 3, 6, 3, 2, 9, 3, 1]  # record order; the plain text comes last


def qrcode(obj_id, rect, angle, cell, version, level, auto, kind, text, link=-1):
    data = common(113, obj_id, rect, angle, link) + struct.pack("<HBBBB", cell, version, level,
                                                                auto, kind)
    for group, count in enumerate(QR_FIELDS[:-1]):
        for i in range(count):
            data += cp932_string("欄%d" % i if (group + i) % 2 else "")
    return data + cp932_string(text)


def write(out, name, records):
    with open(os.path.join(out, name), "wb") as f:
        f.write(struct.pack("<I", len(records)) + b"".join(records))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    texts = ["491234567890", "4512345", "1490123456789", "123456789012345", "24680",
             "12345678", "4015-6$", "LUMORA-8", "Lumora 8.0!"]
    write(out, "drawbarcodes_144.bin", [
        barcode(600 + s, (100, 100, 1300, 700), 90 * (s % 4), 0, 0, 25, 1, 12, 1, s, 65, 66,
                texts[s]) for s in range(9)])
    write(out, "drawbarcodes_odd_144.bin", [
        barcode(620, (0, 0, 1, 1), 0, 330, 2286, 25, 1, 12, 1, 0, -1, -1, "491234567890"),
        barcode(621, (500, 500, 100, 100), 45, 9999, 1, 30, 1, 255, 1, 7, 0, 0, "A"),
        barcode(622, (-2000000, -5, 2000000, 900), 180, 1, 100000, 99, 1, 0, 0, 6, 0, 0, "1"),
        barcode(623, (0, 0, 3000, 3000), 270, 250, 500, 20, 1, 50, 1, 5, -1, -1, "1234"),
        barcode(624, (0, 0, 3000, 3000), 359, 190, 700, 20, 0, 8, 0, 8, -1, -1, "12\x01"),
        barcode(625, (0, 0, 3000, 3000), 0, 660, 4572, 30, 1, 8, 1, 12, 67, 68, "99"),
        barcode(626, (0, 0, 900, 400), 0, 330, 2286, 25, 1, 8, 1, 0, -1, -1, ""),
    ])
    long_text = "ラベル印刷" * 80
    write(out, "drawqrcodes_144.bin", [
        qrcode(700, (0, 0, 300, 300), 0, 25, 1, 1, 0, 0, "A"),
        qrcode(701, (0, 0, 600, 400), 90, 50, 10, 0, 1, 0, "https://example.jp/item/000001"),
        qrcode(702, (0, 0, 900, 900), 180, 30, 25, 3, 0, 0, long_text),
        qrcode(703, (0, 0, 2000, 2000), 270, 99, 40, 2, 0, 0, long_text),
        qrcode(704, (0, 0, 2000, 2000), 0, 25, 1, 1, 0, 0, long_text),
        qrcode(705, (0, 0, 300, 300), 0, 28, 3, 1, 1, 2, ""),
    ])
    write(out, "drawqrcodes_odd_144.bin", [
        qrcode(720, (0, 0, 0, 0), 0, 25, 1, 1, 1, 0, "zero"),
        qrcode(721, (10, 10, 11, 11), 45, 0, 0, 7, 1, 9, "tiny"),
        qrcode(722, (0, 0, 300, 300), 30, 65535, 255, 1, 0, 0, "huge cell"),
        qrcode(723, (300, 300, 0, 0), 0, 1, 41, 0, 0, 0, "flipped"),
        qrcode(724, (-1000000, -1000000, 1000000, 1000000), 0, 25, 0, 0, 1, 0, "vast"),
        qrcode(725, (0, 0, 500, 500), 0, 40, 5, 1, 1, 0, "", link=3),
    ])


if __name__ == "__main__":
    main()
