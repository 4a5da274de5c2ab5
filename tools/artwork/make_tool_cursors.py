#!/usr/bin/python3
"""Writes the cursors of the transform tools as CUR files, 32 x 32:

  rotate250.cur  over a rotate handle or a frame corner: a ring of arrows,
                 hot spot in the middle;
  apply266.cur   inside the frame, where a click applies: an arrow with a
                 tick;
  leave267.cur   outside the frame, where a click ends the mode: an arrow
                 with a cross.

    make_tool_cursors.py OUTPUT_FOLDER
"""
import math
import struct
import sys
from pathlib import Path

CLEAR, BLACK, WHITE = None, (0, 0, 0), (255, 255, 255)
GREEN, RED = (0, 128, 0), (192, 0, 0)


class Cursor:
    def __init__(self, hot):
        self.px = [[CLEAR] * 32 for _ in range(32)]
        self.hot = hot

    def set(self, x, y, c):
        if 0 <= x < 32 and 0 <= y < 32:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c, width=1):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            x = round(x0 + (x1 - x0) * i / n)
            y = round(y0 + (y1 - y0) * i / n)
            for dx in range(width):
                for dy in range(width):
                    self.set(x + dx, y + dy, c)

    def outlined(self, draw):
        """Draws the shape in black with a white rim, so that it shows on any ground."""
        draw(WHITE, 3, -1)
        draw(BLACK, 1, 0)

    def cur(self):
        xor = b''
        mask = b''
        for y in reversed(range(32)):
            bits = 0
            for x in range(32):
                c = self.px[y][x]
                xor += bytes((0, 0, 0, 0)) if c is None else bytes((c[2], c[1], c[0], 255))
                bits = (bits << 1) | (1 if c is None else 0)
            mask += bits.to_bytes(4, 'big')
        info = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        image = info + xor + mask
        head = struct.pack('<HHH', 0, 2, 1)
        entry = struct.pack('<BBBBHHII', 32, 32, 0, 0, self.hot[0], self.hot[1], len(image), 22)
        return head + entry + image


def arrow(c):
    def draw(colour, width, shift):
        c.line(1 + shift, 1 + shift, 1 + shift, 17, colour, width)
        c.line(1 + shift, 1 + shift, 12, 12, colour, width)
        c.line(1 + shift, 17, 5, 13, colour, width)
        c.line(5, 13, 12, 12, colour, width)
    c.outlined(draw)


def triangle(c, pts, colour):
    (x0, y0), (x1, y1), (x2, y2) = pts
    def side(ax, ay, bx, by, x, y):
        return (bx - ax) * (y - ay) - (by - ay) * (x - ax)
    for y in range(32):
        for x in range(32):
            s0 = side(x0, y0, x1, y1, x, y)
            s1 = side(x1, y1, x2, y2, x, y)
            s2 = side(x2, y2, x0, y0, x, y)
            if (s0 >= 0 and s1 >= 0 and s2 >= 0) or (s0 <= 0 and s1 <= 0 and s2 <= 0):
                c.set(x, y, colour)


def rotate_cursor():
    c = Cursor((15, 15))
    for colour, r_in, r_out in ((WHITE, 6.0, 11.0), (BLACK, 7.2, 9.8)):
        for y in range(32):
            for x in range(32):
                d = math.hypot(x - 15, y - 15)
                a = math.degrees(math.atan2(y - 15, x - 15)) % 360
                # Two arcs, clockwise, each gap closed by the head of the other.
                if r_in <= d <= r_out and not (350 <= a or a < 25 or 170 <= a < 205):
                    c.set(x, y, colour)
    for colour, grow in ((WHITE, 1.5), (BLACK, 0)):
        # Heads pointing clockwise: down on the right, up on the left.
        triangle(c, ((23.5 - 4 - grow, 13 - grow), (23.5 + 4 + grow, 13 - grow),
                     (23.5, 19 + grow)), colour)
        triangle(c, ((6.5 - 4 - grow, 17 + grow), (6.5 + 4 + grow, 17 + grow),
                     (6.5, 11 - grow)), colour)
    c.set(15, 15, BLACK)
    return c


def apply_cursor():
    c = Cursor((1, 1))
    arrow(c)
    c.line(16, 22, 20, 27, WHITE, 3)
    c.line(20, 27, 29, 16, WHITE, 3)
    c.line(17, 23, 20, 27, GREEN, 2)
    c.line(20, 27, 28, 17, GREEN, 2)
    return c


def leave_cursor():
    c = Cursor((1, 1))
    arrow(c)
    c.line(17, 17, 28, 28, WHITE, 3)
    c.line(28, 17, 17, 28, WHITE, 3)
    c.line(18, 18, 28, 28, RED, 2)
    c.line(28, 18, 18, 28, RED, 2)
    return c


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else '.')
    out.mkdir(parents=True, exist_ok=True)
    (out / 'rotate250.cur').write_bytes(rotate_cursor().cur())
    (out / 'apply266.cur').write_bytes(apply_cursor().cur())
    (out / 'leave267.cur').write_bytes(leave_cursor().cur())


if __name__ == '__main__':
    main()
