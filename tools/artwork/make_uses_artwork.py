#!/usr/bin/python3
"""Writes the start menu's pictures into the application folder's USES
folder as 24-bit BMP files. The window takes its client size from the
background and each button its size from its picture, so the sizes here
follow the places the start menu puts its buttons at:

  bg.bmp               the whole face, 800 x 600: the title band, the
                       captions of the rows and the frame of the news list
                       (the list itself sits at 29,504 - 627,569);
  01.bmp ... 14.bmp    a purpose button, 80 x 90, for every purpose whose
                       name text NN.txt is in the folder (a purpose without
                       a name gets no picture, so the menu shows no button);
  op, hl, dl, ed       open a file, help, the how-to page, quit: 150 x 74
                       in the right column;
  sl                   choose a paper, 300 x 48;
  sh                   search, 96 x 26, beside the search box;
  NN_.bmp, op_.bmp ... the same button while it has the focus (lit).

    make_uses_artwork.py USES_FOLDER

The purpose names are read from USES_FOLDER/NN.txt (Shift-JIS, first line),
which the paper tool writes. Uses Pillow and the IPA Gothic font of the
system (Debian's fonts-ipafont).
"""
import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

FONT = '/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf'
INK = (40, 52, 84)
ACCENT = (214, 92, 48)
PAPER = (252, 250, 244)
SKY = (214, 231, 246)
FACE = (255, 255, 255)
LIT = (255, 240, 226)
EDGE = (150, 164, 190)

# Purposes with a button in the start menu (12 has none).
PURPOSES = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14]


def font(size):
    try:
        return ImageFont.truetype(FONT, size)
    except OSError:
        return ImageFont.load_default()


def centred(d, box, text, f, fill):
    x0, y0, x1, y1 = box
    w = d.textlength(text, font=f)
    d.text(((x0 + x1 - w) / 2, y0), text, font=f, fill=fill)


def kind_of(ch):
    """Katakana, latin or other (kanji, kana): a word is a run of one kind."""
    if '\u30a0' <= ch <= '\u30ff':
        return 'katakana'
    if ch.isascii():
        return 'latin'
    return 'other'


def fit_lines(d, text, f, width):
    """The text in lines no wider than width, at most two, never cutting a
    word: one line when it fits, else two broken after a middle dot or
    between kinds of characters; None when no such break fits."""
    if d.textlength(text, font=f) <= width:
        return [text]
    breaks = [i + 1 for i, ch in enumerate(text[:-1]) if ch in '・／/ ']
    if not breaks:
        # Between a run of one kind of characters and the next, never
        # inside a run.
        breaks = [i for i in range(1, len(text)) if kind_of(text[i - 1]) != kind_of(text[i])]
    # The break that leaves the two lines closest in length.
    for i in sorted(breaks, key=lambda i: abs(len(text) - 2 * i)):
        lines = [text[:i].rstrip(), text[i:].lstrip()]
        if all(d.textlength(line, font=f) <= width for line in lines):
            return lines
    return None


def caption_lines(d, text, width):
    """The font and lines a button caption shows whole in: the usual size
    when it fits there, else a smaller one."""
    for size in (11, 10, 9, 8):
        f = font(size)
        lines = fit_lines(d, text, f, width)
        if lines:
            return f, lines
    f = font(8)
    return f, [text]


def background():
    im = Image.new('RGB', (800, 600), PAPER)
    d = ImageDraw.Draw(im)
    for y in range(600):
        t = min(1.0, y / 420)
        d.line((0, y, 799, y), fill=tuple(int(a + (b - a) * t) for a, b in zip(SKY, PAPER)))
    # The title band with a little sheet of labels.
    d.rectangle((0, 0, 799, 112), fill=INK)
    d.rectangle((24, 18, 92, 98), fill=FACE, outline=ACCENT, width=2)
    for r in range(4):
        for c in range(2):
            x0, y0 = 30 + c * 31, 24 + r * 18
            d.rounded_rectangle((x0, y0, x0 + 25, y0 + 13), radius=3, fill=LIT, outline=ACCENT)
    d.text((112, 22), 'Lumora', font=font(44), fill=FACE)
    d.text((116, 76), 'ラベル・シール・カードを作りましょう', font=font(16), fill=SKY)
    # Row captions.
    d.text((30, 150), '用紙を選ぶ', font=font(15), fill=INK)
    d.text((340, 158), '品番・用紙名で検索', font=font(13), fill=INK)
    d.text((30, 236), '目的から選ぶ', font=font(15), fill=INK)
    d.line((30, 256, 608, 256), fill=EDGE)
    # The news list's frame and caption.
    d.text((29, 482), 'お知らせ', font=font(14), fill=INK)
    d.rectangle((26, 501, 630, 572), fill=FACE, outline=EDGE)
    return im


def purpose_icon(d, n, box, ink):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) // 2, (y0 + y1) // 2
    if n == 4:  # a disc
        d.ellipse((cx - 20, cy - 20, cx + 20, cy + 20), outline=ink, width=2)
        d.ellipse((cx - 5, cy - 5, cx + 5, cy + 5), outline=ink, width=2)
    elif n == 2:  # a card
        d.rounded_rectangle((cx - 24, cy - 15, cx + 24, cy + 15), radius=3, outline=ink, width=2)
        d.line((cx - 16, cy - 4, cx + 10, cy - 4), fill=ink, width=2)
        d.line((cx - 16, cy + 5, cx + 4, cy + 5), fill=ink, width=2)
    elif n == 3:  # a name tag with its clip
        d.rounded_rectangle((cx - 22, cy - 12, cx + 22, cy + 18), radius=4, outline=ink, width=2)
        d.rectangle((cx - 7, cy - 20, cx + 7, cy - 12), outline=ink, width=2)
        d.line((cx - 12, cy + 4, cx + 12, cy + 4), fill=ink, width=2)
    elif n == 5:  # a postcard with its stamp
        d.rectangle((cx - 17, cy - 22, cx + 17, cy + 22), outline=ink, width=2)
        d.rectangle((cx + 4, cy - 18, cx + 13, cy - 8), outline=ink, width=1)
    elif n == 6:  # a whole sheet
        d.rectangle((cx - 16, cy - 22, cx + 16, cy + 22), fill=LIT, outline=ink, width=2)
    else:  # labels in a grid
        for r in range(3):
            for c in range(2):
                x, y = cx - 18 + c * 20, cy - 20 + r * 14
                d.rounded_rectangle((x, y, x + 16, y + 10), radius=2, outline=ink, width=1)


def purpose_button(n, name, lit):
    im = Image.new('RGB', (80, 90), PAPER)
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((1, 1, 78, 88), radius=8, fill=LIT if lit else FACE,
                        outline=ACCENT if lit else EDGE, width=2 if lit else 1)
    purpose_icon(d, n, (10, 6, 70, 56), ACCENT if lit else INK)
    f, lines = caption_lines(d, name, 72)
    top = 60 if len(lines) == 2 else 66
    for i, line in enumerate(lines):
        centred(d, (0, top + i * 13, 80, 0), line, f, INK)
    return im


def wide_button(size, text, mark, lit):
    w, h = size
    im = Image.new('RGB', size, PAPER)
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((1, 1, w - 2, h - 2), radius=min(10, h // 3), fill=LIT if lit else FACE,
                        outline=ACCENT if lit else EDGE, width=2 if lit else 1)
    ink = ACCENT if lit else INK
    f = font(15 if h > 40 else 13)
    if mark and h >= 40:
        r = min(16, h // 2 - 6)
        d.ellipse((28 - r, h // 2 - r, 28 + r, h // 2 + r), fill=ink)
        centred(d, (12, h // 2 - 11, 44, 0), mark, font(18), FACE)
        tw = d.textlength(text, font=f)
        d.text((52 + (w - 60 - tw) / 2, h // 2 - 9), text, font=f, fill=INK)
    else:
        centred(d, (0, h // 2 - 8, w, 0), text, f, ink)
    return im


SIDE = [
    ('op', (150, 74), 'ファイルを開く', '開'),
    ('hl', (150, 74), 'ヘルプ', '?'),
    ('dl', (150, 74), '使い方ガイド', 'i'),
    ('ed', (150, 74), '終了', '×'),
    ('sl', (300, 48), '用紙を選んで作成する', '紙'),
    ('sh', (96, 26), '検索', ''),
]


def purpose_name(folder, n):
    path = folder / f'{n:02d}.txt'
    try:
        raw = path.read_bytes()
    except OSError:
        return None
    line = raw.split(b'\n', 1)[0].rstrip(b'\r')[:255]
    name = line.decode('cp932', errors='replace').strip()
    return name or None


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else '.')
    out.mkdir(parents=True, exist_ok=True)
    background().save(out / 'bg.bmp')
    for n in PURPOSES:
        name = purpose_name(out, n)
        if name is None:
            continue
        purpose_button(n, name, False).save(out / f'{n:02d}.bmp')
        purpose_button(n, name, True).save(out / f'{n:02d}_.bmp')
    for base, size, text, mark in SIDE:
        wide_button(size, text, mark, False).save(out / f'{base}.bmp')
        wide_button(size, text, mark, True).save(out / f'{base}_.bmp')


if __name__ == '__main__':
    main()
