#!/usr/bin/python3
"""Writes the pictures of the effect-text pages, the print pane, the picture
and template panes, the file dialogs and the merge grid as BMP and ICO files
on the light grey that the bitmap loader turns into the button face:

  338 339   shadow off / on (a letter, then the letter with its shadow);
  340-343   the four shadow kinds, 39 x 33, raised: flat, stacked, sheared,
            sheared both ways; 359-362 the same pressed;
  344 345   edging off / on;
  346 347 348  solid, gradation and pattern fills;
  371 372   3-D off / on (a flat letter, an extruded one);
  400       the file dialogs' help button: a question mark;
  532 533 534  the print pane's design buttons: print or skip per design,
            one design on every label, turn a design half round;
  558 559 560  the background page's whole, centred and tiled pictures;
  684 689   the driver table and print buttons;
  702       the template gallery button: a globe over a sheet;
  9204      the template page's paste button: a sheet with an arrow
            pointing on towards the label;
  467 468   the merge grid's print flag icons: not printed, printed.

    make_page_artwork.py OUTPUT_FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_control_artwork import Canvas  # noqa: E402

FACE = (192, 192, 192)
INK = (0, 0, 0)
GREY = (128, 128, 128)
WHITE = (255, 255, 255)
BLUE = (40, 90, 200)
PALE = (150, 180, 230)
RED = (200, 30, 30)
GREEN = (20, 140, 60)
MAGENTA = (255, 0, 255)

# A bold capital A, 9 x 11.
LETTER_A = [
    "...###...",
    "...###...",
    "..##.##..",
    "..##.##..",
    ".##...##.",
    ".##...##.",
    ".#######.",
    "##.....##",
    "##.....##",
    "##.....##",
    "##.....##",
]


def letter(c, x, y, colour):
    c.glyphs(x, y, LETTER_A, colour)


def raised(c, pressed):
    """The frame of a picture button that draws its own frame."""
    w, h = c.w - 1, c.h - 1
    light, dark = (WHITE, GREY) if not pressed else (GREY, WHITE)
    c.line(0, 0, w, 0, light)
    c.line(0, 0, 0, h, light)
    c.line(0, h, w, h, INK if not pressed else WHITE)
    c.line(w, 0, w, h, INK if not pressed else WHITE)
    c.line(1, h - 1, w - 1, h - 1, dark)
    c.line(w - 1, 1, w - 1, h - 1, dark)


def shadow_switch(on):
    c = Canvas(32, 18, FACE)
    if on:
        letter(c, 13, 5, GREY)
    letter(c, 11, 3, INK)
    return c


def shadow_kind(kind, pressed):
    c = Canvas(39, 33, FACE)
    d = 1 if pressed else 0
    x, y = 14 + d, 10 + d
    if kind == 1:      # flat: one offset copy
        letter(c, x + 3, y + 3, GREY)
    elif kind == 2:    # stacked: copies step by step behind the letter
        for k in (4, 3, 2, 1):
            letter(c, x + k, y + k, GREY)
    elif kind == 3:    # sheared: the shadow leans to the right on the ground
        for row, line in enumerate(reversed(LETTER_A)):
            for col, ch in enumerate(line):
                if ch == '#':
                    c.set(x + col + row, y + 10 + row // 3, GREY)
                    c.set(x + col + row + 1, y + 10 + row // 3, GREY)
    else:              # both ways: one shadow to each side
        for sign in (1, -1):
            for row, line in enumerate(reversed(LETTER_A)):
                for col, ch in enumerate(line):
                    if ch == '#':
                        c.set(x + col + sign * row, y + 10 + row // 3, GREY)
    letter(c, x, y, INK)
    raised(c, pressed)
    return c


def edging(on):
    c = Canvas(32, 18, FACE)
    if on:
        for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1), (-1, -1), (1, 1), (1, -1), (-1, 1)):
            letter(c, 11 + dx, 3 + dy, BLUE)
        letter(c, 11, 3, WHITE)
    else:
        letter(c, 11, 3, INK)
    return c


def fill(kind):
    c = Canvas(32, 18, FACE)
    for row, line in enumerate(LETTER_A):
        for col, ch in enumerate(line):
            if ch != '#':
                continue
            x, y = 11 + col, 3 + row
            if kind == 'solid':
                colour = RED
            elif kind == 'grad':
                t = row / 10
                colour = (round(40 + 200 * t), round(90 + 60 * t), round(200 - 150 * t))
            else:
                colour = INK if (x + y) % 3 == 0 else WHITE
            c.set(x, y, colour)
    return c


def solid3d(on):
    c = Canvas(32, 18, FACE)
    if on:
        for k in (3, 2, 1):
            letter(c, 11 + k, 3 - k + 3, GREY)
        letter(c, 11, 6, BLUE)
    else:
        letter(c, 11, 4, BLUE)
    return c


QUESTION = [
    ".####.",
    "##..##",
    "....##",
    "...##.",
    "..##..",
    "..##..",
    "......",
    "..##..",
]


def help_button():
    c = Canvas(16, 16, FACE)
    c.ellipse(7.5, 7.5, 7, 7, BLUE, fill=True)
    c.glyphs(5, 4, QUESTION, WHITE)
    return c


def sheet(c, x0, y0, x1, y1):
    c.rect(x0, y0, x1, y1, WHITE, fill=True)
    c.rect(x0, y0, x1, y1, INK)


def design_print():
    """Print or skip per design: two labels, one ticked, one crossed."""
    c = Canvas(24, 24, FACE)
    sheet(c, 2, 2, 21, 21)
    c.rect(4, 4, 19, 11, PALE, fill=True)
    c.rect(4, 13, 19, 19, PALE, fill=True)
    for i, (x, y) in enumerate(((7, 9), (8, 10), (9, 9), (10, 8), (11, 7), (12, 6))):
        c.set(x, y, GREEN)
        c.set(x, y - 1, GREEN)
    for k in range(5):
        c.set(9 + k, 14 + k, RED)
        c.set(13 - k, 14 + k, RED)
    return c


def design_all():
    """One design on every label: four labels with the same mark."""
    c = Canvas(24, 24, FACE)
    sheet(c, 2, 2, 21, 21)
    for x, y in ((4, 4), (13, 4), (4, 13), (13, 13)):
        c.rect(x, y, x + 6, y + 6, PALE, fill=True)
        c.rect(x + 2, y + 2, x + 4, y + 4, BLUE, fill=True)
    return c


def design_turn():
    """Half a turn: a label and a round arrow."""
    c = Canvas(24, 24, FACE)
    sheet(c, 4, 6, 19, 17)
    c.ellipse(11.5, 11.5, 6, 4, BLUE)
    for k in range(4):
        c.line(17 - k, 9 + k - 3, 17 + 3 - k, 9 + k - 3, BLUE)
    c.rect(6, 8, 8, 10, INK, fill=True)
    return c


def mountains(c, x0, y0, x1, y1):
    """A small landscape in the box: the picture the background shows."""
    c.rect(x0, y0, x1, y1, PALE, fill=True)
    w, h = x1 - x0, y1 - y0
    c.line(x0, y1, x0 + w * 2 // 5, y0 + h // 3, GREEN)
    c.line(x0 + w * 2 // 5, y0 + h // 3, x0 + w * 3 // 5, y0 + h * 2 // 3, GREEN)
    c.line(x0 + w * 3 // 5, y0 + h * 2 // 3, x1, y0 + 1, GREEN)


def picture_mode(kind):
    c = Canvas(24, 16, FACE)
    sheet(c, 0, 0, 23, 15)
    if kind == 'whole':
        mountains(c, 2, 2, 21, 13)
    elif kind == 'centre':
        mountains(c, 8, 5, 15, 10)
    else:
        for x in (2, 9, 16):
            for y in (2, 9):
                mountains(c, x, y, x + 5, y + 4)
    return c


def printer(table):
    c = Canvas(16, 16, FACE)
    if table:
        sheet(c, 2, 1, 13, 14)
        for y in (4, 7, 10):
            c.line(4, y, 11, y, BLUE)
        c.line(7, 3, 7, 12, GREY)
    else:
        sheet(c, 4, 1, 11, 6)
        c.rect(1, 6, 14, 12, GREY, fill=True)
        c.rect(1, 6, 14, 12, INK)
        sheet(c, 4, 10, 11, 15)
        c.set(12, 8, GREEN)
    return c


def gallery():
    c = Canvas(16, 16, FACE)
    sheet(c, 1, 4, 10, 15)
    c.ellipse(10.5, 5.5, 5, 5, BLUE, fill=True)
    c.ellipse(10.5, 5.5, 5, 5, INK)
    c.line(10, 1, 10, 10, PALE)
    c.line(6, 5, 15, 5, PALE)
    return c


def paste_template():
    """A template sheet, its design, and an arrow carrying it on to the label."""
    c = Canvas(16, 16, FACE)
    sheet(c, 0, 2, 8, 13)
    c.rect(2, 4, 6, 6, PALE, fill=True)
    c.line(2, 8, 6, 8, GREY)
    c.line(2, 10, 5, 10, GREY)
    c.rect(8, 7, 11, 8, GREEN, fill=True)
    for i in range(4):
        c.line(12 + i, 4 + i, 12 + i, 11 - i, GREEN)
    return c


def print_flag(printed):
    c = Canvas(16, 16, MAGENTA)
    c.rect(2, 2, 13, 13, WHITE, fill=True)
    c.rect(2, 2, 13, 13, GREY)
    if printed:
        for x, y in ((4, 8), (5, 9), (6, 10), (7, 9), (8, 8), (9, 7), (10, 6), (11, 5)):
            c.rect(x, y - 1, x, y, GREEN, fill=True)
    else:
        c.line(5, 8, 10, 8, GREY)
    return c


BITMAPS = {
    338: lambda: shadow_switch(False),
    339: lambda: shadow_switch(True),
    344: lambda: edging(False),
    345: lambda: edging(True),
    346: lambda: fill('solid'),
    347: lambda: fill('grad'),
    348: lambda: fill('pattern'),
    371: lambda: solid3d(False),
    372: lambda: solid3d(True),
    400: help_button,
    532: design_print,
    533: design_all,
    534: design_turn,
    558: lambda: picture_mode('whole'),
    559: lambda: picture_mode('centre'),
    560: lambda: picture_mode('tiled'),
    684: lambda: printer(True),
    689: lambda: printer(False),
    702: gallery,
    9204: paste_template,
}
for _kind in range(1, 5):
    BITMAPS[339 + _kind] = (lambda k: lambda: shadow_kind(k, False))(_kind)
    BITMAPS[358 + _kind] = (lambda k: lambda: shadow_kind(k, True))(_kind)

ICONS = {
    467: lambda: print_flag(False),
    468: lambda: print_flag(True),
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for number, make in sorted(BITMAPS.items()):
        with open(os.path.join(out, 'page%d.bmp' % number), 'wb') as f:
            f.write(make().bmp())
    for number, make in sorted(ICONS.items()):
        with open(os.path.join(out, 'flag%d.ico' % number), 'wb') as f:
            f.write(make().ico(MAGENTA))


if __name__ == '__main__':
    main()
