#!/usr/bin/python3
"""cairo's strokes of the random pen cases, the reference for the wide pens.

stroke_reference.py SPEC DIR

SPEC holds a case a line: name, width and height of the picture, pen width,
cap (round, square, flat), join (round, bevel, miter), closed (0 or 1) and
the figure: "L x y x y ..." for lines or "C x0 y0 x1 y1 x2 y2 x3 y3" for one
Bezier curve, in device pixels whose centres are at +0.5. cairo strokes each
without antialiasing; DIR/<name>.png is ours. For each case prints

    name HOLES OURS CAIRO

HOLES counts our un-inked pixels whose four neighbours we ink, inside the
band cairo inks; OURS and CAIRO are the inked pixels of each.
"""
import sys

import cairo
import numpy
from PIL import Image

CAPS = {"round": cairo.LINE_CAP_ROUND, "square": cairo.LINE_CAP_SQUARE, "flat": cairo.LINE_CAP_BUTT}
JOINS = {"round": cairo.LINE_JOIN_ROUND, "bevel": cairo.LINE_JOIN_BEVEL,
         "miter": cairo.LINE_JOIN_MITER}


def main():
    spec, folder = sys.argv[1], sys.argv[2]
    for line in open(spec):
        parts = line.split()
        if not parts:
            continue
        name, width, height, pen = parts[0], int(parts[1]), int(parts[2]), float(parts[3])
        cap, join, closed, kind = parts[4], parts[5], parts[6] == "1", parts[7]
        pts = [float(v) + 0.5 for v in parts[8:]]
        surface = cairo.ImageSurface(cairo.FORMAT_A8, width, height)
        ctx = cairo.Context(surface)
        ctx.set_antialias(cairo.ANTIALIAS_NONE)
        ctx.set_line_width(pen)
        ctx.set_line_cap(CAPS[cap])
        ctx.set_line_join(JOINS[join])
        ctx.set_miter_limit(10)
        ctx.move_to(pts[0], pts[1])
        if kind == "C":
            ctx.curve_to(*pts[2:8])
        else:
            for i in range(2, len(pts), 2):
                ctx.line_to(pts[i], pts[i + 1])
        if closed:
            ctx.close_path()
        ctx.stroke()
        surface.flush()
        stride = surface.get_stride()
        ref = numpy.frombuffer(bytes(surface.get_data()), numpy.uint8).reshape(height, stride)
        ref = ref[:, :width] >= 128
        ours = numpy.asarray(Image.open("%s/%s.png" % (folder, name)).convert("L")) < 128
        inner = (~ours[1:-1, 1:-1]) & ours[1:-1, :-2] & ours[1:-1, 2:] & ours[:-2, 1:-1] \
            & ours[2:, 1:-1] & ref[1:-1, 1:-1]
        holes = int(inner.sum())
        print(name, holes, int(ours.sum()), int(ref.sum()))


if __name__ == "__main__":
    main()
