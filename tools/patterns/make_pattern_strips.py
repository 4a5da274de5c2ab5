#!/usr/bin/python3
"""Writes the three fill-pattern strips as 1-bit BMP files.

Each strip is 170 x 68 pixels: 38 cells of 16 x 16 on a 17-pixel pitch, ten
to a row, black (palette index 0) on white (index 1). Every picture is drawn
as an 8 x 8 tile (or a 4 x 4 one) so that a cell repeats without seams.
Strip 7373 is drawn twice as large by the fills, so a few of its cells hold
the same picture at half the period, keeping about the same density.

    make_pattern_strips.py OUTPUT_FOLDER
"""
import struct
import sys
from pathlib import Path

CELL = 16
PITCH = 17
WIDTH, HEIGHT = 170, 68
CELLS = 38

# Tiles by cell index; '#' is black. Cell 0 is solid, cell 15 (no pattern)
# and cells 36 and 37 are white.
TILES = {
    1: ["########", "........", "........", "........"] * 2,          # horizontal lines
    2: ["#...", "#...", "#...", "#..."],                                # vertical lines
    3: [".......#", "......#.", ".....#..", "....#...",
        "...#....", "..#.....", ".#......", "#......."],                # diagonal /
    4: ["#.......", ".#......", "..#.....", "...#....",
        "....#...", ".....#..", "......#.", ".......#"],                # diagonal \
    5: ["########", "#.......", "#.......", "#.......",
        "#.......", "#.......", "#.......", "#......."],                # grid
    6: ["#......#", ".#....#.", "..#..#..", "...##...",
        "...##...", "..#..#..", ".#....#.", "#......#"],                # diagonal cross
    7: ["#.#.#.#.", ".#.#.#.#"] * 4,                                    # 50 % checker
    8: ["#.......", "........", "........", "........",
        "....#...", "........", "........", "........"],                # sparse dots
    9: ["#...", "....", "..#.", "...."],                                # 12 % dots
    10: ["#.#.", "....", "#.#.", "...."],                               # 25 % dots
    11: ["##.#", ".###", "#.##", "###."],                               # 75 %
    12: ["####", "###.", "####", "#.##"],                               # 87 %
    13: ["####", "####", "....", "...."],                               # thick horizontal
    14: ["##......", "##......", "##......", "##......"] * 2,           # thick vertical
    16: ["########", "...#....", "...#....", "...#....",
        "########", ".......#", ".......#", ".......#"],                # bricks
    17: ["........", "##....##", "..#..#..", "...##...",
        "........", "........", "........", "........"],                # waves
    18: ["#......#", ".#....#.", "..#..#..", "...##...",
        "#......#", ".#....#.", "..#..#..", "...##..."],                # chevrons
    19: ["#...#...", ".#.#.#.#", "..#...#.", "........",
        "#...#...", ".#.#.#.#", "..#...#.", "........"],                # small zigzag
    20: ["...#....", "..#.#...", ".#...#..", "#.....#.",
        ".#...#..", "..#.#...", "...#....", "........"],                # diamonds
    21: ["####....", "####....", "...#....", "...#....",
        "....####", "....####", "#.......", "#......."],                # weave
    22: ["#.......", ".#.....#", "..#...#.", "...###..",
        "....#...", "...#.#..", "..#...#.", "##.....#"],                # scales
    23: ["########", "#...#...", "#...#...", "#...#...",
        "########", "#...#...", "########", "#...#..."],                # plaid
    24: ["####....", "........", "........", "........",
        "....####", "........", "........", "........"],                # dashed horizontal
    25: ["#.......", "#.......", "#.......", "#.......",
        "....#...", "....#...", "....#...", "....#..."],                # dashed vertical
    26: ["..#.....", "..#.....", "#####...", "..#.....",
        "..#.....", "........", "........", "........"],                # small crosses
    27: ["##......", "##......", "........", "........",
        "....##..", "....##..", "........", "........"],                # large dots
    28: ["..###...", ".#...#..", "#.....#.", "#.....#.",
        "#.....#.", ".#...#..", "..###...", "........"],                # rings
    29: ["......##", ".....##.", "....##..", "...##...",
        "..##....", ".##.....", "##......", "#......#"],                # thick diagonal /
    30: ["##......", ".##.....", "..##....", "...##...",
        "....##..", ".....##.", "......##", "#......#"],                # thick diagonal \
    31: ["########", "#.......", ".#......", "..#.....",
        "########", "....#...", ".....#..", "......#."],                # shingles
    32: ["#...#...", ".#.#.#.#", "..#...#.", ".#.#.#.#",
        "#...#...", ".#.#.#.#", "..#...#.", ".#.#.#.#"],                # trellis
    33: ["#.......", "##......", "###.....", "####....",
        "#####...", "######..", "#######.", "########"],                # triangles
    34: ["#.#.....", ".#......", "#.#.....", "........",
        ".....#.#", "......#.", ".....#.#", "........"],                # small stars
    35: ["###.....", "#.#.....", "###.....", "........",
        "....###.", "....#.#.", "....###.", "........"],                # squares
}

# Cells that strip 7373 draws at half the period.
FINE_CELLS = {3, 14} | set(range(18, 36))


def full_cell(tile):
    h, w = len(tile), len(tile[0])
    assert all(len(r) == w for r in tile) and CELL % w == 0 and CELL % h == 0, tile
    return [[tile[y % h][x % w] == "#" for x in range(CELL)] for y in range(CELL)]


def halved(tile):
    """The tile at half size: a 2 x 2 block is black when two or more of its
    pixels are, so thin lines survive."""
    cell = full_cell(tile)
    small = []
    for y in range(0, 8, 2):
        row = ""
        for x in range(0, 8, 2):
            n = cell[y][x] + cell[y][x + 1] + cell[y + 1][x] + cell[y + 1][x + 1]
            row += "#" if n >= 2 else "."
        small.append(row)
    return small


def cell_picture(k, fine):
    if k == 0:
        return [[True] * CELL for _ in range(CELL)]
    tile = TILES.get(k)
    if tile is None:
        return [[False] * CELL for _ in range(CELL)]
    if fine and k in FINE_CELLS:
        tile = halved(tile)
    return full_cell(tile)


def strip(fine):
    px = [[False] * WIDTH for _ in range(HEIGHT)]
    for k in range(CELLS):
        pic = cell_picture(k, fine)
        ox, oy = PITCH * (k % 10), PITCH * (k // 10)
        for y in range(CELL):
            for x in range(CELL):
                px[oy + y][ox + x] = pic[y][x]
    return px


def bmp_bytes(px):
    stride = ((WIDTH + 31) // 32) * 4
    rows = bytearray()
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up
        row = bytearray(stride)
        for x in range(WIDTH):
            if not px[y][x]:  # white is index 1
                row[x >> 3] |= 0x80 >> (x & 7)
        rows += row
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 1, 0, len(rows), 3780, 3780, 2, 2)
    head = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    return head + info + palette + bytes(rows)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    standard = bmp_bytes(strip(False))
    (out / "pattern7300.bmp").write_bytes(standard)
    (out / "pattern7374.bmp").write_bytes(standard)
    (out / "pattern7373.bmp").write_bytes(bmp_bytes(strip(True)))


if __name__ == "__main__":
    main()
