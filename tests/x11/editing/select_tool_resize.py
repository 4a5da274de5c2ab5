"""What the select tool check reads back.

select_tool_resize.py size DOCUMENT  "w h" of the saved rectangle (0.1 mm): its
    record starts with the type, two bytes, and the rectangle whose top-left
    corner the drag kept; "none" when it is not found
select_tool_resize.py want ZOOM      "w h slack": the rectangle's size after a
    drag of 60 x 30 pixels at that zoom (0.1 mm is 96 / 254 pixels at 100 %),
    and a pixel's worth of slack (the handle is pressed by its pixel)
"""
import struct
import sys

if sys.argv[1] == "size":
    data = open(sys.argv[2], "rb").read()
    at = data.find(struct.pack("<2i", 200, 150))
    while at >= 4 and struct.unpack_from("<H", data, at - 4)[0] != 102:
        at = data.find(struct.pack("<2i", 200, 150), at + 1)
    if at < 4:
        print("none")
    else:
        l, t, r, b = struct.unpack_from("<4i", data, at)
        print(r - l, b - t)
else:
    zoom = int(sys.argv[2]) if sys.argv[2:] and sys.argv[2] else 100
    per_pixel = 254.0 / 96.0 * 100.0 / zoom
    print(round(200 + 60 * per_pixel), round(100 + 30 * per_pixel), int(254 / 96 * 100 / zoom) + 2)
