#!/usr/bin/python3
"""The pictures of the placement check, made and judged by Pillow.

    pillow_pictures.py make FOLDER          writes pic.png, pic.jpg, pic.tif and pic.bmp
    pillow_pictures.py compare SOURCE OURS  OURS against SOURCE resized to OURS's size

compare prints one line and exits 0 when the mean difference per channel is
at most 8 (the tolerance of the picture loaders' own checks), 1 otherwise."""
import os
import sys

from PIL import Image, ImageChops, ImageStat


def picture():
    # Smooth in both directions with a sharp band, so that a picture drawn
    # turned, mirrored or shifted cannot pass.
    img = Image.new("RGB", (160, 100))
    px = img.load()
    for y in range(100):
        for x in range(160):
            px[x, y] = (40 + x, 30 + 2 * y, 200 - x // 2)
    for y in range(10, 30):
        for x in range(10, 60):
            px[x, y] = (250, 250, 40)
    return img


def make(folder):
    os.makedirs(folder, exist_ok=True)
    img = picture()
    img.save(os.path.join(folder, "pic.png"))
    img.save(os.path.join(folder, "pic.jpg"), quality=95)
    img.save(os.path.join(folder, "pic.tif"))
    img.save(os.path.join(folder, "pic.bmp"))


def compare(source, ours):
    got = Image.open(ours).convert("RGB")
    want = Image.open(source).convert("RGB").resize(got.size, Image.Resampling.BILINEAR)
    mean = sum(ImageStat.Stat(ImageChops.difference(want, got)).mean) / 3
    if mean > 8:
        print(f"mean difference {mean:.2f}")
        sys.exit(1)
    print(f"mean difference {mean:.2f}")


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        compare(sys.argv[2], sys.argv[3])
