#!/usr/bin/env python3
"""Draws the application icon and writes it as icon.ico: one 48 x 48, 32-bit image.

A rounded square in a blue-to-teal gradient carrying a white ring with a tail, a "Q" for
Quillmor. Edges are anti-aliased by 4 x 4 supersampling. Run it from anywhere; it writes
next to itself. Python 3 standard library only.
"""
import math
import os
import struct

SIZE = 48
SAMPLES = 4  # per axis, per pixel
CORNER_RADIUS = 10.0
TOP_COLOUR = (0x1E, 0x4F, 0xD8)     # RGB
BOTTOM_COLOUR = (0x12, 0xB5, 0xA6)
RING_CENTRE = (23.0, 22.5)
RING_OUTER, RING_INNER = 14.0, 8.5


def inside_rounded_square(x, y):
    r = CORNER_RADIUS
    cx = min(max(x, r), SIZE - r)
    cy = min(max(y, r), SIZE - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_mark(x, y):
    distance = math.hypot(x - RING_CENTRE[0], y - RING_CENTRE[1])
    if RING_INNER <= distance <= RING_OUTER:
        return True
    # The tail: a slanted bar from inside the ring towards the lower right corner.
    ax, ay, bx, by = 27.0, 27.0, 38.0, 38.0
    t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) /
                     ((bx - ax) ** 2 + (by - ay) ** 2)))
    return math.hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))) <= 2.9


def pixel(px, py):
    """The pixel's straight (not premultiplied) RGBA."""
    background = mark = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            if inside_rounded_square(x, y):
                background += 1
                if inside_mark(x, y):
                    mark += 1
    total = SAMPLES * SAMPLES
    if background == 0:
        return (0, 0, 0, 0)
    t = py / (SIZE - 1)
    base = [TOP_COLOUR[i] + (BOTTOM_COLOUR[i] - TOP_COLOUR[i]) * t for i in range(3)]
    share = mark / background
    rgb = [round(c + (255 - c) * share) for c in base]
    return (*rgb, round(255 * background / total))


def icon_bytes():
    rows = []
    for py in reversed(range(SIZE)):  # a DIB is stored bottom-up
        row = b""
        for px in range(SIZE):
            r, g, b, a = pixel(px, py)
            row += bytes((b, g, r, a))
        rows.append(row)
    colour = b"".join(rows)
    mask_row = ((SIZE + 31) // 32) * 4
    mask = bytes(mask_row * SIZE)  # all visible: the alpha channel decides
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    image = header + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icon.ico")
    with open(target, "wb") as out:
        out.write(icon_bytes())
