#!/usr/bin/python3
"""Seeds of the effect-text fuzz target: one record each (after the target's
mode byte, the type WORD first, the with-id form, schema 144), made with the record fixture script's writers:
effect texts of every kind with each decoration and shadow kind, circle texts
inside and outside, and hostile values (huge sizes and offsets, a 3-D record
with an eye inside the model, radii 0 and 65535).

Usage: make_effecttext_seeds.py <corpus folder>
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "fixtures", "objects", "records"))
import make_object_records as m  # noqa: E402


def block(kind, decoration, shadow, dx, dy, fill=0, outline=1, width=3, thickness=30):
    return struct.pack("<IBBBBBBbbHHIIIBBBBI", kind, fill, 7, 3, 1, decoration, shadow, dx, dy,
                       50, 315, thickness, 0x808080, 0, outline, width, 0, 0, 0x0000FF)


def effect(kind, decoration, shadow, dx=8, dy=-6, text="ラベル", size=100, fill=0,
           record3d=None, rect=(10, 20, 610, 220)):
    rec = m.Rec()
    m.common(rec, 106, 700, 144, "e", rect=rect, angle=30 if kind % 2 else 0)
    m.text_record(rec, 144, size, text=text, auto_fit=0)
    rec.add(block(kind, decoration, shadow, dx, dy, fill))
    m.transform_record(rec, kind)
    if decoration == 2:
        rec.add(record3d or struct.pack("<iddII4iiiid", 900, 0.4, 0.3, 0x0000FF, 0x808080, 0,
                                        30000, 0, -30000, 60, 600, 200, 800.0))
    return rec.data


def with_rotor(data, rect):
    """The record with its rotated frame (centre, corners, bounds) made
    `rect`: the frame the drawing goes by."""
    default = struct.pack("<14i", 160, 120, 10, 20, 310, 20, 10, 220, 310, 220, 10, 20, 310, 220)
    l, t, r, b = rect
    frame = struct.pack("<14i", (l + r) // 2, (t + b) // 2, l, t, r, t, l, b, r, b, l, t, r, b)
    if data.count(frame) == 1:
        return data  # written with that frame already
    assert data.count(default) == 1
    return data.replace(default, frame)


def text_data(rec, size, text, style=0, vertical=0):
    rec.add(struct.pack("<2iHhhBBBBHIIIBBH", 40, 50, size, 2, 3, style, vertical, 0x01, 0, 0,
                        0x404040, 0xFF, 0xFF00, 0, 0, 0))
    rec.add(m.cp932_string(text))
    rec.add(m.cp932_string("ＭＳ ゴシック"))
    rec.add(m.cp932_string("test"))


def circle(text, radius, inside, style=0, vertical=0, start=0, size=100):
    rec = m.Rec()
    m.common(rec, 107, 701, 144, "c", angle=0)
    text_data(rec, size, text, style, vertical)
    return rec.data + struct.pack("<iiHhB3s", 500, 500, radius, start, inside, b"\0\0\0")


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    seeds = {}
    combos = [(0, 1), (1, 1), (1, 2), (1, 3), (1, 4), (2, 5)]
    for kind in range(27):
        deco, shadow = combos[kind % len(combos)]
        seeds["kind%02d_d%d_s%d" % (kind, deco, shadow)] = effect(kind, deco, shadow)
    for deco, shadow in combos:
        for kind in (0, 17):
            seeds["all_k%d_d%d_s%d" % (kind, deco, shadow)] = effect(kind, deco, shadow, fill=2)
    seeds["stack_zero"] = effect(0, 1, 2, dx=0, dy=0, size=400)
    seeds["shear_down"] = effect(5, 1, 3, dx=-128, dy=-128, size=400)
    seeds["huge_size"] = effect(3, 1, 4, size=65535, text="■")
    seeds["3d_eye_inside"] = effect(0, 2, 5, size=400, record3d=struct.pack(
        "<iddII4iiiid", 5, 0.0, 0.0, 0xFF, 0xFF00, 0, 0, 0, 0, 200, 600, 200, 1000.0))
    seeds["3d_nan"] = effect(25, 2, 5, size=400, record3d=struct.pack(
        "<iddII4iiiid", -2147483648, float("nan"), float("inf"), 0, 0, 2147483647, -1,
        -2147483648, 7, -5, 0, 0, float("nan")))
    seeds["3d_zero_frame"] = effect(9, 2, 5, size=400, rect=(100, 100, 100, 100))
    seeds["circle_out"] = circle("まるい\r\nABC", 300, 0, style=0x0C)
    seeds["circle_in"] = circle("まるい", 300, 1, style=0x1B)
    seeds["circle_vertical"] = circle("まる\r\nい", 300, 0, style=0x01, vertical=1)
    seeds["circle_vertical_in"] = circle("まるい", 300, 1, vertical=1)
    seeds["circle_r0"] = circle("まるい", 0, 0)
    seeds["circle_rmax"] = circle("まるい", 65535, 1, start=-45, style=0x1F)
    seeds["circle_empty"] = circle("", 200, 0)
    seeds["circle_huge_size"] = circle("■", 100, 0, size=65535)
    # Every masked object of a frame this size once drew through pictures of
    # its full device size (2549 x 56299 pixels at 96 DPI) onto a 48-pixel
    # surface; drawn as it stands, it must cost no more than what it shows.
    seeds["masked_huge_frame"] = with_rotor(
        effect(0, 0, 1, text="A", size=2000, rect=(0, 0, 2549, 56299)), (0, 0, 2549, 56299))
    # The mode byte: schema 144 always; the drawing alternates between fitted
    # and as it stands, at 96 DPI in pixels and at 300 DPI in 0.1 mm.
    modes = {"masked_huge_frame": 0x3B}
    for i, (name, data) in enumerate(sorted(seeds.items())):
        mode = modes.get(name, 0x03 | ((i % 2) << 2) | (0x38 if i % 4 == 3 else 0))
        with open(os.path.join(out, name + ".bin"), "wb") as f:
            f.write(bytes([mode]) + data)


if __name__ == "__main__":
    main()
