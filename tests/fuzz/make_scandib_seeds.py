#!/usr/bin/python3
"""Seeds of the scan-page fuzz target: the frames the SANE test backend sends
in each of its modes (Gray, Color), depths (1, 8, 16), as one pass or three
(in every frame order), with the height known or, as a hand scanner sends it,
unknown; each with the rows the backend's test pictures give (solid, a
colour pattern, a grid).

Input layout (tests/fuzz/FuzzScanDib.cpp): a byte whose low bit asks for
three frames, the resolution byte, then per frame the 32-bit format, depth,
pixels per line, bytes per line, lines and data length, and the data.

Usage: make_scandib_seeds.py <corpus folder>
"""
import itertools
import os
import struct
import sys

GRAY, RGB, RED, GREEN, BLUE = 0, 1, 2, 3, 4
WIDTH, HEIGHT = 11, 5


def row_bytes(depth, pixels, channels):
    return (pixels * depth + 7) // 8 * channels if depth == 1 else pixels * channels * depth // 8


def picture(kind, depth, channels):
    """Rows of the test backend's pictures, at that depth and channel count."""
    per_row = row_bytes(depth, WIDTH, channels)
    rows = []
    for y in range(HEIGHT):
        if kind == "black":
            rows.append(bytes([0xFF if depth == 1 else 0] * per_row))
        elif kind == "white":
            rows.append(bytes([0 if depth == 1 else 0xFF] * per_row))
        elif kind == "grid":
            rows.append(bytes(((x // 2 + y) % 2) * 0xFF for x in range(per_row)))
        else:  # colour pattern: ramps that differ per channel
            rows.append(bytes((x * 37 + y * 11) & 0xFF for x in range(per_row)))
    return b"".join(rows)


def frame(fmt, depth, channels, lines, kind):
    data = picture(kind, depth, channels)
    return struct.pack("<6i", fmt, depth, WIDTH, row_bytes(depth, WIDTH, channels), lines,
                       len(data)) + data


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    seeds = {}
    kinds = ["black", "white", "pattern", "grid"]
    for depth in (1, 8, 16):
        for hand in (False, True):
            lines = -1 if hand else HEIGHT
            kind = kinds[(depth + hand) % 4]
            tag = "hand" if hand else "known"
            seeds["gray%d_%s" % (depth, tag)] = bytes([0, 50]) + frame(GRAY, depth, 1, lines, kind)
            # The backend offers colour at 1 bit too; the page refuses it.
            seeds["color%d_%s" % (depth, tag)] = bytes([0, 75]) + frame(RGB, depth, 3, lines,
                                                                       "pattern")
    for depth in (8, 16):
        for order in itertools.permutations((RED, GREEN, BLUE)):
            name = "three%d_%s" % (depth, "".join("RGB"[f - RED] for f in order))
            seeds[name] = bytes([1, 100]) + b"".join(
                frame(f, depth, 1, HEIGHT, "pattern") for f in order)
    seeds["three8_hand"] = bytes([1, 200]) + b"".join(
        frame(f, 8, 1, -1, "grid") for f in (RED, GREEN, BLUE))
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
