#!/usr/bin/python3
"""Outside references for the shape tests.

raster SPEC DIR  cairo draws each shape of SPEC without antialiasing under
                 the 0.1 mm mapping at 300 DPI and compares it with DIR/<name>.png
hits FILE        shapely judges the hit tests of turned rectangles
turns FILE       Python's math judges the points of a turned group
fit              the one-unit walk of the size fitting, done the slow way
"""
import math
import sys

SCALE = 300.0 / 254.0


def rotated(points, angle, cx, cy):
    a = math.radians(angle)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def rect_corners(l, t, r, b, angle):
    return rotated([(l, t), (r, t), (r, b), (l, b)], angle, (l + r) / 2.0, (t + b) / 2.0)


def turned_ellipse(ctx, l, t, r, b, angle):
    """The path of the ellipse in (l, t, r, b) turned by angle degrees about its centre."""
    ctx.save()
    ctx.translate((l + r) / 2.0, (t + b) / 2.0)
    ctx.rotate(math.radians(angle))
    ctx.scale((r - l) / 2.0, (b - t) / 2.0)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def draw_case(ctx, kind, v):
    import cairo
    if kind == "rect":
        l, t, r, b, angle = v
        pts = rect_corners(l, t, r, b, angle)
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.close_path()
        ctx.fill()
    elif kind == "quad":
        ctx.move_to(v[0], v[1])
        for i in range(2, 8, 2):
            ctx.line_to(v[i], v[i + 1])
        ctx.close_path()
        ctx.fill()
    elif kind == "rectline":
        l, t, r, b, angle, w = v
        pts = rect_corners(l, t, r, b, angle)
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.close_path()
        ctx.set_line_width(w)
        ctx.stroke()
    elif kind == "rrect":
        l, t, r, b, corner, angle = v
        rho = corner * min(r - l, b - t) // 200
        ctx.save()
        ctx.translate((l + r) / 2.0, (t + b) / 2.0)
        ctx.rotate(math.radians(angle))
        hw, hh = (r - l) / 2.0, (b - t) / 2.0
        ctx.new_sub_path()
        ctx.arc(hw - rho, hh - rho, rho, 0, math.pi / 2)
        ctx.arc(-hw + rho, hh - rho, rho, math.pi / 2, math.pi)
        ctx.arc(-hw + rho, -hh + rho, rho, math.pi, 1.5 * math.pi)
        ctx.arc(hw - rho, -hh + rho, rho, 1.5 * math.pi, 2 * math.pi)
        ctx.close_path()
        ctx.restore()
        ctx.fill()
    elif kind == "ellipse":
        turned_ellipse(ctx, *v)
        ctx.fill()
    elif kind == "ellipseline":
        l, t, r, b, angle, w = v
        turned_ellipse(ctx, l, t, r, b, angle)
        # The pen is as wide as the device draws it: whole pixels, as GDI
        # rounds a geometric pen's width.
        ctx.set_line_width(round(w * SCALE) / SCALE)
        ctx.stroke()
    elif kind == "pellipse":
        x0, y0, x1, y1, x3, y3 = v
        # The unit circle carried onto the parallelogram with corners
        # (x0, y0) top-left, (x1, y1) top-right and (x3, y3) bottom-left.
        ux, uy = (x1 - x0) / 2.0, (y1 - y0) / 2.0
        vx, vy = (x3 - x0) / 2.0, (y3 - y0) / 2.0
        ctx.save()
        ctx.transform(cairo.Matrix(ux, uy, vx, vy, x0 + ux + vx, y0 + uy + vy))
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        ctx.fill()
    elif kind == "arrow":
        x0, y0, x1, y1, w, arrow = v
        length = math.hypot(x1 - x0, y1 - y0)
        dx, dy = (x1 - x0) / length, (y1 - y0) / length
        nx, ny = -dy, dx
        h = w // 2
        heads = [(x1, y1, -1)] + ([(x0, y0, 1)] if arrow != 1 else [])
        for hx, hy, sgn in heads:
            bx, by = hx + sgn * w * dx, hy + sgn * w * dy
            ctx.move_to(hx, hy)
            ctx.line_to(bx + h * nx, by + h * ny)
            ctx.line_to(bx - h * nx, by - h * ny)
            ctx.close_path()
            ctx.fill()
        ctx.move_to(x0 + w * dx, y0 + w * dy)
        ctx.line_to(x1 - w * dx, y1 - w * dy)
        ctx.set_line_width(max(w // 2, 1))
        ctx.stroke()
    elif kind == "curve":
        ctx.move_to(v[0], v[1])
        ctx.curve_to(*v[2:8])
        ctx.set_line_width(v[8])
        ctx.stroke()
    else:
        raise ValueError(kind)


def raster(spec, folder):
    import cairo
    from PIL import Image, ImageChops, ImageFilter
    for line in open(spec):
        parts = line.split()
        if not parts:
            continue
        name, kind, width, height = parts[0], parts[1], int(parts[2]), int(parts[3])
        values = [int(x) for x in parts[4:]]
        surface = cairo.ImageSurface(cairo.FORMAT_RGB24, width, height)
        ctx = cairo.Context(surface)
        ctx.set_source_rgb(1, 1, 1)
        ctx.paint()
        ctx.set_antialias(cairo.ANTIALIAS_NONE)
        ctx.set_line_cap(cairo.LINE_CAP_BUTT)
        ctx.set_line_join(cairo.LINE_JOIN_MITER)
        ctx.scale(SCALE, SCALE)
        ctx.set_source_rgb(0, 0, 0)
        draw_case(ctx, kind, values)
        surface.flush()
        ref = Image.frombuffer("RGBA", (width, height), bytes(surface.get_data()), "raw", "BGRA", 0, 1)
        ref = ref.convert("L").point(lambda p: 255 if p < 128 else 0)
        ours = Image.open("%s/%s.png" % (folder, name)).convert("L").point(lambda p: 255 if p < 250 else 0)
        diff = ImageChops.difference(ours, ref)
        count = lambda img: img.histogram()[255]
        beyond = []
        for reach in (3, 4):
            size = 2 * reach + 1
            near = ImageChops.subtract(ref.filter(ImageFilter.MaxFilter(size)),
                                       ref.filter(ImageFilter.MinFilter(size)))
            beyond.append(count(ImageChops.subtract(diff, near)))
        print(name, beyond[0], beyond[1], count(ours), count(ref))


def hits(path):
    from shapely.geometry import Point, Polygon
    checked = failed = 0
    for line in open(path):
        parts = line.split()
        if not parts:
            continue
        angle, filled, tol = int(parts[0]), int(parts[1]), float(parts[2])
        l, t, r, b = (int(x) for x in parts[3:7])
        corners = rect_corners(l, t, r, b, angle)
        poly = Polygon(corners)
        for item in parts[7:]:
            x, y, hit = (int(v) for v in item.split(","))
            p = Point(x, y)
            d = poly.exterior.distance(p)
            if filled:
                if d <= 2:
                    continue
                want = poly.contains(p)
            else:
                # Each edge is tested on its own, over the span of its
                # ends on one axis: round the corners that span decides.
                # The frame's corners and the band's centre line are whole
                # units, each up to one off the exact ones.
                if min(Point(c).distance(p) for c in corners) < tol + 2:
                    continue
                if d <= tol / math.sqrt(2) - 1:
                    want = True
                elif d > tol + 2:
                    want = False
                else:
                    continue
            checked += 1
            if bool(hit) != want:
                failed += 1
                print("FAIL angle %d filled %d point %d %d hit %d distance %.2f" % (angle, filled, x, y, hit, d))
    print("checked", checked, "failed", failed)


def turns(path):
    worst_turn = worst_back = 0.0
    failed = 0
    for line in open(path):
        parts = line.split()
        if not parts:
            continue
        d, cx, cy = int(parts[0]), float(parts[1]), float(parts[2])
        label = parts[3]
        x0, y0, x1, y1, x2, y2 = (int(v) for v in parts[4:10])
        (ex, ey), = rotated([(x0, y0)], d, cx, cy)
        turn = max(abs(x1 - ex), abs(y1 - ey))
        back = max(abs(x2 - x0), abs(y2 - y0))
        worst_turn = max(worst_turn, turn)
        worst_back = max(worst_back, back)
        if turn > 1 or back > 2:
            failed += 1
            print("FAIL %s turn %d about %g %g: (%d, %d) -> (%d, %d), expected (%.2f, %.2f), back (%d, %d)"
                  % (label, d, cx, cy, x0, y0, x1, y1, ex, ey, x2, y2))
    print("worst %.3f %.3f failed %d" % (worst_turn, worst_back, failed))


def fit():
    for a, b in ((1, 1), (4, 3), (1, 65535), (65535, 1)):
        for width, height in ((4, 9), (9, 4), (1, 10 ** 7)):
            area = width * height
            r = a / b
            h = height
            w = int(r * h)
            if area < w * h:
                while area < w * h:
                    h -= 1
                    w = int(r * h)
            else:
                while area >= w * h:
                    h += 1
                    w = int(r * h)
            print(a, b, width, height, w, h)


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode == "raster":
        raster(sys.argv[2], sys.argv[3])
    elif mode == "hits":
        hits(sys.argv[2])
    elif mode == "turns":
        turns(sys.argv[2])
    elif mode == "fit":
        fit()
