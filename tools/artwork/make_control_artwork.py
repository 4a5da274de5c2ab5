#!/usr/bin/python3
"""Writes the pictures of the controls as BMP and ICO files:

  dial303.bmp    the angle dial's face, 64 x 64, in the three key colours
                 (cyan = background, white = face, grey = rim and ticks);
  kinds602.bmp   twelve 16 x 16 object-kind icons side by side on magenta;
  help685.bmp    the flat HELP button, 36 x 16;
  angle429.ico   the angle pane's icon, 16 x 16;
  mouse430.ico   the mouse-position pane's icon, 16 x 16;
  pos427.ico     the position pair's icon of the size bar, 16 x 16;
  size428.ico    the size pair's icon of the size bar, 16 x 16;
  catalog9202.bmp the paper dialog's online-catalogue button, 16 x 16: a
                 globe over an open book, on the button face.

    make_control_artwork.py OUTPUT_FOLDER
"""
import math
import struct
import sys
from pathlib import Path

CYAN, WHITE, GREY = (0, 255, 255), (255, 255, 255), (128, 128, 128)
MAGENTA, BLACK = (255, 0, 255), (0, 0, 0)


class Canvas:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c, fill=False):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if fill or x in (x0, x1) or y in (y0, y1):
                    self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def ellipse(self, cx, cy, rx, ry, c, fill=False):
        for y in range(self.h):
            for x in range(self.w):
                d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 if rx and ry else 9
                if (fill and d <= 1.0) or (not fill and abs(math.sqrt(d) - 1) * min(rx, ry) < 0.5):
                    self.set(x, y, c)

    def glyphs(self, x, y, rows, c):
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch == '#':
                    self.set(x + dx, y + dy, c)

    def bmp(self):
        stride = (self.w * 3 + 3) & ~3
        rows = b''
        for y in reversed(range(self.h)):
            row = b''.join(bytes((b, g, r)) for (r, g, b) in self.px[y])
            rows += row + b'\0' * (stride - len(row))
        info = struct.pack('<IiiHHIIiiII', 40, self.w, self.h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
        head = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(rows), 0, 0, 14 + len(info))
        return head + info + rows

    def ico(self, transparent):
        xor = b''
        mask = b''
        for y in reversed(range(self.h)):
            bits = 0
            for x in range(self.w):
                r, g, b = self.px[y][x]
                clear = (r, g, b) == transparent
                xor += bytes((b, g, r, 0 if clear else 255))
                bits = (bits << 1) | (1 if clear else 0)
            mask += bits.to_bytes(self.w // 8, 'big') + b'\0' * ((4 - self.w // 8 % 4) % 4)
        info = struct.pack('<IiiHHIIiiII', 40, self.w, self.h * 2, 1, 32, 0, len(xor) + len(mask),
                           0, 0, 0, 0)
        image = info + xor + mask
        head = struct.pack('<HHH', 0, 1, 1)
        entry = struct.pack('<BBBBHHII', self.w, self.h, 0, 0, 1, 32, len(image), 6 + 16)
        return head + entry + image


def dial():
    c = Canvas(64, 64, CYAN)
    r = 31
    c.ellipse(r, r, r, r, WHITE, fill=True)
    c.ellipse(r, r, r, r, GREY)
    c.ellipse(r, r, r - 1, r - 1, GREY)
    for deg in range(0, 360, 15):
        a = math.radians(deg)
        inner = r - (7 if deg % 90 == 0 else 4)
        c.line(round(r + math.cos(a) * inner), round(r - math.sin(a) * inner),
               round(r + math.cos(a) * (r - 2)), round(r - math.sin(a) * (r - 2)), GREY)
    c.rect(r - 1, r - 1, r + 1, r + 1, GREY, fill=True)
    return c


LETTERS = {
    'A': [".##.", "#..#", "#..#", "####", "#..#", "#..#", "#..#"],
    'H': ["#..#", "#..#", "#..#", "####", "#..#", "#..#", "#..#"],
    'E': ["####", "#...", "#...", "###.", "#...", "#...", "####"],
    'L': ["#...", "#...", "#...", "#...", "#...", "#...", "####"],
    'P': ["###.", "#..#", "#..#", "###.", "#...", "#...", "#..."],
}


def kinds():
    c = Canvas(16 * 12, 16, MAGENTA)
    blue, red, green = (0, 0, 160), (192, 0, 0), (0, 128, 0)
    for i in range(12):
        x = i * 16
        if i == 0:      # text
            c.glyphs(x + 6, 4, LETTERS['A'], BLACK)
        elif i == 1:    # effect text: shadowed letter
            c.glyphs(x + 7, 5, LETTERS['A'], GREY)
            c.glyphs(x + 5, 3, LETTERS['A'], blue)
        elif i == 2:    # text on a circle
            c.ellipse(x + 7.5, 7.5, 6, 6, BLACK)
            c.glyphs(x + 6, 4, LETTERS['A'], blue)
        elif i == 3:    # line and curve
            c.line(x + 2, 13, x + 13, 2, BLACK)
        elif i == 4:    # sample shape: a star
            pts = [(x + 7.5 + math.cos(math.radians(90 + k * 144)) * 6,
                    7.5 - math.sin(math.radians(90 + k * 144)) * 6) for k in range(6)]
            for a, b in zip(pts, pts[1:]):
                c.line(round(a[0]), round(a[1]), round(b[0]), round(b[1]), red)
        elif i == 5:    # picture: a landscape
            c.rect(x + 1, 2, x + 14, 13, BLACK)
            c.rect(x + 2, 3, x + 13, 12, (160, 208, 255), fill=True)
            c.line(x + 2, 12, x + 7, 6, green)
            c.line(x + 7, 6, x + 13, 12, green)
            c.rect(x + 10, 4, x + 11, 5, (255, 200, 0), fill=True)
        elif i == 6:    # ellipse
            c.ellipse(x + 7.5, 7.5, 6.5, 4.5, BLACK)
        elif i == 7:    # rectangle
            c.rect(x + 2, 3, x + 13, 12, BLACK)
        elif i == 8:    # background: a framed tint
            c.rect(x + 1, 1, x + 14, 14, (200, 224, 255), fill=True)
            c.rect(x + 1, 1, x + 14, 14, GREY)
        elif i == 9:    # group: two overlapping boxes
            c.rect(x + 2, 2, x + 9, 9, BLACK)
            c.rect(x + 6, 6, x + 13, 13, BLACK)
        elif i == 10:   # QR code: three finders and a few modules
            for fx, fy in ((1, 1), (9, 1), (1, 9)):
                c.rect(x + fx, fy, x + fx + 5, fy + 5, BLACK)
                c.rect(x + fx + 2, fy + 2, x + fx + 3, fy + 3, BLACK, fill=True)
            for mx, my in ((10, 10), (12, 12), (13, 9), (9, 13)):
                c.set(x + mx, my, BLACK)
        else:           # barcode
            for k, wdt in enumerate((1, 2, 1, 1, 3, 1, 2, 1)):
                bx = x + 2 + sum((1, 2, 1, 1, 3, 1, 2, 1)[:k]) + k
                c.rect(bx, 2, bx + wdt - 1, 13, BLACK, fill=True)
    return c


def help_button():
    c = Canvas(36, 16, (192, 192, 192))
    for k, ch in enumerate("HELP"):
        c.glyphs(4 + k * 7, 4, LETTERS[ch], BLACK)
    return c


def angle_icon():
    c = Canvas(16, 16, MAGENTA)
    c.line(2, 13, 14, 13, BLACK)
    c.line(2, 13, 12, 3, BLACK)
    c.ellipse(2, 13, 6, 6, (192, 0, 0))
    return c


def mouse_icon():
    c = Canvas(16, 16, MAGENTA)
    c.line(7, 1, 7, 14, BLACK)
    c.line(1, 7, 14, 7, BLACK)
    c.ellipse(7, 7, 4, 4, (0, 0, 160))
    return c


def position_icon():
    c = Canvas(16, 16, MAGENTA)
    c.line(1, 1, 1, 14, BLACK)
    c.line(1, 1, 14, 1, BLACK)
    c.rect(5, 5, 12, 12, (0, 0, 160))
    return c


def size_icon():
    c = Canvas(16, 16, MAGENTA)
    c.rect(2, 2, 13, 13, BLACK)
    c.line(4, 11, 11, 4, (192, 0, 0))
    c.line(8, 4, 11, 4, (192, 0, 0))
    c.line(11, 4, 11, 7, (192, 0, 0))
    return c


def catalog_button():
    c = Canvas(16, 16, (192, 192, 192))
    blue = (0, 0, 160)
    c.ellipse(8, 6, 5, 5, blue)
    c.line(3, 6, 13, 6, blue)
    c.line(8, 1, 8, 11, blue)
    c.line(1, 13, 7, 12, BLACK)
    c.line(9, 12, 14, 13, BLACK)
    c.line(1, 14, 14, 14, BLACK)
    return c


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else '.')
    out.mkdir(parents=True, exist_ok=True)
    (out / 'dial303.bmp').write_bytes(dial().bmp())
    (out / 'kinds602.bmp').write_bytes(kinds().bmp())
    (out / 'help685.bmp').write_bytes(help_button().bmp())
    (out / 'angle429.ico').write_bytes(angle_icon().ico(MAGENTA))
    (out / 'mouse430.ico').write_bytes(mouse_icon().ico(MAGENTA))
    (out / 'pos427.ico').write_bytes(position_icon().ico(MAGENTA))
    (out / 'size428.ico').write_bytes(size_icon().ico(MAGENTA))
    (out / 'catalog9202.bmp').write_bytes(catalog_button().bmp())


if __name__ == '__main__':
    main()
