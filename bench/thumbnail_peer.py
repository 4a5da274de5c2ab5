#!/usr/bin/python3
"""The peer of bench_thumbnails, timed inside Python so that the process start
does not count: Pillow opening every picture of the folder and making its
thumbnail() of at most W x H. Prints the best of REPEAT runs over the whole
folder in seconds and the number of thumbnails made.
Usage: thumbnail_peer.py FOLDER W H REPEAT"""
import os
import sys
import time

from PIL import Image

folder, width, height, repeat = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
paths = sorted(os.path.join(folder, n) for n in os.listdir(folder)
               if n.lower().endswith((".png", ".jpg", ".tif", ".bmp")))


def run():
    made = 0
    for p in paths:
        with Image.open(p) as img:
            img.thumbnail((width, height))
            made += img.width > 0
    return made


best = float("inf")
made = 0
for _ in range(repeat):
    t = time.perf_counter()
    made = run()
    best = min(best, time.perf_counter() - t)
print(best, made)
