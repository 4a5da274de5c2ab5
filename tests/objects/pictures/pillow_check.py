#!/usr/bin/python3
"""Compares pictures the tests made with what Pillow makes of the same source.

    pillow_check.py transpose OP SOURCE OURS      exact equality with Image.transpose(OP)
    pillow_check.py rotate DEGREES SOURCE OURS    against Image.rotate(-DEGREES, expand=True),
                                                  inside the outline shrunk by 2 pixels
    pillow_check.py thumbnail W H SOURCE OURS     against Image.thumbnail((W, H))

Prints one line and exits 0 when the pictures agree, 1 when they do not."""
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageStat


def fail(text):
    print(text)
    sys.exit(1)


def transpose(op, source, ours):
    want = Image.open(source).convert("RGB").transpose(getattr(Image.Transpose, op))
    got = Image.open(ours).convert("RGB")
    if want.size != got.size:
        fail(f"size {got.size} != {want.size}")
    if ImageChops.difference(want, got).getbbox() is not None:
        fail(f"pixels differ in {ImageChops.difference(want, got).getbbox()}")
    print("equal")


def rotate(degrees, source, ours):
    src = Image.open(source).convert("RGB")
    want = src.rotate(-degrees, expand=True, resample=Image.Resampling.NEAREST,
                      fillcolor=(255, 255, 255))
    # Our cache holds the turned picture in the source's pixel size, to be
    # stretched over the turned bounds: bring it to Pillow's size.
    got = Image.open(ours).convert("RGB").resize(want.size, Image.Resampling.NEAREST)
    # The outline of the turned picture, shrunk by 2 pixels.
    inside = src.convert("L").point(lambda v: 255).rotate(
        -degrees, expand=True, resample=Image.Resampling.NEAREST, fillcolor=0)
    inside = inside.filter(ImageFilter.MinFilter(5))
    diff = ImageChops.difference(want, got).convert("L")
    mean = ImageStat.Stat(diff, inside).mean[0]
    white = Image.new("L", got.size, 0)
    white.paste(255, mask=Image.eval(got.convert("L"), lambda v: 255 if v == 255 else 0))
    holes = ImageStat.Stat(white, inside).sum[0] / 255
    if mean > 4 or holes > 0:
        fail(f"mean difference {mean:.2f}, white holes {holes:.0f}")
    print(f"mean difference {mean:.2f}")


def thumbnail(w, h, source, ours):
    want = Image.open(source).convert("RGB")
    want.thumbnail((w, h))
    got = Image.open(ours).convert("RGB")
    if want.size != got.size:
        fail(f"size {got.size} != {want.size}")
    mean = sum(ImageStat.Stat(ImageChops.difference(want, got)).mean) / 3
    if mean > 8:
        fail(f"mean difference {mean:.2f}")
    print(f"mean difference {mean:.2f}")


if __name__ == "__main__":
    kind = sys.argv[1]
    if kind == "transpose":
        transpose(sys.argv[2], sys.argv[3], sys.argv[4])
    elif kind == "rotate":
        rotate(int(sys.argv[2]), sys.argv[3], sys.argv[4])
    elif kind == "thumbnail":
        thumbnail(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5])
    else:
        fail("unknown check " + kind)
