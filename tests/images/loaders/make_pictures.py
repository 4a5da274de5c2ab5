#!/usr/bin/python3
"""Writes the pictures of the loader tests into a folder (Pillow):
small.bmp 40 x 20, wide.bmp 400 x 100, w254.bmp 254 x 10, photo.jpg, photo.png,
photo.bmp and photo.tif 3000 x 2000, edge.jpg 2400 x 1800 and over.jpg 2401 x 1800
(at the thumbnail limit and just past it), tiny.jpg 64 x 48 also as tiny.JPG, tiny.Jpeg,
tiny.jpe and tiny (no extension)."""
import os
import shutil
import sys

from PIL import Image


def gradient(w, h):
    img = Image.new("RGB", (w, h))
    px = img.load()
    for y in range(h):
        for x in range(w):
            px[x, y] = (40 + 160 * x // w, 30 + 180 * y // h, 200 - 120 * (x + y) // (w + h))
    return img


def main(folder):
    os.makedirs(folder, exist_ok=True)
    gradient(40, 20).save(os.path.join(folder, "small.bmp"))
    gradient(400, 100).save(os.path.join(folder, "wide.bmp"))
    gradient(254, 10).save(os.path.join(folder, "w254.bmp"))
    # The big pictures grow a small gradient: quicker than filling pixel by pixel.
    photo = gradient(300, 200).resize((3000, 2000), Image.Resampling.BILINEAR)
    photo.save(os.path.join(folder, "photo.jpg"), quality=92)
    photo.save(os.path.join(folder, "photo.png"))
    photo.save(os.path.join(folder, "photo.bmp"))
    photo.save(os.path.join(folder, "photo.tif"))
    for name, w in (("edge.jpg", 2400), ("over.jpg", 2401)):
        photo.resize((w, 1800), Image.Resampling.BILINEAR).save(os.path.join(folder, name),
                                                                quality=92)
    tiny = os.path.join(folder, "tiny.jpg")
    gradient(64, 48).save(tiny, quality=95)
    for name in ("tiny.JPG", "tiny.Jpeg", "tiny.jpe", "tiny"):
        shutil.copyfile(tiny, os.path.join(folder, name))


if __name__ == "__main__":
    main(sys.argv[1])
