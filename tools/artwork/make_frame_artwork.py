#!/usr/bin/python3
"""Writes the pictures of the program's frame as 24-bit BMP files:

  splash121.bmp      the splash and About picture, 296 x 126; the version is
                     drawn over it at run time, 90 pixels down;
  toolbar100.bmp     the main toolbar's 13 images of 16 x 15 side by side on
                     light grey (the toolbar's transparent colour);
  previewbar134.bmp  the print preview's toolbar: 5 images of 16 x 17
                     (previous, next, zoom in, zoom out, close);
  guidebg491.bmp     the guide bar's background tile, 32 x 32;
  guide623.bmp ...   the guide bar's buttons, 85 x 48 each: a normal and a
  guide642.bmp       "current" picture per step (the current one lit).

    make_frame_artwork.py OUTPUT_FOLDER

Uses Pillow and the IPA Gothic font of the system (Debian's fonts-ipafont).
"""
import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

FONT = '/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf'
INK = (40, 52, 84)
ACCENT = (214, 92, 48)
PAPER = (252, 250, 244)
SKY = (214, 231, 246)
GREY = (192, 192, 192)


def font(size):
    try:
        return ImageFont.truetype(FONT, size)
    except OSError:
        return ImageFont.load_default()


def label_sheet(d, x, y, cols, rows, w, h, gap, fill, outline):
    for r in range(rows):
        for c in range(cols):
            x0, y0 = x + c * (w + gap), y + r * (h + gap)
            d.rounded_rectangle((x0, y0, x0 + w, y0 + h), radius=3, fill=fill, outline=outline)


def splash():
    im = Image.new('RGB', (296, 126), PAPER)
    d = ImageDraw.Draw(im)
    for y in range(126):
        t = y / 125
        d.line((0, y, 295, y), fill=tuple(int(a + (b - a) * t) for a, b in zip(SKY, PAPER)))
    # A sheet of labels leaning into the picture.
    d.rectangle((14, 14, 86, 112), fill=(255, 255, 255), outline=INK)
    label_sheet(d, 20, 20, 2, 5, 29, 15, 4, (255, 244, 228), ACCENT)
    d.ellipse((248, 76, 286, 114), outline=INK, width=2)
    d.ellipse((262, 90, 272, 100), outline=INK, width=2)
    d.text((104, 26), 'Lumora', font=font(40), fill=INK)
    d.text((106, 72), 'ラベル・シール・カード作成', font=font(13), fill=ACCENT)
    return im


def toolbar():
    names = ['undo', 'redo', 'zoomin', 'zoomout', 'whole', 'vertical', 'group', 'ungroup',
             'lock', 'unlock', 'paper', 'setting', 'link']
    im = Image.new('RGB', (16 * len(names), 15), GREY)
    d = ImageDraw.Draw(im)
    for i, name in enumerate(names):
        x = 16 * i
        if name in ('undo', 'redo'):
            a, b = (x + 12, x + 4) if name == 'undo' else (x + 3, x + 11)
            d.arc((x + 3, 3, x + 12, 12), 200, 340 if name == 'undo' else 200, fill=INK)
            d.line((x + 3, 8, x + 12, 8), fill=INK)
            d.polygon([(b, 4), (b, 12), (b - 3 if name == 'undo' else b + 3, 8)], fill=ACCENT)
        elif name in ('zoomin', 'zoomout'):
            d.ellipse((x + 2, 2, x + 10, 10), outline=INK)
            d.line((x + 9, 9, x + 14, 14), fill=INK, width=2)
            d.line((x + 4, 6, x + 8, 6), fill=ACCENT)
            if name == 'zoomin':
                d.line((x + 6, 4, x + 6, 8), fill=ACCENT)
        elif name == 'whole':
            d.rectangle((x + 2, 2, x + 13, 12), outline=INK)
            d.rectangle((x + 5, 5, x + 10, 9), fill=ACCENT)
        elif name == 'vertical':
            d.text((x + 1, 0), 'A', font=font(10), fill=INK)
            d.text((x + 8, 4), 'あ', font=font(8), fill=ACCENT)
        elif name in ('group', 'ungroup'):
            d.rectangle((x + 2, 2, x + 8, 8), outline=INK)
            d.ellipse((x + 6, 6, x + 13, 13), outline=ACCENT)
            if name == 'group':
                d.rectangle((x + 1, 1, x + 14, 14), outline=INK)
        elif name in ('lock', 'unlock'):
            d.rectangle((x + 3, 7, x + 12, 13), fill=INK)
            if name == 'lock':
                d.arc((x + 4, 2, x + 11, 11), 180, 360, fill=INK)
            else:
                d.arc((x + 7, 1, x + 14, 10), 180, 330, fill=INK)
        elif name == 'paper':
            label_sheet(d, x + 2, 2, 2, 3, 5, 3, 1, (255, 255, 255), INK)
        elif name == 'setting':
            d.rectangle((x + 1, 1, x + 6, 13), fill=SKY, outline=INK)
            d.rectangle((x + 7, 1, x + 14, 13), outline=INK)
        elif name == 'link':
            d.ellipse((x + 1, 5, x + 8, 10), outline=INK)
            d.ellipse((x + 7, 5, x + 14, 10), outline=ACCENT)
    return im


def preview_toolbar():
    im = Image.new('RGB', (16 * 5, 17), GREY)
    d = ImageDraw.Draw(im)
    # previous and next page: a sheet with an arrow
    for i, left in ((0, True), (1, False)):
        x = 16 * i
        d.rectangle((x + 3, 2, x + 12, 14), fill=PAPER, outline=INK)
        if left:
            d.polygon([(x + 5, 8), (x + 10, 4), (x + 10, 12)], fill=ACCENT)
        else:
            d.polygon([(x + 10, 8), (x + 5, 4), (x + 5, 12)], fill=ACCENT)
    for i, plus in ((2, True), (3, False)):
        x = 16 * i
        d.ellipse((x + 2, 2, x + 10, 10), outline=INK)
        d.line((x + 9, 9, x + 14, 14), fill=INK, width=2)
        d.line((x + 4, 6, x + 8, 6), fill=ACCENT)
        if plus:
            d.line((x + 6, 4, x + 6, 8), fill=ACCENT)
    x = 16 * 4
    d.line((x + 3, 3, x + 12, 13), fill=INK, width=2)
    d.line((x + 12, 3, x + 3, 13), fill=INK, width=2)
    return im


def guide_background():
    im = Image.new('RGB', (32, 32), (226, 234, 242))
    d = ImageDraw.Draw(im)
    for i in range(0, 32, 8):
        d.point((i, i), fill=(210, 222, 234))
        d.point((31 - i, i), fill=(210, 222, 234))
    return im


# (command, normal id, current id, text) of the guide bar's buttons.
GUIDE = [
    (1847, 631, 624, 'メニュー'),
    (1844, 627, 628, '全面操作'),
    (1994, 625, 626, '背景'),
    (1995, 629, 630, '文字'),
    (1996, 623, 632, '画像'),
    (1997, 633, 634, '線や図形'),
    (1993, 635, 636, '配置'),
    (1845, 637, 639, '保存'),
    (1846, 640, 641, '印刷'),
    (1852, 642, 638, 'リンク'),
]


def guide_button(text, current, index):
    im = Image.new('RGB', (85, 48), (226, 234, 242))
    d = ImageDraw.Draw(im)
    face = (255, 236, 200) if current else (250, 252, 255)
    edge = ACCENT if current else (128, 146, 170)
    d.rounded_rectangle((2, 2, 82, 45), radius=7, fill=face, outline=edge, width=2 if current else 1)
    # The step number in a disc, the step's name beside it.
    d.ellipse((7, 13, 27, 33), fill=edge)
    number = str(index) if index else '★'
    w = d.textlength(number, font=font(13))
    d.text((17 - w / 2, 15), number, font=font(13), fill=(255, 255, 255))
    f = font(12 if len(text) <= 3 else 11)
    w = d.textlength(text, font=f)
    d.text((56 - w / 2, 16), text, font=f, fill=INK)
    return im


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else '.')
    out.mkdir(parents=True, exist_ok=True)
    splash().save(out / 'splash121.bmp')
    toolbar().save(out / 'toolbar100.bmp')
    preview_toolbar().save(out / 'previewbar134.bmp')
    guide_background().save(out / 'guidebg491.bmp')
    for index, (_, normal, current, text) in enumerate(GUIDE):
        guide_button(text, False, index).save(out / f'guide{normal}.bmp')
        guide_button(text, True, index).save(out / f'guide{current}.bmp')


if __name__ == '__main__':
    main()
