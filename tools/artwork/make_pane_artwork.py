#!/usr/bin/python3
"""Writes the button pictures of the two layout panes as 16 x 16 BMP files on
the light grey that the bitmap loader turns into the button face:

  sheet-layout pane:  535 copy to all, 536 copy to the row, 537 copy to the
                      column, 538 copy to the clipboard, 653 paste;
  label-layout pane:  548 553 549 547 align left, right, top, bottom,
                      552 546 centre across and down, 551 550 distribute
                      across and down, 598 596 599 595 to front, forward,
                      backward, to back, 601 600 group and ungroup,
                      597 594 lock and unlock;
  file-preview pages: 545 up one folder, 544 543 542 five, two and four
                      thumbnail columns.

    make_pane_artwork.py OUTPUT_FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_control_artwork import Canvas  # noqa: E402

FACE = (192, 192, 192)
INK = (0, 0, 0)
BLUE = (40, 90, 200)
PALE = (150, 180, 230)
WHITE = (255, 255, 255)


def boxes(cells):
    c = Canvas(16, 16, FACE)
    for x, y in cells:
        c.rect(x, y, x + 3, y + 3, BLUE, fill=True)
        c.rect(x, y, x + 3, y + 3, INK)
    return c


def clipboard(paste):
    c = Canvas(16, 16, FACE)
    c.rect(2, 2, 11, 14, INK)
    c.rect(3, 3, 10, 13, (200, 160, 90), fill=True)
    c.rect(5, 1, 8, 3, INK, fill=True)
    c.rect(7 if paste else 6, 6, 14, 15, WHITE, fill=True)
    c.rect(7 if paste else 6, 6, 14, 15, INK)
    for y in (8, 10, 12):
        c.line(9 if paste else 8, y, 12, y, BLUE)
    return c


def align(edge):
    c = Canvas(16, 16, FACE)
    across = edge in ('left', 'right', 'hcentre')
    if across:
        x = {'left': 2, 'right': 13, 'hcentre': 8}[edge]
        c.line(x, 1, x, 14, INK)
        for y0, length in ((3, 9), (9, 6)):
            x0 = {'left': 3, 'right': 13 - length, 'hcentre': 8 - length // 2}[edge]
            c.rect(x0, y0, x0 + length - 1, y0 + 3, BLUE, fill=True)
    else:
        y = {'top': 2, 'bottom': 13, 'vcentre': 8}[edge]
        c.line(1, y, 14, y, INK)
        for x0, length in ((3, 9), (9, 6)):
            y0 = {'top': 3, 'bottom': 13 - length, 'vcentre': 8 - length // 2}[edge]
            c.rect(x0, y0, x0 + 3, y0 + length - 1, BLUE, fill=True)
    return c


def distribute(across):
    c = Canvas(16, 16, FACE)
    for i in range(3):
        p = 1 + i * 5
        if across:
            c.rect(p, 4, p + 3, 11, BLUE, fill=True)
        else:
            c.rect(4, p, 11, p + 3, BLUE, fill=True)
    return c


def stack(front, all_the_way):
    # Two overlapping squares; the one that moves is the blue one.
    c = Canvas(16, 16, FACE)
    back, top = ((1, 1), (6, 6)) if front else ((6, 6), (1, 1))
    order = [(top, PALE), (back, BLUE)] if front else [(back, BLUE), (top, PALE)]
    for (x, y), colour in order:
        c.rect(x, y, x + 8, y + 8, colour, fill=True)
        c.rect(x, y, x + 8, y + 8, INK)
    if all_the_way:
        c.line(13, 1, 14, 1, INK)
        c.line(14, 1, 14, 2, INK)
    return c


def group(joined):
    c = Canvas(16, 16, FACE)
    c.rect(2, 3, 6, 7, BLUE, fill=True)
    c.rect(9, 8, 13, 12, BLUE, fill=True)
    if joined:
        for i in range(0, 16, 2):
            c.set(i, 0, INK)
            c.set(i, 15, INK)
            c.set(0, i, INK)
            c.set(15, i, INK)
    return c


def lock(closed):
    c = Canvas(16, 16, FACE)
    c.rect(3, 8, 12, 14, (200, 160, 60), fill=True)
    c.rect(3, 8, 12, 14, INK)
    c.ellipse(7.5, 6, 3, 4, INK)
    c.rect(4, 6, 11, 7, FACE, fill=True)
    if closed:
        c.line(4, 5, 4, 7, INK)
        c.line(11, 5, 11, 7, INK)
    else:
        c.line(11, 5, 11, 7, INK)
        c.rect(3, 4, 5, 7, FACE, fill=True)
    c.rect(7, 10, 8, 12, INK, fill=True)
    return c


def columns(count):
    c = Canvas(16, 16, FACE)
    cell = 14 // count
    for i in range(count):
        x = 1 + i * cell
        c.rect(x, 3, x + cell - 2, 12, PALE, fill=True)
        c.rect(x, 3, x + cell - 2, 12, INK)
    return c


def up_folder():
    c = Canvas(16, 16, FACE)
    c.rect(1, 5, 14, 14, (230, 200, 90), fill=True)
    c.rect(1, 5, 14, 14, INK)
    c.rect(1, 3, 6, 5, INK)
    c.rect(7, 7, 8, 12, INK, fill=True)
    c.rect(5, 8, 10, 8, INK, fill=True)
    c.rect(6, 7, 9, 7, INK, fill=True)
    return c


PICTURES = {
    545: up_folder,
    544: lambda: columns(5),
    542: lambda: columns(4),
    543: lambda: columns(2),
    535: lambda: boxes([(x, y) for x in (1, 6, 11) for y in (1, 6, 11)]),
    536: lambda: boxes([(1, 6), (6, 6), (11, 6)]),
    537: lambda: boxes([(6, 1), (6, 6), (6, 11)]),
    538: lambda: clipboard(False),
    653: lambda: clipboard(True),
    548: lambda: align('left'),
    553: lambda: align('right'),
    552: lambda: align('hcentre'),
    549: lambda: align('top'),
    547: lambda: align('bottom'),
    546: lambda: align('vcentre'),
    551: lambda: distribute(True),
    550: lambda: distribute(False),
    598: lambda: stack(True, True),
    596: lambda: stack(True, False),
    599: lambda: stack(False, False),
    595: lambda: stack(False, True),
    601: lambda: group(True),
    600: lambda: group(False),
    597: lambda: lock(True),
    594: lambda: lock(False),
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for number, make in PICTURES.items():
        with open(os.path.join(out, 'pane%d.bmp' % number), 'wb') as f:
            f.write(make().bmp())


if __name__ == '__main__':
    main()
