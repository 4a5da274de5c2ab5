#!/usr/bin/python3
"""A folder of pictures for the file lists, and the check of their thumbnails.

    thumb_folder.py make FOLDER [COUNT] [EMFWRITE]
        COUNT pictures (500 unless given) of 64 to 400 pixels a side, half made by
        Pillow and half by ImageMagick, in turn PNG, JPEG, TIFF and BMP in the
        kinds our readers take (RGB, palette, grey; raw, PackBits, RLE8;
        baseline and progressive); with the libEMF writer, also metafiles named
        mNN-WxH-RRGGBB.emf: a frame of W x H (0.01 mm) whose left half is filled
        in that dark colour.
    thumb_folder.py check FOLDER OURS W H
        every OURS/<file name>.ppm against the file of FOLDER scaled by Pillow
        to the largest size of its aspect inside W x H, as the thumbnails scale:
        a larger picture is reduced by sampling the nearest pixel, a smaller
        one enlarged (bicubic here); a metafile fills the whole box in black
        and white. Prints one line per disagreement and a summary, exits 1
        when any thumbnail disagrees.

The tolerance is the one of the picture tests: a mean difference of at most 8
per channel."""
import os
import random
import re
import subprocess
import sys

from PIL import Image, ImageChops, ImageDraw, ImageStat

RASTER_EXTENSIONS = ("png", "jpg", "tif", "bmp")
TOLERANCE = 8
EMF_NAME = re.compile(r"^m\d+-\d+x\d+-[0-9a-f]{6}\.emf$")


def colour(rng):
    return tuple(rng.randrange(256) for _ in range(3))


def hex_colour(c):
    return "#%02x%02x%02x" % c


def pillow_picture(rng, w, h):
    # A smooth field from a few random colours, with two sharp shapes on it.
    field = Image.new("RGB", (3, 3))
    field.putdata([colour(rng) for _ in range(9)])
    img = field.resize((w, h), Image.Resampling.BILINEAR)
    draw = ImageDraw.Draw(img)
    draw.ellipse((w // 8, h // 6, w // 2, h * 2 // 3), fill=colour(rng))
    draw.rectangle((w * 3 // 5, h // 2, w - w // 10, h - h // 8), fill=colour(rng))
    return img


def save_with_pillow(img, path, kind):
    ext = path.rsplit(".", 1)[1]
    if ext == "png":
        [lambda: img.save(path),
         lambda: img.quantize(64).save(path),
         lambda: img.convert("L").save(path)][kind % 3]()
    elif ext == "jpg":
        [lambda: img.save(path, quality=90),
         lambda: img.convert("L").save(path, quality=90),
         lambda: img.save(path, quality=90, progressive=True)][kind % 3]()
    elif ext == "tif":
        [lambda: img.save(path),
         lambda: img.save(path, compression="packbits"),
         lambda: img.quantize(128).save(path),
         lambda: img.convert("L").save(path)][kind % 4]()
    else:
        [lambda: img.save(path),
         lambda: img.quantize(200).save(path),
         lambda: img.convert("L").save(path)][kind % 3]()


def magick_options(ext, kind):
    # Palettes without dithering: ImageMagick's dithered reduction is slow.
    palette = ["+dither", "-colors", "200", "-type", "Palette"]
    if ext == "png":
        return [[], palette, ["-colorspace", "Gray"]][kind % 3]
    if ext == "jpg":
        return [["-quality", "90"], ["-quality", "90", "-interlace", "Plane"],
                ["-quality", "85", "-colorspace", "Gray"]][kind % 3]
    if ext == "tif":
        return [["-compress", "None"], ["-compress", "RLE"],
                ["-compress", "None"] + palette][kind % 3]
    return [[], palette + ["-compress", "None"], palette + ["-compress", "RLE"]][kind % 3]


def magick_picture(rng, w, h, ext, kind, target):
    # Settings stay inside their parentheses (-respect-parentheses); the
    # gradient is made at 16 bits, written at 8, without its alpha channel.
    return (["(", "-size", "%dx%d" % (w, h),
             "gradient:%s-%s" % (hex_colour(colour(rng)), hex_colour(colour(rng))),
             "-fill", hex_colour(colour(rng)),
             "-draw", "circle %d,%d %d,%d" % (w // 3, h // 3, w // 3 + min(w, h) // 5, h // 3),
             "-fill", hex_colour(colour(rng)),
             "-draw", "rectangle %d,%d %d,%d" % (w // 2, h * 3 // 5, w - w // 8, h - h // 10)]
            + magick_options(ext, kind)
            + ["-alpha", "off", "-depth", "8", "-strip", "-write", target, "+delete", ")"])


def make(folder, count, emfwrite):
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(50)
    magick = ["convert", "-respect-parentheses"]
    for i in range(count):
        ext = RASTER_EXTENSIONS[i % 4]
        kind = i // 8
        w, h = rng.randint(64, 400), rng.randint(64, 400)
        path = os.path.join(folder, "p%03d.%s" % (i, ext))
        if i % 8 < 4:
            save_with_pillow(pillow_picture(rng, w, h), path, kind)
        else:
            prefix = {"png": "PNG24:" if kind % 3 == 0 else "PNG:", "bmp": "BMP3:"}.get(ext, "")
            magick += magick_picture(rng, w, h, ext, kind, prefix + path)
    # convert wants a picture left at the end to write: one thrown away.
    magick += ["-size", "1x1", "xc:white", "null:"]
    subprocess.run(magick, check=True)
    if emfwrite:
        groups = []
        for k in range(24):
            fw, fh = rng.randint(2000, 9000), rng.randint(2000, 9000)
            # Dark, so that the black-and-white thumbnail shows them black.
            c = tuple(rng.randrange(100) for _ in range(3))
            name = "m%02d-%dx%d-%02x%02x%02x.emf" % ((k, fw, fh) + c)
            groups += [os.path.join(folder, name), str(fw), str(fh), "%02x%02x%02x" % c]
        subprocess.run([emfwrite] + groups, check=True)


def muldiv(a, b, c):
    # As the program's MulDiv rounds: half away from zero.
    return (2 * a * b + c) // (2 * c)


def fit(box_w, box_h, w, h):
    # The largest size of the picture's aspect inside the box.
    scaled_w = muldiv(w, box_h, h)
    if box_w >= scaled_w:
        return max(scaled_w, 1), max(box_h, 1)
    return max(box_w, 1), max(muldiv(h, box_w, w), 1)


def reduced(img, box_w, box_h):
    """A picture larger than the box, reduced as the thumbnails reduce one: to
    the scale that fits, each pixel the nearest source pixel counted from the
    first stored row, the bottom one."""
    w, h = img.size
    s = min(box_w / w, box_h / h)
    size = max(int(s * w + 0.5), 1), max(int(s * h + 0.5), 1)
    kx, ky = w / size[0], h / size[1]
    # Pillow samples at pixel centres: shifted by half a step, at x * kx.
    flipped = img.transpose(Image.Transpose.FLIP_TOP_BOTTOM)
    small = flipped.transform(size, Image.Transform.AFFINE, (kx, 0, -0.5 * kx, 0, ky, -0.5 * ky),
                              Image.Resampling.NEAREST)
    return small.transpose(Image.Transpose.FLIP_TOP_BOTTOM)


def expected(source, box_w, box_h):
    name = os.path.basename(source)
    if EMF_NAME.match(name):
        # Metafiles are shown as black-and-white pictures, the box's shape:
        # the dark left half black. Drawn without a pen, the rectangle leaves
        # out its right and bottom edges.
        img = Image.new("RGB", (box_w, box_h), (255, 255, 255))
        ImageDraw.Draw(img).rectangle((0, 0, box_w // 2 - 2, box_h - 2), fill=(0, 0, 0))
        return img
    img = Image.open(source).convert("RGB")
    if img.width > box_w or img.height > box_h:
        img = reduced(img, box_w, box_h)
    size = fit(box_w, box_h, *img.size)
    return img if img.size == size else img.resize(size, Image.Resampling.BICUBIC)


def check(folder, ours_dir, box_w, box_h):
    failures = []
    worst = (0.0, "")
    names = sorted(n for n in os.listdir(ours_dir) if n.endswith(".ppm"))
    for n in names:
        source = os.path.join(folder, n[:-4])
        want = expected(source, box_w, box_h)
        got = Image.open(os.path.join(ours_dir, n)).convert("RGB")
        if got.size != want.size:
            failures.append("%s: size %s, Pillow %s" % (n[:-4], got.size, want.size))
            continue
        mean = sum(ImageStat.Stat(ImageChops.difference(want, got)).mean) / 3
        worst = max(worst, (mean, n[:-4]))
        if mean > TOLERANCE:
            failures.append("%s: mean difference %.2f" % (n[:-4], mean))
    for f in failures:
        print(f)
    print("checked %d, worst mean difference %.2f (%s)" % (len(names), worst[0], worst[1]))
    return 1 if failures or not names else 0


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 500,
             sys.argv[4] if len(sys.argv) > 4 else None)
    elif sys.argv[1] == "check":
        sys.exit(check(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])))
    else:
        sys.exit("unknown command " + sys.argv[1])
